#pragma once

#include <vst2host/ModuleHandle.h>
#include <vst2host/VSTXMLInfo.h>
#include <vst2host/VstEventBuffer.h>
#include <vst2host/VstInterface.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

class VSTPluginWindow;

//==============================================================================
/** One opened VST2 effect, presented as a JUCE plug-in instance.

    Created by VSTPluginFormat on the message thread; closes its effect on the
    message thread when destroyed, whatever thread destroys it.
*/
class VSTPluginInstance : public juce::AudioPluginInstance,
                          public juce::Timer,
                          public juce::AsyncUpdater
{
public:
    //==============================================================================
    /** Optional provider of tempo-at-position and automation state. */
    struct HostExtras
    {
        virtual ~HostExtras() = default;
        virtual vst2::IntPtr getTempoAt (vst2::IntPtr samplePosition) = 0;
        virtual int getAutomationState() = 0;
    };

    /** Channel pointer lists handed to the process calls; they grow, never shrink. */
    struct ChannelPointerScratch
    {
        std::vector<float*> floatChannels = std::vector<float*> (128, nullptr);
        std::vector<double*> doubleChannels = std::vector<double*> (128, nullptr);
    };

    //==============================================================================
    /** One parameter of the effect; its value lives in the effect. */
    class VSTParameter : public AudioPluginInstance::Parameter
    {
    public:
        VSTParameter (VSTPluginInstance& instance,
                      const juce::String& name,
                      const juce::StringArray& shortNames,
                      float defaultValue,
                      const juce::String& label,
                      bool automatable,
                      bool discrete,
                      int32_t numSteps,
                      bool isSwitch,
                      const juce::StringArray& valueStrings,
                      const VSTXMLInfo::ValueType* valueType);

        ~VSTParameter() override;

        float getValue() const override;
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getName (int maximumStringLength) const override;
        juce::String getLabel() const override;
        int getNumSteps() const override;
        bool isDiscrete() const override;
        bool isBoolean() const override;
        juce::String getText (float value, int maximumStringLength) const override;
        float getValueForText (const juce::String& text) const override;
        bool isAutomatable() const override;
        juce::String getCurrentValueAsText() const override;
        juce::StringArray getAllValueStrings() const override;
        juce::String getParameterID() const override;

    private:
        VSTPluginInstance& pluginInstance;
        const juce::String name;
        const juce::StringArray shortNames;
        const float defaultValue;
        const juce::String label;
        const bool automatable;
        const bool discrete;
        const int32_t numSteps;
        const bool isSwitch;
        const juce::StringArray valueStrings;
        const VSTXMLInfo::ValueType* const valueType;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSTParameter)
    };

    //==============================================================================
    /** The effect's bypass switch (effSetBypass). */
    class VST2BypassParameter : public AudioPluginInstance::Parameter
    {
    public:
        explicit VST2BypassParameter (VSTPluginInstance& instance);
        ~VST2BypassParameter() override;

        float getValue() const override;
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getName (int maximumStringLength) const override;
        juce::String getLabel() const override;
        int getNumSteps() const override;
        bool isDiscrete() const override;
        bool isBoolean() const override;
        juce::String getText (float value, int maximumStringLength) const override;
        float getValueForText (const juce::String& text) const override;
        bool isAutomatable() const override;
        juce::StringArray getAllValueStrings() const override;
        juce::String getParameterID() const override;

    private:
        VSTPluginInstance& pluginInstance;
        bool currentValue = false;
        const juce::StringArray onStrings, offStrings, valueStrings;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VST2BypassParameter)
    };

    //==============================================================================
    /** Calls the library's entry point with the host callback; the effect, or null
        when the entry gives none, gives a record without the effect magic, or throws.
    */
    static vst2::AEffect* instantiateEffect (ModuleHandle& module);

    /** Opens a fresh effect with direct calls and builds its instance around it. */
    static std::unique_ptr<VSTPluginInstance> createFromEffect (ModuleHandle::Ptr module,
                                                                double sampleRate,
                                                                int blockSize,
                                                                vst2::AEffect* effect);

    /** The buses of a freshly opened effect, asked of the effect directly. */
    static juce::AudioProcessor::BusesProperties queryBusLayout (vst2::AEffect* effect);

    /** The host callback handed to every entry point: routes a call to the instance
        named by the effect's resvd2, or to the general answers.
    */
    static vst2::IntPtr audioMaster (vst2::AEffect* effect, int32_t opcode, int32_t index,
                                     vst2::IntPtr value, void* ptr, float opt);

    /** The answers that need no instance. */
    static vst2::IntPtr handleGeneralRequest (int32_t opcode, void* ptr);

    /** Writes the product name answered to the effect into ptr (if not null); answers 1. */
    static vst2::IntPtr writeProductString (void* ptr);

    /** The product name for a host of this kind and executable path. */
    static juce::String chooseProductString (bool hostIsReason, bool hostIsReaper, const juce::String& hostPath);

    VSTPluginInstance (ModuleHandle::Ptr module,
                       const BusesProperties& layout,
                       vst2::AEffect* effect,
                       double sampleRate,
                       int blockSize);

    ~VSTPluginInstance() override;

    //==============================================================================
    /** Opens the effect through dispatchOpcode and readies it; does its work once. */
    void initialiseEffect (double sampleRate, int blockSize);

    /** The one locked and exception-safe way into the effect's dispatcher; 0 once closed. */
    vst2::IntPtr dispatchOpcode (int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt);

    /** Answers a host callback made by this instance's effect, on the caller's thread. */
    vst2::IntPtr handleEffectRequest (int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt);

    /** Runs pending timers, this instance's pending update and pending repaints now,
        on the message thread and outside any effect call only.
    */
    void serviceIdleRequest();

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    bool canAddBus (bool) const override                        { return false; }
    bool canRemoveBus (bool) const override                     { return false; }

    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;

    void reset() override;

    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    void refreshParameterList() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    void fillInPluginDescription (juce::PluginDescription& description) const override;
    void getExtensions (juce::ExtensionsVisitor& visitor) const override;
    void* getPlatformSpecificData() override;

    //==============================================================================
    void timerCallback() override;
    void handleAsyncUpdate() override;

    //==============================================================================
    /** The effect's id, or a hash of the library's path when it has none. */
    int32_t getEffectUid() const;

    /** The effect's version as four dot-separated numbers, or empty. */
    juce::String getVersionText() const;

    /** A text the effect writes for a parameter (name, label or display). */
    juce::String readEffectText (int32_t opcode, int32_t index);

    /** Writes a bank (or program) image into dest; always true. */
    bool saveToFxData (juce::MemoryBlock& dest, bool bank);

    /** Applies a bank or program image; false when it is refused. */
    bool loadFromFxData (const void* data, int size);

