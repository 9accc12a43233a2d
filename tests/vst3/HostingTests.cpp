// The built module in a real VST3 host (JUCE's own VST3 hosting; its Windows
// hosting in the cross build): where it finds the engine, and audio, MIDI,
// transport and state through it.

#include "Vst3TestSupport.h"

using namespace vst3test;

namespace
{
    /** The folder the engine library of the last load came from (its load-time directory). */
    juce::File lastEngineFolder()
    {
        // The text of the last libraryLoaded event is read as a UTF-8 folder path; with no load at
        // all the result is an empty File.
        const auto loads = probe().events (engine::EngineEventKind::libraryLoaded);
        return loads.empty() ? juce::File() : juce::File (juce::String::fromUTF8 (loads.back().text.c_str()));
    }

    juce::AudioBuffer<float> makeSignal (int samples)
    {
        // Two channels: a sine of amplitude 0.05 on the left and a cosine of amplitude 0.03 on the
        // right, both small enough to stay well clear of clipping after gain.
        juce::AudioBuffer<float> buffer (2, samples);

        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, 0.05f * std::sin (0.05f * (float) i));
            buffer.setSample (1, i, 0.03f * std::cos (0.07f * (float) i));
        }

        return buffer;
    }

    bool isScaledCopy (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, float gain)
    {
        // Checks the first two channels over the input's length, within 1e-5 per sample.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                if (std::abs (output.getSample (ch, i) - gain * input.getSample (ch, i)) > 1.0e-5f)
                    return false;

        return true;
    }

    /** One block, so that host-side changes reach the plug-in. */
    void playSilence (juce::AudioPluginInstance& plugin)
    {
        // One 256-sample block of silence, given to processInBlocks with a block size of 256.
        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        glimmerlath::tools::processInBlocks (plugin, audio, 256);
    }

    struct HostPlayHead : juce::AudioPlayHead
    {
        // Empty until the test stores a position, and handed back unchanged on each call.
        juce::Optional<PositionInfo> position;
        juce::Optional<PositionInfo> getPosition() const override     { return position; }
    };
}

