// The adapter processor with and without an engine: construction, the engine's
// wrapper code, host-facing names, processing and destruction.

#include "AdapterTestSupport.h"

#include <adapter/AdapterAudioProcessor.h>
#include <adapter/ProgramBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace adaptertest;
using Processor = juce::AudioProcessor;

// Deprecation warnings are silenced for the whole file because the tests go through the older
// index-based AudioProcessor calls (getNumParameters, getParameterName, setParameter and the
// like); the matching end macro closes it at the file's last line.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    // What a wrapper does before the first block.
    void prepareAsWrapper (AdapterAudioProcessor& adapter, int blockSize = 256)
    {
        // Channel counts, rate and a nominal block size are set first, then prepareToPlay gets the
        // real block size, so the adapter is prepared for exactly the blocks the test will hand
        // it.
        adapter.setPlayConfigDetails (2, 2, 44100.0, 1024);
        adapter.prepareToPlay (44100.0, blockSize);
    }

    // Channel c holds (c + 1) / 10 times a short ramp, so every channel is told apart.
    juce::AudioBuffer<float> makeInput (int channels, int samples)
    {
        // Each sample is 0.1 * (c + 1) * (i % 16) / 16; for example channel 1, sample 8 gives 0.1
        // * 2 * 8 / 16 = 0.1. The ramp restarts every 16 samples, so sample 0 of each period is
        // zero on every channel.
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, 0.1f * (float) (c + 1) * (float) (i % 16) / 16.0f);

        return buffer;
    }

    // Compares sample by sample within 1e-6 against scale times the other channel, so a gain
    // applied by the engine can be checked with scale. It walks a's sample count, so b must have
    // at least as many samples.
    bool channelEquals (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB,
                        float scale = 1.0f)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::abs (a.getSample (channelA, i) - scale * b.getSample (channelB, i)) > 1.0e-6f)
                return false;

        return true;
    }

    // A magnitude of exactly zero means every sample in the channel is zero, not merely quiet.
    bool channelIsSilent (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return buffer.getMagnitude (channel, 0, buffer.getNumSamples()) == 0.0f;
    }

    // Hands back whatever position the test stored; until one is stored the Optional is empty, as
    // from a host with no transport.
    struct HostPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> position;
        juce::Optional<PositionInfo> getPosition() const override     { return position; }
    };
}

//==============================================================================
TEST (AdapterWithoutEngine, IsAPlugInWithoutParametersThatPassesThrough)
{
    // With the user settings removed the adapter finds no engine, yet it still reports the third
    // candidate path as the description's file and keeps a load error text.
    removeSettings();
    auto adapter = makeAdapter();

    EXPECT_EQ (adapter->getEngineInstance(), nullptr);
    EXPECT_TRUE (adapter->getEngineLoadError().isNotEmpty());
    EXPECT_EQ (adapter->getEngineDescription().fileOrIdentifier, adapter->getEngineCandidates()[2]);

    // Queries at index 0 are out of range with no parameters; the test fixes what such a host
    // query answers rather than letting it fail.
    EXPECT_EQ (adapter->getNumParameters(), 0);
    EXPECT_EQ (adapter->getParameterName (0), "");
    EXPECT_EQ (adapter->getParameter (0), 0.0f);
    EXPECT_EQ (adapter->getParameterDefaultValue (0), 0.5f);
    EXPECT_EQ (adapter->getParameterText (0), "");
    EXPECT_EQ (adapter->getParameterNumSteps (0), 2048);
    EXPECT_FALSE (adapter->isParameterDiscrete (0));
    EXPECT_FALSE (adapter->isParameterAutomatable (0));
    EXPECT_EQ (adapter->getNumPrograms(), 1);
    EXPECT_EQ (adapter->getCurrentProgram(), 0);
    EXPECT_EQ (adapter->getProgramName (0), "");
    // An editor is still offered with no engine loaded.
    EXPECT_TRUE (adapter->hasEditor());

    // Without an engine the block passes through unchanged on both channels.
    prepareAsWrapper (*adapter);
    const auto input = makeInput (2, 256);
    auto buffer = input;
    juce::MidiBuffer midi;
    adapter->processBlock (buffer, midi);

    EXPECT_TRUE (channelEquals (buffer, 0, input, 0));
    EXPECT_TRUE (channelEquals (buffer, 1, input, 1));
}

