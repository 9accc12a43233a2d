// Glimmerlath.vst3 hosted through JUCE's Windows VST3 hosting, the way a Windows
// host runs it, here with no engine at any of its candidates: the plug-in still
// loads, passes its main input through and keeps its (empty) state.

#include "Vst3Host.h"

#include <gtest/gtest.h>

namespace
{
    juce::File getModuleFile()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                   .getParentDirectory().getChildFile (GLIMMERLATH_VST3_MODULE_FROM_TESTS);
    }

    struct HostedPlugin : public ::testing::Test
    {
        void SetUp() override
        {
            juce::String error;
            plugin = glimmerlath::tools::loadVst3Plugin (getModuleFile(), 44100.0, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        void TearDown() override
        {
            // Resetting here releases the plug-in inside the test's own teardown, before the
            // fixture's members are destroyed.
            plugin.reset();
        }

        static constexpr int blockSize = 256;
        // Declared before plugin, so it is destroyed after it: the instance goes while JUCE is
        // still initialised.
        juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_F (HostedPlugin, WithoutAnEngineItPassesItsInputThrough)
{
    EXPECT_EQ (plugin->getName(), "Glimmerlath");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // Three blocks of 256 samples, so processInBlocks makes several processBlock calls.
    juce::AudioBuffer<float> audio (2, blockSize * 3);

    // A sine shifted by one sample so the first value is not zero, with a different frequency per
    // channel so that swapped channels would fail the comparison.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, 0.5f * std::sin (0.01f * (float) (i + 1) * (float) (channel + 1)));

    // The copy is taken before processing, since processInBlocks writes its output back into
    // audio.
    juce::AudioBuffer<float> input (audio);
    glimmerlath::tools::processInBlocks (*plugin, audio, blockSize);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_FLOAT_EQ (audio.getSample (channel, i), input.getSample (channel, i)) << channel << " " << i;
}

TEST_F (HostedPlugin, ItsStateRoundTrips)
{
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    // Loading what was just saved and saving again must give the same bytes: nothing in the state
    // may change on a round trip.
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_EQ (again, saved);
}
