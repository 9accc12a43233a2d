// Installed third-party VST2 effects (Debian's dpf-plugins-vst) loaded through
// the format and run through the instance: an equaliser and a synthesiser.

#include "ProcessingTestSupport.h"

using namespace proctest;

namespace
{
    // A fixed system folder; a missing file fails the test through REQUIRE_INSTALLED rather than
    // skipping it.
    const juce::File pluginFolder ("/usr/lib/vst");

    // Each load builds a fresh format manager holding only the VST format; a non-empty error fails
    // the test, and a null result is left to the caller's ASSERT_NE.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& file, double sampleRate, int blockSize)
    {
        juce::AudioPluginFormatManager manager;
        manager.addFormat (new VSTPluginFormat());

        juce::String error;
        auto instance = manager.createPluginInstance (describe (file.getFullPathName()), sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    double rms (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return (double) buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
    }

    /** Runs blocks of a sine through the instance; the level of the last block relative to the input's. */
    double gainForSine (juce::AudioPluginInstance& instance, double frequency)
    {
        // 40 blocks of 512 samples, about 0.46 s at 44.1 kHz, give the filters time to settle
        // before the last block is measured.
        constexpr int blockSize = 512;
        juce::AudioBuffer<float> buffer (2, blockSize);
        double inputLevel = 0.0;
        int position = 0;

        for (int block = 0; block < 40; ++block)
        {
            // position runs on across blocks, so the sine is continuous and block edges add no
            // jumps.
            for (int i = 0; i < blockSize; ++i, ++position)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (float) (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * position / 44100.0)));

            // Measured before processBlock overwrites the buffer in place; an amplitude of 0.25
            // gives an RMS of about 0.177.
            inputLevel = rms (buffer, 0);
            juce::MidiBuffer midi;
            instance.processBlock (buffer, midi);
        }

        // The ratio is 1 at unity gain, which the tests turn into 0 dB.
        return rms (buffer, 0) / inputLevel;
    }
}

// GTEST_FAIL returns from the test body, so nothing after the check runs when the file is absent.
#define REQUIRE_INSTALLED(file) \
    if (! (file).existsAsFile()) \
        GTEST_FAIL() << "dpf-plugins-vst is not installed: " << (file).getFullPathName() << " is missing"

class RealEngines : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Every instance is gone by the end of the test body, so every module it opened must be
        // closed as well.
        EXPECT_EQ (ModuleHandle::openModules().size(), 0);
    }
};

TEST_F (RealEngines, EqualiserCutsItsLowBandAndPassesTheRest)
{
    const auto file = pluginFolder.getChildFile ("3BandEQ-vst.so");
    REQUIRE_INSTALLED (file);

    auto equaliser = load (file, 44100.0, 512);
    ASSERT_NE (equaliser, nullptr);

    juce::StringArray names;

    for (auto* parameter : equaliser->getParameters())
        names.add (parameter->getName (64));

    // The names pin the indices used below: 0 is the low band and 3 is the master gain.
    ASSERT_EQ (names, juce::StringArray ({ "Low", "Mid", "High", "Master", "Low-Mid Freq", "Mid-High Freq" }));

    equaliser->prepareToPlay (44100.0, 512);

    // Flat at its defaults.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (gainForSine (*equaliser, 60.0)), 0.0, 1.0);

    // The low band at its minimum: a low sine is cut hard, a high one passes.
    equaliser->getParameters()[0]->setValue (0.0f);
    EXPECT_LT (juce::Decibels::gainToDecibels (gainForSine (*equaliser, 60.0)), -10.0);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (gainForSine (*equaliser, 10000.0)), 0.0, 1.0);

    // The master gain scales everything.
    equaliser->getParameters()[3]->setValue (0.25f);
    // The low band is still at its minimum, but a 10 kHz sine lies outside it, so only the master
    // setting lowers it here.
    EXPECT_LT (juce::Decibels::gainToDecibels (gainForSine (*equaliser, 10000.0)), -6.0);

    equaliser->releaseResources();
}

TEST_F (RealEngines, SynthesiserPlaysTheNotesItIsSent)
{
    const auto file = pluginFolder.getChildFile ("Kars-vst.so");
    REQUIRE_INSTALLED (file);

    auto synth = load (file, 44100.0, 256);
    ASSERT_NE (synth, nullptr);
    ASSERT_TRUE (synth->acceptsMidi());
    synth->prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    // The buffer is cleared first, so any level comes from the synthesiser alone; the result is
    // channel 0's RMS.
    const auto playBlock = [&] (juce::MidiBuffer midi)
    {
        buffer.clear();
        synth->processBlock (buffer, midi);
        return rms (buffer, 0);
    };

    EXPECT_EQ (playBlock ({}), 0.0);

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 120), 0);
    EXPECT_GT (playBlock (note), 0.01);
    // No note-off has been sent, so the note still sounds in the next empty block.
    EXPECT_GT (playBlock ({}), 0.01);

    synth->releaseResources();
}