// Each case pairs a layout with the input channel every output should carry; the buffer is sized
// as a host sizes it, the larger of the input and output counts.
TEST (AdapterWithoutEngine, ChannelMappingFollowsTheLayout)
{
    removeSettings();
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        Set input, output;
        std::vector<int> sourceOfOutput;    // input channel each output carries; -1: silence
    };

    const Case cases[] =
    {
        { "stereo",               Set::stereo(),   Set::stereo(),                  { 0, 1 } },
        { "mono input",           Set::mono(),     Set::stereo(),                  { 0, 0 } },
        { "six outputs",          Set::stereo(),   Set::discreteChannels (6),      { 0, 1, -1, -1, -1, -1 } },
        { "one output",           Set::stereo(),   Set::mono(),                    { 0 } },
        { "no input",             Set::disabled(), Set::stereo(),                  { -1, -1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto adapter = makeAdapter();

        Processor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // The layout must be accepted for every case, including a disabled input and a six-channel
        // output.
        ASSERT_TRUE (adapter->setBusesLayout (layout));
        adapter->prepareToPlay (48000.0, 128);

        // For "six outputs" the buffer has 6 channels, all filled by makeInput, yet outputs 2 to 5
        // must come back silent; for "one output" it has 2 channels and channel 1 must be left
        // exactly as filled.
        const auto channels = juce::jmax (c.input.size(), c.output.size());
        const auto input = makeInput (channels, 128);
        auto buffer = input;
        juce::MidiBuffer midi;
        adapter->processBlock (buffer, midi);

        for (int out = 0; out < (int) c.sourceOfOutput.size(); ++out)
        {
            // A source of -1 means the output must be cleared, even though the buffer held a ramp
            // there before the block.
            if (c.sourceOfOutput[(size_t) out] < 0)
                EXPECT_TRUE (channelIsSilent (buffer, out)) << "output " << out;
            else
                EXPECT_TRUE (channelEquals (buffer, out, input, c.sourceOfOutput[(size_t) out])) << "output " << out;
        }

        // Channels past the outputs are not written.
        for (int channel = (int) c.sourceOfOutput.size(); channel < buffer.getNumChannels(); ++channel)
            EXPECT_TRUE (channelEquals (buffer, channel, input, channel)) << "channel " << channel;
    }
}

// Covers two things: the mono-input flag surviving a later stereo preparation, and a buffer with
// fewer channels than the processor expects.
TEST (AdapterWithoutEngine, MonoInputStaysMonoAndShortBuffersAreNotOverread)
{
    removeSettings();
    auto adapter = makeAdapter();

    Processor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (adapter->setBusesLayout (mono));
    adapter->prepareToPlay (44100.0, 64);
    // The mono flag is taken from the bus layout when prepareToPlay runs.
    ASSERT_TRUE (adapter->isMonoInput());

    // Back to stereo: the flag stays, so both outputs still carry the first input.
    prepareAsWrapper (*adapter, 64);
    // setPlayConfigDetails to two inputs does not reset the flag; only the layout path sets it.
    EXPECT_TRUE (adapter->isMonoInput());

    const auto input = makeInput (2, 64);
    auto buffer = input;
    juce::MidiBuffer midi;
    adapter->processBlock (buffer, midi);
    // Input channel 1 holds a ramp twice as large as channel 0, so these two checks show that
    // output 1 copies input 0 and ignores input 1.
    EXPECT_TRUE (channelEquals (buffer, 0, input, 0));
    EXPECT_TRUE (channelEquals (buffer, 1, input, 0));

    // A host handing a stereo processor one channel gets that channel back, nothing read beyond it.
    auto stereo = makeAdapter();
    prepareAsWrapper (*stereo, 64);
    ASSERT_FALSE (stereo->isMonoInput());

    // A one-channel buffer given to a two-channel processor must come back equal to its own single
    // channel.
    const auto single = makeInput (1, 64);
    auto singleBuffer = single;
    stereo->processBlock (singleBuffer, midi);
    EXPECT_TRUE (channelEquals (singleBuffer, 0, single, 0));
}

TEST (AdapterWithoutEngine, IdentityAnswersAndDeletionThroughEveryBase)
{
    removeSettings();
    // Created as an AAX instance so the AAX-specific identity answers are the ones checked.
    auto adapter = makeAdapter (Processor::wrapperType_AAX);
    EXPECT_EQ (adapter->getName(), "Glimmerlath");
    EXPECT_EQ (adapter->getAlternateDisplayNames(), juce::StringArray { "Glimmerlath" });

    using Set = juce::AudioChannelSet;
    // The layouts include a disabled input and a 5.1 input with mono output; the plug-in ID
    // depends only on the third argument, never on the layout.
    const std::pair<Set, Set> layouts[] = { { Set::mono(), Set::mono() }, { Set::stereo(), Set::stereo() },
                                            { Set::disabled(), Set::stereo() }, { Set::create5point1(), Set::mono() } };

    for (const auto& [in, out] : layouts)
    {
        EXPECT_EQ (adapter->getAAXPluginIDForMainBusConfig (in, out, false), 0x544E7374);   // 'TNst'
        EXPECT_EQ (adapter->getAAXPluginIDForMainBusConfig (in, out, true),  0x544E6173);   // 'TNas'
    }

    // Each base's destructor frees the whole object (checked by the sanitizer build).
    std::unique_ptr<juce::AudioProcessor> asProcessor (makeAdapter().release());
    // Each pointer is deleted at the end of the test through a different base class, so the
    // sanitizer build catches a base whose destructor does not free the whole adapter.
    std::unique_ptr<juce::AudioProcessorListener> asListener (makeAdapter().release());
    std::unique_ptr<juce::ChangeBroadcaster> asBroadcaster (makeAdapter().release());
}

//==============================================================================
TEST (AdapterConstruction, LoadsTheEngineFromTheMakerFolderWithItsDescription)
{
    // The engine is put in the maker folder for this test's scope; the third candidate path points
    // into that folder.
    const InstalledEngine installed;
    probe().clear();
    auto adapter = makeAdapter();

    ASSERT_NE (adapter->getEngineInstance(), nullptr) << adapter->getEngineLoadError();
    EXPECT_EQ (adapter->getEngineLoadError(), "");

    // The second candidate is inside the running executable's Contents/Resources folder, and the
    // third is the maker folder plus a Glimmerlath subfolder, each ending in the engine's file
    // name.
    const auto candidates = adapter->getEngineCandidates();
    const auto executable = juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName();
    const auto separator = juce::File::getSeparatorString();
    EXPECT_EQ (candidates[1], executable + separator + "Contents" + separator + "Resources" + separator + engineFileName());
    EXPECT_EQ (candidates[2], installed.getMakerFolder().getFullPathName() + separator + "Glimmerlath" + separator + engineFileName());

    // The description comes from the engine loaded at the third candidate, with its format, maker,
    // version and unique ID as the engine reports them.
    const auto& description = adapter->getEngineDescription();
    EXPECT_EQ (description.fileOrIdentifier, candidates[2]);
    EXPECT_EQ (description.name, "Glimmerlath");
    EXPECT_EQ (description.descriptiveName, "Glimmerlath");
    EXPECT_EQ (description.pluginFormatName, "VST");
    EXPECT_EQ (description.category, "Synth");
    EXPECT_EQ (description.manufacturerName, "Quillmoor");
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_EQ (description.uniqueId, 0x564B544E);
    EXPECT_EQ (description.deprecatedUid, 0x564B544E);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    // The processor has no rate yet at construction: the engine is prepared with a real one.
    const auto rates = probe().dispatches (vst2::effSetSampleRate, adapter->getEngineEffect());
    // Every effSetSampleRate the engine saw carries a positive rate, so none of them passed on the
    // processor's unset rate.
    ASSERT_FALSE (rates.empty());
    for (const auto& call : rates)
        EXPECT_GT (call.opt, 0.0f);

    // The user's "VST Path" is read again for every new processor.
    removeSettings();
    // Removing the settings after one successful load makes the next adapter find no engine, so
    // the path is not cached between instances.
    EXPECT_EQ (makeAdapter()->getEngineInstance(), nullptr);
}

TEST (AdapterConstruction, EngineThatCannotBeCreatedLeavesAPlugInWithoutEngine)
{
    // Each variant fails in a different place: no entry point, a bad magic value, an entry that
    // throws, and an open that throws.
    for (const auto* variant : { engine::variants::noEntry, engine::variants::badMagic,
                                 engine::variants::throwingEntry, engine::variants::throwingOpen })
    {
        SCOPED_TRACE (variant);
        const InstalledEngine installed (engineFile (variant));
        auto adapter = makeAdapter();

        // In every variant the adapter ends with no engine, an error text, no parameters and plain
        // pass-through audio.
        EXPECT_EQ (adapter->getEngineInstance(), nullptr);
        EXPECT_TRUE (adapter->getEngineLoadError().isNotEmpty());
        EXPECT_EQ (adapter->getNumParameters(), 0);

        prepareAsWrapper (*adapter, 32);
        const auto input = makeInput (2, 32);
        auto buffer = input;
        juce::MidiBuffer midi;
        adapter->processBlock (buffer, midi);
        EXPECT_TRUE (channelEquals (buffer, 1, input, 1));
    }
}

TEST (AdapterConstruction, WritesTheWrapperTypeCodeOnce)
{
    const InstalledEngine installed;

    // The adapter writes a code for its wrapper type into the engine effect's resvd1; VST and an
    // undefined wrapper both get 0.
    const struct { Processor::WrapperType type; vst2::IntPtr code; } cases[] =
    {
        { Processor::wrapperType_VST3,        1 },
        { Processor::wrapperType_AAX,         2 },
        { Processor::wrapperType_AudioUnit,   3 },
        { Processor::wrapperType_AudioUnitv3, 4 },
        { Processor::wrapperType_Standalone,  5 },
        { Processor::wrapperType_Undefined,   0 },
        { Processor::wrapperType_VST,         0 },
    };

    for (const auto& c : cases)
    {
        // A fresh adapter per case, so each code is what construction alone wrote.
        auto adapter = makeAdapter (c.type);
        ASSERT_NE (adapter->getEngineEffect(), nullptr);
        EXPECT_EQ (adapter->getEngineEffect()->resvd1, c.code) << "wrapper type " << (int) c.type;
    }
}

// The engine is made to throw on one opcode the adapter dispatches itself; loading must still
// succeed and the names must still be produced.
TEST (AdapterConstruction, EngineThrowingFromTheAdaptersOwnCallsStillLoads)
{
    const InstalledEngine installed;

    // The adapter calls the dispatcher itself for the editor rectangle and, under AAX, for names.
    const struct { int opcode; Processor::WrapperType type; juce::StringArray firstNames; } cases[] =
    {
        { vst2::effEditGetRect,  Processor::wrapperType_VST3, { "Gain", "internal_1" } },
        { vst2::effGetParamName, Processor::wrapperType_AAX,  { "0001 ", "0002 " } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opcode);
        probe().clear();
        // The configuration applies to engines created while it is set, so it is reset right after
        // construction and later adapters get a normal engine.
        probe().setConfigure ([&c] (const std::string&, engine::EngineSettings& settings) { settings.throwOnOpcode = c.opcode; });
        auto adapter = makeAdapter (c.type);
        probe().resetConfigure();

        ASSERT_NE (adapter->getEngineInstance(), nullptr);
        // The wrapper code is written even though a later dispatch threw.
        EXPECT_EQ (adapter->getEngineEffect()->resvd1, c.type == Processor::wrapperType_AAX ? 2 : 1);

        // The call was made and did throw (only the adapter asks for the rectangle here).
        const auto throws = probe().events (engine::EngineEventKind::dispatchThrew, adapter->getEngineEffect());
        // The probe must have recorded the throw, so the test shows the call really was made and
        // failed rather than being skipped.
        EXPECT_TRUE (std::any_of (throws.begin(), throws.end(), [&c] (const auto& e) { return e.opcode == c.opcode; }));

        // When effGetParamName throws under AAX, the names keep only their number prefix with an
        // empty text, for example "0001 ".
        EXPECT_EQ (adapter->getParameterNames()[0], c.firstNames[0]);
        EXPECT_EQ (adapter->getParameterNames()[1], c.firstNames[1]);
    }
}

//==============================================================================
TEST (AdapterParameters, HostFacingNamesFollowTheWrapperType)
{
    // The cases show two naming schemes for the same eight engine names: VST3 replaces hidden ones
    // with "internal_<index>", AAX numbers them.
    const InstalledEngine installed;

    // Engine names: Gain, -link, Drive, ~meter, Ceiling, Release, "", Limiter Lookahead Time (ms)
    const struct { Processor::WrapperType type; juce::StringArray names; std::vector<bool> visible; } cases[] =
    {
        { Processor::wrapperType_VST3,
          { "Gain", "internal_1", "Drive", "internal_3", "Ceiling", "Release", "internal_6", "Limiter Lookahead Time (ms)" },
          { true, false, true, false, true, true, false, true } },
        { Processor::wrapperType_AAX,
          { "0001 Gain", "0001 ", "0002 Drive", "0003 ~meter", "0004 Ceiling", "0005 Release", "0002 ",
            "0006 Limiter Lookahead Time (ms" },
          { true, false, true, true, true, true, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        auto adapter = makeAdapter (c.type);

        ASSERT_EQ (adapter->getNumParameters(), c.names.size());
        EXPECT_EQ (adapter->getParameterNames(), c.names);

        for (int i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ (adapter->getParameterName (i), c.names[i]);
            // The parameter ID is the same text as the host-facing name.
            EXPECT_EQ (adapter->getParameterID (i), c.names[i]);
            EXPECT_EQ (adapter->isParameterVisible (i), c.visible[(size_t) i]) << i;
        }

        // Indexes one past the end and -1 both give an empty name.
        EXPECT_EQ (adapter->getParameterName (c.names.size()), "");
        EXPECT_EQ (adapter->getParameterName (-1), "");
    }

    auto aax = makeAdapter (Processor::wrapperType_AAX);
    // A length limit cuts "0003 ~meter" to "00"; a limit of 0 gives an empty name.
    EXPECT_EQ (aax->getParameterName (3, 2), "00");
    EXPECT_EQ (aax->getParameterName (3, 0), "");
}

// Under AAX the parameter count is capped at 19999, while VST3 shows all 25000 of the same engine.
TEST (AdapterParameters, AAXPresentsAtMost19999Parameters)
{
    const InstalledEngine installed;
    // The configuration stays set for both adapters and is reset at the end so later tests get the
    // normal count.
    probe().setConfigure ([] (const std::string&, engine::EngineSettings& settings) { settings.numParams = 25000; });

    auto aax = makeAdapter (Processor::wrapperType_AAX);
    EXPECT_EQ (aax->getNumParameters(), 19999);
    EXPECT_EQ (aax->getParameterNames().size(), 19999);

    auto vst3 = makeAdapter (Processor::wrapperType_VST3);
    EXPECT_EQ (vst3->getNumParameters(), 25000);
    EXPECT_EQ (vst3->getParameterNames().size(), 25000);

    probe().resetConfigure();
}

TEST (AdapterParameters, ValuesTextsAndStepsComeFromTheEngine)
{
    const InstalledEngine installed;
    auto adapter = makeAdapter();
    using namespace glimmerlath::engine;

    // 0.75 normalized reads back exactly and gives "+12.0"; with a length of 3 the text becomes
    // "+12".
    adapter->setParameter (kParamGain, 0.75f);
    EXPECT_EQ (adapter->getParameter (kParamGain), 0.75f);
    EXPECT_EQ (adapter->getParameterText (kParamGain), "+12.0");
    EXPECT_EQ (adapter->getParameterText (kParamGain, 3), "+12");
    EXPECT_EQ (adapter->getParameterLabel (kParamGain), "Gain");

    // A continuous parameter, a hidden two-state switch, and the probe puts the value back.
    EXPECT_EQ (adapter->getParameterNumSteps (kParamGain), 2048);
    // The hidden link switch reports two steps but is still not marked discrete to the host.
    EXPECT_EQ (adapter->getParameterNumSteps (kParamLink), 2);
    EXPECT_FALSE (adapter->isParameterDiscrete (kParamLink));
    EXPECT_EQ (adapter->getParameter (kParamGain), 0.75f);

    // Automation follows visibility: the visible gain can be automated, the hidden link cannot.
    EXPECT_TRUE (adapter->isParameterAutomatable (kParamGain));
    EXPECT_FALSE (adapter->isParameterAutomatable (kParamLink));
}

TEST (AdapterParameters, EngineEditsReachTheHostsListeners)
{
    const InstalledEngine installed;
    auto adapter = makeAdapter();

    // The listener records each value change and counts begin and end gestures together.
    struct Listener : juce::AudioProcessorListener
    {
        std::vector<std::pair<int, float>> changes;
        int gestures = 0;
        void audioProcessorParameterChanged (Processor*, int index, float value) override   { changes.push_back ({ index, value }); }
        void audioProcessorChanged (Processor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (Processor*, int) override              { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (Processor*, int) override                { ++gestures; }
    } listener;

    adapter->addListener (&listener);

    // The engine itself edits the drive to 0.25, as from its own editor, through the host
    // callback.
    engine::EngineAction edit;
    edit.kind = engine::ActionKind::editParameter;
    edit.index = engine::kParamDrive;
    edit.opt = 0.25f;
    probe().perform (adapter->getEngineEffect(), edit);

    // One edit must produce exactly one change, one begin and one end gesture, and the new value
    // must read back from the adapter.
    ASSERT_EQ (listener.changes.size(), 1u);
    EXPECT_EQ (listener.changes[0].first, (int) engine::kParamDrive);
    EXPECT_EQ (listener.changes[0].second, 0.25f);
    EXPECT_EQ (listener.gestures, 2);
    EXPECT_EQ (adapter->getParameter (engine::kParamDrive), 0.25f);

    adapter->removeListener (&listener);
}

//==============================================================================
TEST (AdapterProcessing, AudioAndMidiGoThroughTheEngine)
{
    // With MIDI thru the engine sends every incoming event back out.
    const InstalledEngine installed;
    probe().setConfigure ([] (const std::string&, engine::EngineSettings& settings) { settings.midiThru = true; });
    auto adapter = makeAdapter();
    probe().resetConfigure();
    prepareAsWrapper (*adapter, 128);

    // With drive at 0 the output is the input times the gain derived from the current gain value,
    // so the expected result can be computed here.
    adapter->setParameter (engine::kParamDrive, 0.0f);
    const auto gain = (float) engine::gainForValue (adapter->getParameter (engine::kParamGain));
    const auto input = makeInput (2, 128);
    auto buffer = input;

    juce::MidiBuffer midi;
    // A note-on on channel 3 at sample 10.
    const auto note = juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100);
    midi.addEvent (note, 10);
    // The probe is cleared so only this block's events are counted.
    probe().clear();
    adapter->processBlock (buffer, midi);

    EXPECT_TRUE (channelEquals (buffer, 0, input, 0, gain));
    EXPECT_TRUE (channelEquals (buffer, 1, input, 1, gain));

    // The engine's MIDI event carries the sample offset in its index and the raw bytes of the
    // note.
    const auto midiIn = probe().events (engine::EngineEventKind::midiIn, adapter->getEngineEffect());
    ASSERT_EQ (midiIn.size(), 1u);
    EXPECT_EQ (midiIn[0].index, 10);
    ASSERT_GE (midiIn[0].data.size(), 3u);
    EXPECT_EQ (std::memcmp (midiIn[0].data.data(), note.getRawData(), 3), 0);

    // The block's MIDI buffer comes back holding what the engine sent during the block.
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ ((*midi.begin()).getMessage().getNoteNumber(), 60);
    EXPECT_EQ ((*midi.begin()).samplePosition, 10);

    // With no input MIDI the next block returns an empty buffer: what the engine sent before does
    // not carry over.
    juce::MidiBuffer next;
    adapter->processBlock (buffer, next);
    EXPECT_TRUE (next.isEmpty());
}

TEST (AdapterProcessing, EngineSeesTheInputOnTheFirstTwoOfFourChannelsAndSilenceOnTheOthers)
{
    const InstalledEngine installed;
    // An engine with four inputs and four outputs behind a two-channel host.
    probe().setConfigure ([] (const std::string&, engine::EngineSettings& settings)
    {
        settings.numInputs = 4;
        settings.numOutputs = 4;
    });
    auto adapter = makeAdapter();
    probe().resetConfigure();
    prepareAsWrapper (*adapter, 64);

    adapter->setParameter (engine::kParamDrive, 0.0f);
    const auto gain = (float) engine::gainForValue (adapter->getParameter (engine::kParamGain));

    // A fresh host buffer for every block, and the block size changing in between.
    for (const auto samples : { 64, 17, 64, 64 })
    {
        SCOPED_TRACE (samples);
        const auto input = makeInput (2, samples);
        auto buffer = input;
        juce::MidiBuffer midi;
        probe().clear();
        adapter->processBlock (buffer, midi);

        // Exactly one process call per block, with the host's sample count.
        const auto processed = probe().events (engine::EngineEventKind::process, adapter->getEngineEffect());
        ASSERT_EQ (processed.size(), 1u);
        EXPECT_EQ (processed[0].value, samples);

        for (int channel = 0; channel < 4; ++channel)
        {
            // Engine inputs 0 and 1 carry the host's channels and inputs 2 and 3 are all zero.
            const auto received = processed[0].inputChannel (channel);
            ASSERT_EQ (received.size(), (size_t) samples);

            for (int i = 0; i < samples; ++i)
                ASSERT_EQ ((float) received[(size_t) i], channel < 2 ? input.getSample (channel, i) : 0.0f)
                    << "channel " << channel << ", sample " << i;
        }

        // Only the two host channels come back, scaled by the engine's gain.
        EXPECT_TRUE (channelEquals (buffer, 0, input, 0, gain));
        EXPECT_TRUE (channelEquals (buffer, 1, input, 1, gain));
    }
}

TEST (AdapterProcessing, HostPositionReachesTheEngineEachBlock)
{
    const InstalledEngine installed;
    auto adapter = makeAdapter();
    prepareAsWrapper (*adapter, 64);

    HostPlayHead host;
    // getPlayHead answers null even after the host sets one, yet the host's position still reaches
    // the engine through the time request below.
    adapter->setPlayHead (&host);
    EXPECT_EQ (adapter->getPlayHead(), nullptr);

    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (133.0);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    position.setPpqPosition (5.5);
    position.setTimeInSamples (1000);
    position.setIsPlaying (true);

    // Two blocks with different tempos show the position is read afresh each block, not kept from
    // the first.
    for (const auto bpm : { 133.0, 97.5 })
    {
        position.setBpm (bpm);
        host.position = position;
        probe().clear();

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        adapter->processBlock (buffer, midi);

        const auto calls = probe().hostCalls (0x7 /* audioMasterGetTime */, adapter->getEngineEffect());
        ASSERT_FALSE (calls.empty());
        // The last time request in the block is the one checked; it must carry a time record with
        // every field the host set.
        const auto time = calls.back().timeInfo();
        ASSERT_TRUE (time.has_value());
        EXPECT_EQ (time->tempo, bpm);
        EXPECT_EQ (time->timeSigNumerator, 3);
        EXPECT_EQ (time->timeSigDenominator, 4);
        EXPECT_EQ (time->ppqPos, 5.5);
        EXPECT_EQ (time->samplePos, 1000.0);
        EXPECT_NE (time->flags & 0x2 /* kVstTransportPlaying */, 0);
    }

    adapter->setPlayHead (nullptr);
}

TEST (AdapterProcessing, HostWithoutRateOrBlockSizeNeverReachesTheEngine)
{
    const InstalledEngine installed;
    auto adapter = makeAdapter();
    probe().clear();

    // A rate and block size of 0, then a release, then a real preparation.
    adapter->prepareToPlay (0.0, 0);
    adapter->releaseResources();
    adapter->prepareToPlay (96000.0, 256);

    const auto rates = probe().dispatches (vst2::effSetSampleRate, adapter->getEngineEffect());
    const auto sizes = probe().dispatches (vst2::effSetBlockSize, adapter->getEngineEffect());
    ASSERT_FALSE (rates.empty());
    ASSERT_FALSE (sizes.empty());

    // No rate or block size dispatch carried 0; the last ones carry 96000 and 256.
    for (const auto& call : rates)
        EXPECT_GT (call.opt, 0.0f);
    for (const auto& call : sizes)
        EXPECT_GT (call.value, 0);

    EXPECT_EQ (rates.back().opt, 96000.0f);
    EXPECT_EQ (sizes.back().value, 256);
}

//==============================================================================
TEST (AdapterLifecycle, DestroyingTheAdapterClosesAndUnloadsTheEngine)
{
    const InstalledEngine installed;
    probe().clear();

    {
        auto adapter = makeAdapter();
        prepareAsWrapper (*adapter, 64);
        HostPlayHead host;
        adapter->setPlayHead (&host);

        // The engine edits a parameter while it is being closed: the adapter must still be whole.
        engine::EngineAction edit;
        edit.kind = engine::ActionKind::editParameter;
        // The edit fires on the next effClose dispatch, so it happens while the adapter is being
        // destroyed.
        edit.trigger = engine::ActionTrigger::nextDispatch;
        edit.triggerOpcode = vst2::effClose;
        edit.index = engine::kParamGain;
        edit.opt = 0.5f;
        probe().perform (adapter->getEngineEffect(), edit);

        // One engine library is loaded while the adapter lives.
        EXPECT_EQ (probe().loadedLibraries(), 1);
    }

    // effClose was sent exactly once, the library was unloaded and no engine effect is left alive.
    EXPECT_EQ (probe().dispatches (vst2::effClose).size(), 1u);
    EXPECT_EQ (probe().loadedLibraries(), 0);
    EXPECT_TRUE (probe().liveEffects().empty());
}

//==============================================================================
TEST (ProgramBlock, ReadsOnlyTheBytesTheEngineHandsOut)
{
    // Byte i holds (i * 7 + 1) modulo 256, so a copied byte at the wrong offset shows.
    std::vector<unsigned char> source (1000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = (unsigned char) (i * 7 + 1);

    // The bytes copied are the smallest of the available bytes, the reported size and 544; a size
    // of 0 or below or a null chunk copies nothing.
    const struct { const char* name; size_t available; juce::int64 reported; size_t copied; } cases[] =
    {
        { "whole record",       544,  544,  544 },
        { "longer chunk",       1000, 1000, 544 },
        { "shorter chunk",      100,  100,  100 },
        { "nothing reported",   544,  0,    0 },
        { "negative size",      544,  -4,   0 },
        { "no chunk",           0,    544,  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A heap block of exactly the available size, so any read past it is caught.
        std::unique_ptr<unsigned char[]> chunk (c.available > 0 ? new unsigned char[c.available] : nullptr);
        if (chunk != nullptr)
            std::memcpy (chunk.get(), source.data(), c.available);

        ProgramBlock block;
        // The block is filled with 0xAB first, so any byte readFromChunk leaves unwritten shows
        // up.
        std::memset (&block, 0xAB, sizeof (block));
        block.readFromChunk (chunk.get(), c.reported);

        const auto* bytes = reinterpret_cast<const unsigned char*> (&block);
        // Every byte past the copied ones must be zero, so readFromChunk clears the rest of the
        // block.
        for (size_t i = 0; i < sizeof (block); ++i)
            ASSERT_EQ (bytes[i], i < c.copied ? source[i] : 0) << "byte " << i;
    }
}

// Ends the warning suppression begun at the top of the file.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