protected:
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    friend class VSTPluginWindow;

    /** Applies a size request to a pending or current editor, later on the message thread. */
    class EditorResizeRequest : public juce::AsyncUpdater
    {
    public:
        explicit EditorResizeRequest (VSTPluginInstance& owner) : instance (owner) {}

        void request (int width, int height);
        void handleAsyncUpdate() override;

    private:
        VSTPluginInstance& instance;
        std::atomic<juce::int64> pendingSize { 0 };

        JUCE_DECLARE_NON_COPYABLE (EditorResizeRequest)
    };

    //==============================================================================
    // Processing
    template <typename FloatType>
    void processThroughEffect (juce::AudioBuffer<FloatType>& buffer,
                               juce::MidiBuffer& midi,
                               juce::AudioBuffer<FloatType>& spareBuffer,
                               FloatType** channelPointers,
                               bool bypassed);

    void callProcessFunction (juce::AudioBuffer<float>& channels, int numSamples);
    void updateBypassState (bool bypassed);

    // Programs and images
    bool readEffectChunk (juce::MemoryBlock& dest, bool program);
    void writeProgramRecord (void* record);
    bool restoreProgramFromRecord (const void* record, size_t bytesAvailable);
    juce::String readCurrentProgramName();
    void refreshProgramNames();
    void saveParameterSnapshot (juce::MemoryBlock& block);
    void restoreParameterSnapshot (const juce::MemoryBlock& block);

    // Host callback helpers
    juce::AudioProcessorParameter* parameterForEffectIndex (int32_t index) const;
    void resizeEditorFromEffect (int width, int height);

    // Closing
    void runClosingStepsOnMessageThread();
    void closeEffect();

    //==============================================================================
    vst2::AEffect* effect = nullptr;
    ModuleHandle::Ptr module;
    std::unique_ptr<HostExtras> hostExtras;
    juce::String pluginName;
    juce::CriticalSection effectLock;
    std::atomic<bool> wantsMidi { false };
    bool isInitialised = false;
    std::atomic<bool> isPoweredOn { false };
    bool lastBlockWasBypassed = false;
    bool effectSupportsBypass = false;
    juce::StringArray cachedProgramNames;
    juce::AudioBuffer<float> outOfPlaceBuffer;
    ChannelPointerScratch inputPointerScratch, outputPointerScratch;
    juce::CriticalSection incomingMidiLock;
    juce::MidiBuffer incomingMidi;
    std::atomic<bool> effectSentEvents { false };
    VstEventBuffer outgoingEvents;
    vst2::VstTimeInfo timeInfo {};
    juce::AudioBuffer<float> spareBufferFloat;
    juce::HeapBlock<float*> channelPointersFloat;
    juce::AudioBuffer<double> spareBufferDouble;
    juce::HeapBlock<double*> channelPointersDouble;
    std::unique_ptr<VST2BypassParameter> bypassParameter;
    std::unique_ptr<VSTXMLInfo> xmlInfo;
    EditorResizeRequest editorResizeRequest { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSTPluginInstance)
};