//==============================================================================
TEST (Vst3Hosting, EngineCandidatesAreTriedInOrderAndTheEngineFoundPlaysAndKeepsItsState)
{
    struct Case
    {
        const char* name;
        // An empty string stands for the installation folder itself.
        std::vector<const char*> engineFolders;     // UTF-8 paths below the installation folder
        const char* vstPath;                        // the same; nullptr: no setting
        const char* loadedFrom;                     // folder of the engine that must be loaded; nullptr: none
    };

    // The expectations are as follows. In case A, with engines both beside and inside the bundle,
    // the one beside is loaded. In case B, the bundle's copy wins over the folder near the VST
    // Path. In case C, only the VST Path's neighbourhood has one. In "nowhere", a plug-in still
    // loads but no engine does.
    const Case cases[] =
    {
        { "A beside the bundle",    { "", "Glimmerlath.vst3/Contents/Resources" },
                                    nullptr, "" },
        { "B inside the bundle",    { "Glimmerlath.vst3/Contents/Resources", "maker/Quillmoor/Glimmerlath" },
                                    "maker/Quillmoor", "Glimmerlath.vst3/Contents/Resources" },
        { "C below the VST Path",   { "maker/Quillmoor/Glimmerlath" },
                                    "maker/Quillmoor/Effects/Old", "maker/Quillmoor/Glimmerlath" },
        { "C, VST Path not ASCII",  { "M\u00e4ker/Quillmoor/Glimmerlath" },
                                    "M\u00e4ker/Quillmoor", "M\u00e4ker/Quillmoor/Glimmerlath" },
        { "nowhere",                { "maker/Elsewhere/Glimmerlath" },
                                    "maker/Elsewhere/x", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own installation, so engines placed for one case never reach the
        // next.
        const Installation installation;

        for (const auto* folder : c.engineFolders)
            installation.placeEngine (juce::String::fromUTF8 (folder));

        if (c.vstPath != nullptr)
            testsupport::writeUserVstPath (installation.getFolder().getChildFile (juce::String::fromUTF8 (c.vstPath)).getFullPathName());

        // Events are cleared just before loading, so only this case's loads are counted.
        probe().clear();
        auto plugin = installation.load();
        ASSERT_NE (plugin, nullptr);

        if (c.loadedFrom == nullptr)
        {
            EXPECT_TRUE (probe().events (engine::EngineEventKind::libraryLoaded).empty());
            // The checks that follow need a loaded engine.
            continue;
        }

        EXPECT_EQ (lastEngineFolder(), installation.getFolder().getChildFile (juce::String::fromUTF8 (c.loadedFrom)));
        ASSERT_EQ (probe().liveEffects().size(), 1u);
        EXPECT_EQ (probe().liveEffects()[0]->resvd1, 1) << "wrapper code";

        // Only engine files of the one folder were ever loaded.
        for (const auto& load : probe().events (engine::EngineEventKind::libraryLoaded))
            EXPECT_EQ (juce::File (juce::String::fromUTF8 (load.text.c_str())), lastEngineFolder());

        // Wherever it came from, the engine plays the host's audio and MIDI...
        auto* gain = findParameter (*plugin, "Gain");
        ASSERT_NE (gain, nullptr);
        gain->setValueNotifyingHost (0.75f);

        const auto input = makeSignal (256);
        auto audio = input;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
        // The note-on is placed at sample 5 of the block.
        plugin->processBlock (audio, midi);

        EXPECT_TRUE (isScaledCopy (audio, input, (float) engine::gainForValue (0.75)));
        const auto midiIn = probe().events (engine::EngineEventKind::midiIn);
        ASSERT_EQ (midiIn.size(), 1u);
        EXPECT_EQ (midiIn[0].index, 5);
        EXPECT_EQ (midiIn[0].data.at (1), 60);

        // ...and its state, program included, comes back in a fresh instance.
        plugin->setCurrentProgram (2);
        auto* drive = findParameter (*plugin, "Drive");
        ASSERT_NE (drive, nullptr);
        drive->setValueNotifyingHost (0.375f);
        // One block lets the program and Drive changes reach the plug-in before its state is read.
        playSilence (*plugin);

        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        auto fresh = installation.load();
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        playSilence (*fresh);

        EXPECT_EQ (fresh->getCurrentProgram(), 2);
        EXPECT_EQ (findParameter (*fresh, "Drive")->getValue(), 0.375f);
        juce::MemoryBlock restored;
        fresh->getStateInformation (restored);
        // The state read back must be byte-identical to the one saved, so the round trip neither
        // loses nor adds anything.
        EXPECT_EQ (restored, state);
    }
}

TEST (Vst3Hosting, WithoutEngineTheModulePassesAudioThroughAndKeepsItsState)
{
    const Installation installation;
    auto plugin = installation.load (128);
    ASSERT_NE (plugin, nullptr);

    // With no engine found, every parameter is a wrapper parameter.
    for (auto* parameter : plugin->getParameters())
        EXPECT_TRUE (isWrapperParameter (parameter->getName (256))) << parameter->getName (256);

    const auto input = makeSignal (1024);
    auto output = input;
    // 1024 samples pass in 8 blocks of 128 and must come out bit-identical, not merely close.
    glimmerlath::tools::processInBlocks (*plugin, output, 128);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << ch << ":" << i;

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    // Restoring its own state and saving again must give the same bytes.
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

TEST (Vst3Hosting, AudioMidiAndTransportReachTheEngine)
{
    const Installation installation;
    // The engine goes in the installation folder itself, the "beside the bundle" place of the
    // first test.
    installation.placeEngine ("");
    auto plugin = installation.load (128);
    ASSERT_NE (plugin, nullptr);

    auto* gain = findParameter (*plugin, "Gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (findParameter (*plugin, "internal_1") != nullptr, true);
    gain->setValueNotifyingHost (0.75f);     // +12 dB

    HostPlayHead host;
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (133.0);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    position.setPpqPosition (5.5);
    position.setTimeInSamples (88200);
    position.setIsPlaying (true);
    host.position = position;
    plugin->setPlayHead (&host);

    const auto input = makeSignal (128);
    auto buffer = input;
    juce::MidiBuffer midi;
    // JUCE channels are 1-based, so channel 2 gives status 0x90 | 1 = 0x91, as checked below.
    midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 17);

    // Cleared after setup, so only this block's MIDI and host calls are seen.
    probe().clear();
    plugin->processBlock (buffer, midi);

    const auto expectedGain = (float) engine::gainForValue (0.75);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), expectedGain * input.getSample (ch, i), 1.0e-5f) << ch << ":" << i;

    const auto midiIn = probe().events (engine::EngineEventKind::midiIn);
    ASSERT_EQ (midiIn.size(), 1u);
    EXPECT_EQ (midiIn[0].index, 17);
    ASSERT_GE (midiIn[0].data.size(), 3u);
    EXPECT_EQ (midiIn[0].data[0], 0x91);
    EXPECT_EQ (midiIn[0].data[1], 64);
    EXPECT_EQ (midiIn[0].data[2], 90);

    const auto times = probe().hostCalls (0x7 /* audioMasterGetTime */);
    ASSERT_FALSE (times.empty());
    // The last time query made during the block must carry the play head's values.
    const auto time = times.back().timeInfo();
    ASSERT_TRUE (time.has_value());
    EXPECT_EQ (time->tempo, 133.0);
    EXPECT_EQ (time->timeSigNumerator, 3);
    EXPECT_EQ (time->timeSigDenominator, 4);
    EXPECT_EQ (time->ppqPos, 5.5);
    EXPECT_EQ (time->samplePos, 88200.0);
    EXPECT_NE (time->flags & 0x2 /* kVstTransportPlaying */, 0);

    // The plug-in is given only a pointer to host, so it is detached before host goes out of
    // scope.
    plugin->setPlayHead (nullptr);
}

