// The plug-in JUCE's AAX wrapper is built around in these tests: stereo in and out, one
// parameter, a generic editor, the AAX plug-in ids of the module's identity settings.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    // A stereo processor with one gain parameter whose audio processing does nothing. Only its
    // name, state, editor and AAX ids give the wrapper anything to report.
    class TestProcessor : public juce::AudioProcessor
    {
    public:
        TestProcessor()
            : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                               .withOutput ("Output", juce::AudioChannelSet::stereo()))
        {
            // addParameter hands ownership to the processor. gain stays as a typed pointer for
            // reading and writing state.
            addParameter (gain = new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 1.0f, 0.5f));
        }

        // This name is the string the registration test expects in the effect and collection
        // calls.
        const juce::String getName() const override                      { return "Glimmerlath"; }
        void prepareToPlay (double, int) override                         {}
        void releaseResources() override                                  {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override                      { return 0.0; }
        bool acceptsMidi() const override                                 { return true; }
        bool producesMidi() const override                                { return false; }
        // Each call makes a new generic editor built from the processor's parameters.
        juce::AudioProcessorEditor* createEditor() override               { return new juce::GenericAudioProcessorEditor (*this); }
        bool hasEditor() const override                                   { return true; }
        int getNumPrograms() override                                     { return 1; }
        int getCurrentProgram() override                                  { return 0; }
        void setCurrentProgram (int) override                             {}
        const juce::String getProgramName (int) override                  { return {}; }
        void changeProgramName (int, const juce::String&) override        {}

        // The state is exactly the gain's four raw float bytes.
        void getStateInformation (juce::MemoryBlock& block) override
        {
            const float value = gain->get();
            block.replaceAll (&value, sizeof (value));
        }

        void setStateInformation (const void* data, int size) override
        {
            // A block of any other length is ignored, so foreign or truncated state leaves gain
            // unchanged.
            if (size == sizeof (float))
                *gain = *static_cast<const float*> (data);
        }

        juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet&, const juce::AudioChannelSet&, bool audioSuite) const override
        {
            // Bus layouts are ignored; only the AudioSuite flag picks the id. The registration
            // test finds these values as map properties 13 and 14.
            return audioSuite ? 0x544E6173 : 0x544E7374;    // 'TNas', 'TNst'
        }

    private:
        juce::AudioParameterFloat* gain = nullptr;
    };
}

// The entry point JUCE's wrapper calls to make the processor; the caller owns the returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestProcessor();
}
