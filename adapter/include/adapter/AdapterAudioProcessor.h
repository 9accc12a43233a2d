#pragma once

#include "adapter/CustomPlayHead.h"
#include "adapter/ProgramBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vst2 { struct AEffect; }

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** The plug-in both modules present to their hosts. It does no processing of
    its own: the constructor finds the maker's engine library, creates an
    engine instance from it through the VST2 host layer, and every later call
    is forwarded to that instance. Without an engine it still works as a
    plug-in that passes its main input through and has no parameters.

    Construction and destruction run on the message thread.
*/
class AdapterAudioProcessor  : public juce::AudioProcessor,
                               public juce::AudioProcessorListener,
                               public juce::ChangeBroadcaster
{
public:
    AdapterAudioProcessor();
    ~AdapterAudioProcessor() override;

    //==============================================================================
    // Identity
    const juce::String getName() const override;
    juce::StringArray getAlternateDisplayNames() const override;

    //==============================================================================
    // Processing
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    //==============================================================================
    // Editors
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    // Programs
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    // Saved state
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void setPlayHead (juce::AudioPlayHead* newPlayHead) override;

    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;

    //==============================================================================
    // Parameters, by index
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    juce::String getParameterName (int index, int maximumStringLength) override;
    juce::String getParameterID (int index) override;
    float getParameter (int index) override;
    juce::String getParameterText (int index, int maximumStringLength) override;
    const juce::String getParameterText (int index) override;
    int getParameterNumSteps (int index) override;
    bool isParameterDiscrete (int index) const override;
    float getParameterDefaultValue (int index) override;
    juce::String getParameterLabel (int index) const override;
    bool isParameterOrientationInverted (int index) const override;
    void setParameter (int index, float newValue) override;
    bool isParameterAutomatable (int index) const override;
    bool isMetaParameter (int index) const override;

    //==============================================================================
    // The engine instance's own changes
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    //==============================================================================
    /** True when an engine is loaded and its name of the parameter is shown to
        the host: not empty, not starting with '-', and, except under AAX, not
        starting with '~'.
    */
    bool isParameterVisible (int index) const;

    /** Fills the buffer with the user's "VST Path" setting, or leaves it empty. */
    static void readEnginePathFromRegistry (char (&buffer)[256]);

    /** Where the constructor learns which host runs it: JUCE's answer unless a
        test stands in another host.
    */
    using HostTypeSource = juce::PluginHostType::HostType (*)();
    static HostTypeSource hostTypeSource;
    static juce::PluginHostType::HostType getJuceHostType();

    /** The wrapper-type code the engine reads from its effect record. */
    static juce::pointer_sized_int getWrapperTypeCode (WrapperType type) noexcept;

    /** The sample rate and block size the engine is prepared with when the
        processor has none yet.
    */
    static constexpr double fallbackSampleRate = 44100.0;
    static constexpr int fallbackBlockSize = 1024;

    juce::AudioPluginInstance* getEngineInstance() const noexcept     { return engineInstance.get(); }
    vst2::AEffect* getEngineEffect() const noexcept                   { return engineEffect; }
    juce::CustomPlayHead& getCustomPlayHead() const noexcept          { return *customPlayHead; }
    const juce::PluginDescription& getEngineDescription() const noexcept  { return engineDescription; }
    const juce::String& getEngineLoadError() const noexcept           { return engineLoadError; }
    const juce::StringArray& getParameterNames() const noexcept       { return parameterNames; }
    const juce::StringArray& getParameterIDs() const noexcept         { return parameterIDs; }
    bool isMonoInput() const noexcept                                 { return monoInput; }
    bool isSetParameterSuppressed() const noexcept                    { return suppressSetParameter; }

    /** The candidate files as this processor formed them: A, B, C. */
    juce::StringArray getEngineCandidates() const;

private:
    /** Calls the effect's dispatcher directly, without the engine instance's lock;
        an exception from the engine answers 0.
    */
    juce::pointer_sized_int callEngineDispatcher (int opcode, int index, juce::pointer_sized_int value,
                                                  void* ptr, float opt) const noexcept;

    juce::AudioProcessorParameter* getEngineParameter (int index) const;
    juce::String getEngineParameterName (int index) const;

    void loadEngine();
    void buildParameterNames();
    int countParameterTextChanges (int index);
    void prepareScratchBuffer (int numSamples);

    //==============================================================================
    juce::int32 numEngineParams = 0;
    juce::StringArray parameterNames;
    juce::StringArray parameterIDs;
    bool monoInput = false;
    vst2::AEffect* engineEffect = nullptr;
    std::unique_ptr<juce::AudioPluginInstance> engineInstance;
    juce::String makerFolderEnginePath;
    juce::String siblingEnginePath;
    juce::String bundleEnginePath;
    juce::String engineLoadError;
    juce::PluginDescription engineDescription;
    std::unique_ptr<juce::CustomPlayHead> customPlayHead;
    juce::AudioPluginFormatManager formatManager;
    juce::File makerFolder;
    bool suppressSetParameter = false;
    bool isAAX = false;
    bool isVST3 = false;
    ProgramBlock programBlock;
    bool programBlockHeld = false;      // programBlock holds a record from the engine or a restored state

    // Sized by prepareToPlay and grown only when a block needs more.
    juce::AudioBuffer<float> scratchBuffer;

    // The host's first two channels and the scratch buffer's others, for a block processed in place.
    juce::AudioBuffer<float> engineBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdapterAudioProcessor)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