TEST (Vst3Hosting, OtherBusLayoutsAreRefused)
{
    const Installation installation;
    auto plugin = installation.load();
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources();     // hosts change layouts only while the plug-in is inactive

    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    // A mono input with a stereo output is refused, and both buses stay stereo.
    EXPECT_FALSE (plugin->setBusesLayout (monoIn));
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

// Debian's VST2 plug-ins are Linux libraries: no Windows host can load them.
#if ! JUCE_WINDOWS
TEST (Vst3Hosting, ThirdPartyVst2PlugInServesAsTheEngine)
{
    // A Debian-packaged VST2 effect without an editor, so no display is needed.
    const juce::File thirdParty ("/usr/lib/vst/MaBitcrush-vst.so");
    ASSERT_TRUE (thirdParty.existsAsFile()) << "install dpf-plugins-vst";

    const Installation installation;
    // The third-party library is placed as the engine in the installation folder itself.
    installation.placeEngine ("", thirdParty);
    auto plugin = installation.load (256);
    ASSERT_NE (plugin, nullptr);

    juce::StringArray engineParameters;
    for (auto* parameter : plugin->getParameters())
        if (! isWrapperParameter (parameter->getName (256)))
            engineParameters.add (parameter->getName (256));

    // The only parameter it adds beyond the wrapper's is "resolution".
    EXPECT_EQ (engineParameters, juce::StringArray { "resolution" });

    // Crushed to a few bits, the signal is no longer what went in.
    const auto input = makeSignal (2048);
    auto output = input;
    glimmerlath::tools::processInBlocks (*plugin, output, 256);

    // This sums absolute differences over 2 × 2048 = 4096 samples. A total above 1.0 means an
    // average deviation of more than about 0.000244 per sample.
    double difference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            difference += std::abs (output.getSample (ch, i) - input.getSample (ch, i));

    EXPECT_GT (difference, 1.0);
    // A nonzero peak shows that the difference does not come from the output having gone silent.
    EXPECT_GT (output.getMagnitude (0, 0, output.getNumSamples()), 0.0f);
}
#endif
