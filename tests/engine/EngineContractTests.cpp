// The stand-in engine's own contract, driven through the records directly.

#include "EngineTestSupport.h"
#include "platform/CurrentDirectory.h"

#include <cmath>

using namespace enginetest;
using engine::EngineEventKind;
using engine::ProgramBlock;

namespace
{
    // Number of programs the normal variant starts with; numPrograms, the program names and the
    // bank chunk size are all checked against it.
    constexpr int kNumFactoryPrograms = 4;

    // Copies the bank chunk into whole ProgramBlock records: 4 × 544 bytes gives four, and a
    // trailing part of a record is dropped by the integer division. With a null pointer the
    // records keep their zero values.
    std::vector<ProgramBlock> bankRecords (LoadedEngine& e)
    {
        void* data = nullptr;
        const auto size = e.dispatch (vst2::effGetChunk, vst2::kChunkBank, 0, &data);
        std::vector<ProgramBlock> records ((size_t) size / sizeof (ProgramBlock));

        if (data != nullptr && size > 0)
            std::memcpy (records.data(), data, records.size() * sizeof (ProgramBlock));

        return records;
    }
}

TEST_F (EngineTest, LoadEntryAndUnloadAreReported)
{
    // A current directory whose name is not ASCII: the engine reports it as UTF-8.
    const juce::TemporaryFile scratch (juce::String (juce::CharPointer_UTF8 ("Engine \xc3\x84\xe2\x82\xac\xe6\xbc\xa2")));
    ASSERT_TRUE (scratch.getFile().createDirectory());
    // The scratch directory is the current one for the rest of the test, as the next assertion
    // confirms.
    const platform::ScopedCurrentDirectory inScratch (scratch.getFile());

    const auto cwd = juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
    ASSERT_EQ (juce::File::getCurrentWorkingDirectory(), scratch.getFile());
    auto& probe = EngineProbe::get();
    // No library of this variant may be loaded beforehand, so the count of 1 below belongs to this
    // LoadedEngine alone.
    ASSERT_EQ (probe.loadedLibraries (engine::variants::normal), 0);

    {
        LoadedEngine e;
        ASSERT_NE (e.effect, nullptr);
        EXPECT_EQ (probe.loadedLibraries (engine::variants::normal), 1);
        EXPECT_EQ (probe.liveEffects(), std::vector<vst2::AEffect*> { e.effect });

        const auto loaded = probe.events (EngineEventKind::libraryLoaded);
        ASSERT_EQ (loaded.size(), 1u);
        EXPECT_EQ (loaded[0].text, cwd);

        const auto entered = probe.events (EngineEventKind::entryCalled);
        ASSERT_EQ (entered.size(), 1u);
        EXPECT_EQ (entered[0].text, cwd);
        // The entry point is called on the test's own thread.
        EXPECT_EQ (entered[0].thread, std::this_thread::get_id());

        // The entry's own questions carry no effect and record the host's answers.
        const auto version = probe.hostCalls (vst2::audioMasterVersion);
        ASSERT_EQ (version.size(), 1u);
        EXPECT_EQ (version[0].effect, nullptr);
        EXPECT_EQ (version[0].result, 2400);

        // Opened here so that leaving the scope has an open effect to close; after it exactly one
        // effClose is expected.
        e.dispatch (vst2::effOpen);
    }

    // Leaving the scope unloads the library and removes the effect from the live list.
    EXPECT_EQ (probe.loadedLibraries (engine::variants::normal), 0);
    EXPECT_TRUE (probe.liveEffects().empty());
    EXPECT_EQ (probe.dispatches (vst2::effClose).size(), 1u);
    EXPECT_EQ (probe.events (EngineEventKind::libraryUnloaded).size(), 1u);
}

TEST_F (EngineTest, RecordAndAnswersDescribeTheEffect)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    const auto& r = *e.effect;

    EXPECT_EQ (r.magic, vst2::kEffectMagic);
    EXPECT_EQ (r.numPrograms, kNumFactoryPrograms);
    EXPECT_EQ (r.numParams, engine::kNumNamedParams);
    EXPECT_EQ (r.numInputs, 2);
    EXPECT_EQ (r.numOutputs, 2);
    EXPECT_EQ (r.flags, vst2::effFlagsHasEditor | vst2::effFlagsCanReplacing
                        | vst2::effFlagsProgramChunks | vst2::effFlagsCanDoubleReplacing);
    EXPECT_EQ (r.uniqueID, vst2::fourCharCode ("VKTN"));
    EXPECT_EQ (r.resvd1, 0);
    EXPECT_EQ (r.resvd2, 0);
    EXPECT_NE (r.process, nullptr);
    EXPECT_NE (r.processReplacing, nullptr);
    EXPECT_NE (r.processDoubleReplacing, nullptr);

    EXPECT_EQ (e.text (vst2::effGetEffectName), "Glimmerlath");
    EXPECT_EQ (e.text (vst2::effGetVendorString), "Quillmoor");
    EXPECT_EQ (e.text (vst2::effGetProductString), "Glimmerlath");
    EXPECT_EQ (e.dispatch (vst2::effGetVendorVersion), 1010);
    EXPECT_EQ (e.dispatch (vst2::effGetPlugCategory), 4);

    // Answers follow the VST2 canDo convention of 1 for yes, -1 for no and 0 for unknown; "Bypass"
    // with a capital gets 0, so matching is case-sensitive, and an empty capability also gets 0.
    const struct { const char* capability; vst2::IntPtr answer; } canDos[] = {
        { "bypass", 1 }, { "receiveVstMidiEvent", 1 }, { "sendVstMidiEvent", 1 },
        { "MPE", -1 }, { "supportsViewDpiScaling", -1 }, { "Bypass", 0 }, { "", 0 },
    };

    for (const auto& c : canDos)
        EXPECT_EQ (e.dispatch (vst2::effCanDo, 0, 0, const_cast<char*> (c.capability)), c.answer) << c.capability;

    // The dispatcher record of a capability query names the capability.
    EXPECT_EQ (EngineProbe::get().dispatches (vst2::effCanDo, e.effect).front().text, "bypass");
}

TEST_F (EngineTest, CreationSettingsShapeTheRecord)
{
    // The configure callback receives the variant name and the settings the effect is created
    // from.
    EngineProbe::get().setConfigure ([] (const std::string& variant, engine::EngineSettings& s)
    {
        EXPECT_EQ (variant, engine::variants::normal);
        s.numParams = 25000;
        s.numPrograms = -1;
        s.numInputs = 1;
        s.numOutputs = 6;
        s.hasEditor = false;
        // The yes-answer is wider than 32 bits, so an answer cut to 32 bits would show as 0 in the
        // canDo check below.
        s.yesAnswer = 0x100000000LL;
        s.entryQueries = false;
    });

    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    EXPECT_EQ (e.effect->numParams, 25000);
    EXPECT_EQ (e.effect->numPrograms, -1);
    EXPECT_EQ (e.effect->numInputs, 1);
    EXPECT_EQ (e.effect->numOutputs, 6);
    EXPECT_EQ (e.effect->flags & vst2::effFlagsHasEditor, 0);
    // Index 24999, the last of the 25000 parameters, is named "Aux 24992" rather than left empty.
    EXPECT_EQ (e.text (vst2::effGetParamName, 24999), "Aux 24992");
    EXPECT_EQ (e.dispatch (vst2::effCanDo, 0, 0, const_cast<char*> ("bypass")), 0x100000000LL);

    // Without entry questions the entry asks only for the shell uid.
    EXPECT_EQ (EngineProbe::get().events (EngineEventKind::hostCall).size(), 1u);
}

TEST_F (EngineTest, ParametersHaveNamesUnitsTextsAndAutomation)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    // Texts under program 0, covering names that start with a symbol, an empty name, a long name
    // and two parameters that cannot be automated.
    const struct { const char* name; const char* label; const char* display; bool automatable; } expected[] = {
        { "Gain",    "dB", "+6.0",  true },     // program 0 "Warm Glue"
        { "-link",   "",   "On",    true },
        { "Drive",   "%",  "0",     true },
        { "~meter",  "dB", "-inf",  false },
        { "Ceiling", "dB", "0.0",   true },
        { "Release", "ms", "101",   true },
        { "",        "",   "0.500", false },
        { "Limiter Lookahead Time (ms)", "ms", "2.0", true },
    };

    for (int32_t i = 0; i < (int32_t) std::size (expected); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (e.text (vst2::effGetParamName, i), expected[i].name);
        EXPECT_EQ (e.text (vst2::effGetParamLabel, i), expected[i].label);
        EXPECT_EQ (e.text (vst2::effGetParamDisplay, i), expected[i].display);
        // effCanBeAutomated is read as any nonzero answer meaning yes.
        EXPECT_EQ (e.dispatch (vst2::effCanBeAutomated, i) != 0, expected[i].automatable);
    }

    // An index one past the named parameters or a negative one gives an empty name rather than
    // failing.
    EXPECT_EQ (e.text (vst2::effGetParamName, engine::kNumNamedParams), "");
    EXPECT_EQ (e.text (vst2::effGetParamName, -1), "");

    e.effect->setParameter (e.effect, engine::kParamGain, 0.25f);
    EXPECT_EQ (e.effect->getParameter (e.effect, engine::kParamGain), 0.25f);
    // The gain display reads as 48 × value − 24 dB: 0.25 gives −12.0, 0.625 gives +6.0 and 1.0
    // gives +24.
    EXPECT_EQ (e.text (vst2::effGetParamDisplay, engine::kParamGain), "-12.0");

    // Each setParameter is recorded with its index in index and its value in opt.
    const auto sets = EngineProbe::get().events (EngineEventKind::setParameter, e.effect);
    ASSERT_EQ (sets.size(), 1u);
    EXPECT_EQ (sets[0].index, engine::kParamGain);
    EXPECT_EQ (sets[0].opt, 0.25f);
}

TEST_F (EngineTest, ProgramsKeepTheirOwnNamesAndValues)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    const char* names[] = { "Warm Glue", "Loud", "Clean", "Brickwall" };

    for (int32_t i = 0; i < kNumFactoryPrograms; ++i)
    {
        char buffer[256] = {};
        // Each factory index answers 1 and fills the buffer with that program's name; one past the
        // last answers 0.
        EXPECT_EQ (e.dispatch (vst2::effGetProgramNameIndexed, i, -1, buffer), 1);
        EXPECT_STREQ (buffer, names[i]);
    }

    char buffer[256] = {};
    EXPECT_EQ (e.dispatch (vst2::effGetProgramNameIndexed, kNumFactoryPrograms, -1, buffer), 0);

    e.dispatch (vst2::effSetProgram, 0, 2);
    EXPECT_EQ (e.dispatch (vst2::effGetProgram), 2);
    // Program 2 starts with a gain value of 0.5.
    EXPECT_EQ (e.effect->getParameter (e.effect, engine::kParamGain), 0.5f);
    e.effect->setParameter (e.effect, engine::kParamGain, 0.9f);
    // The name and the 0.9 gain go to the current program, 2.
    e.dispatch (vst2::effSetProgramName, 0, 0, const_cast<char*> ("My Master"));
    EXPECT_EQ (e.text (vst2::effGetProgramName), "My Master");

    e.dispatch (vst2::effSetProgram, 0, 9);            // out of range: ignored
    EXPECT_EQ (e.dispatch (vst2::effGetProgram), 2);

    // Switching away and back shows that each program keeps its own values: program 0 returns to
    // 0.625, and program 2 keeps both its 0.9 edit and its new name.
    e.dispatch (vst2::effSetProgram, 0, 0);
    EXPECT_EQ (e.effect->getParameter (e.effect, engine::kParamGain), 0.625f);
    e.dispatch (vst2::effSetProgram, 0, 2);
    EXPECT_EQ (e.effect->getParameter (e.effect, engine::kParamGain), 0.9f);
    EXPECT_EQ (e.text (vst2::effGetProgramName), "My Master");
}

TEST_F (EngineTest, BankChunkIsOneProgramBlockPerProgram)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    e.effect->setParameter (e.effect, engine::kParamDrive, 0.4f);     // live edit of program 0

    void* raw = nullptr;
    // The bank chunk is one 544-byte record per program, 4 × 544 = 2176 bytes, with each record's
    // name at byte 512 of that record.
    ASSERT_EQ (e.dispatch (vst2::effGetChunk, vst2::kChunkBank, 0, &raw), kNumFactoryPrograms * 544);
    const auto* bytes = static_cast<const uint8_t*> (raw);

    const uint8_t record0Values[] = {
        0x00, 0x00, 0x20, 0x3F,     // parameterValues[0] Gain 0.625f, little-endian
        0x00, 0x00, 0x80, 0x3F,     // parameterValues[1] -link 1.0f
        0xCD, 0xCC, 0xCC, 0x3E,     // parameterValues[2] Drive 0.4f
    };
    const uint8_t record0Name[] = { 'W', 'a', 'r', 'm', ' ', 'G', 'l', 'u', 'e', 0x00 };    // name at 512
    const uint8_t record1Start[] = { 0x00, 0x00, 0x40, 0x3F };                             // record 1 at 544: Gain 0.75f

    // Record 0 already holds the live Drive edit, so the chunk is built from current values and
    // not only from stored ones.
    EXPECT_EQ (std::memcmp (bytes, record0Values, sizeof (record0Values)), 0);
    EXPECT_EQ (std::memcmp (bytes + 512, record0Name, sizeof (record0Name)), 0);
    EXPECT_EQ (std::memcmp (bytes + 544, record1Start, sizeof (record1Start)), 0);

    auto records = bankRecords (e);
    ASSERT_EQ (records.size(), (size_t) kNumFactoryPrograms);
    EXPECT_STREQ (records[1].name, "Loud");
    EXPECT_EQ (records[0].parameterValues[engine::kNumNamedParams], 0.0f);     // no parameter there

    // The event carries the chunk handed out.
    const auto got = EngineProbe::get().dispatches (vst2::effGetChunk, e.effect);
    // Two effGetChunk dispatches so far, the raw read and bankRecords; the recorded data is the
    // whole bank handed out.
    ASSERT_EQ (got.size(), 2u);
    EXPECT_EQ (got[0].data.size(), kNumFactoryPrograms * sizeof (ProgramBlock));

    // Two records restore programs 0 and 1; 2 and 3 stay.
    records[0].parameterValues[engine::kParamGain] = 0.1f;
    std::strcpy (records[1].name, "Restored");
    records[3].parameterValues[engine::kParamGain] = 0.3f;
    // A size of two records restores records 0 and 1 only; the 0.3 gain put into record 3 lies
    // beyond that size and is not applied.
    EXPECT_EQ (e.dispatch (vst2::effSetChunk, vst2::kChunkBank, 2 * (vst2::IntPtr) sizeof (ProgramBlock), records.data()), 1);

    // Less than one record is refused and changes nothing.
    EXPECT_EQ (e.dispatch (vst2::effSetChunk, vst2::kChunkBank, (vst2::IntPtr) sizeof (ProgramBlock) - 1, records.data()), 0);
    // A null pointer is refused even when the size covers a whole record.
    EXPECT_EQ (e.dispatch (vst2::effSetChunk, vst2::kChunkBank, 544, nullptr), 0);

    const auto after = bankRecords (e);
    EXPECT_EQ (after[0].parameterValues[engine::kParamGain], 0.1f);
    EXPECT_STREQ (after[1].name, "Restored");
    // Record 3 keeps its factory gain, since only two records were passed.
    EXPECT_EQ (after[3].parameterValues[engine::kParamGain], 0.5625f);
    // Restoring record 0 also changes the live parameters, because program 0 is current.
    EXPECT_EQ (e.effect->getParameter (e.effect, engine::kParamGain), 0.1f);

    // The program chunk is the current program's record.
    void* data = nullptr;
    // The program chunk is exactly one record long.
    ASSERT_EQ (e.dispatch (vst2::effGetChunk, vst2::kChunkProgram, 0, &data), (vst2::IntPtr) sizeof (ProgramBlock));
    EXPECT_EQ (static_cast<const ProgramBlock*> (data)->parameterValues[engine::kParamGain], 0.1f);
}

TEST_F (EngineTest, ChunkCanBeShortOrMissing)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    // changeSettings alters the live effect; with chunkBytes set, the bank chunk is reported as
    // 100 bytes whatever the number of programs.
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s) { s.chunkBytes = 100; }));
    void* data = nullptr;
    EXPECT_EQ (e.dispatch (vst2::effGetChunk, vst2::kChunkBank, 0, &data), 100);
    EXPECT_NE (data, nullptr);

    // With chunkIsNull the answer is 0 and the pointer is overwritten with null, replacing the
    // earlier non-null one.
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s) { s.chunkIsNull = true; }));
    EXPECT_EQ (e.dispatch (vst2::effGetChunk, vst2::kChunkBank, 0, &data), 0);
    EXPECT_EQ (data, nullptr);
}

//==============================================================================
namespace
{
    struct ProcessCase
    {
        const char* name;
        const char* variant;
        engine::ProcessKind kind;
    };

    // Lets GoogleTest print a case by its name in failure messages instead of as raw bytes.
    void PrintTo (const ProcessCase& c, std::ostream* os)    { *os << c.name; }

    class EngineProcessing : public EngineTest, public ::testing::WithParamInterface<ProcessCase> {};

    struct Block
    {
        std::vector<double> inputs, outputs;    // both channels, one after the other
    };

    // One 64-frame stereo block of a sine; for an accumulating call the outputs start at 0.125,
    // and what the engine added is returned.
    template <typename Sample>
    Block processBlock (LoadedEngine& e, engine::ProcessKind kind, double amplitude)
    {
        constexpr int frames = 64;
        // Accumulating calls add to the outputs, so the outputs are preset to 0.125 and that start
        // is taken off again below; the other kinds start from 0.
        const auto start = (Sample) (kind == engine::ProcessKind::accumulating ? 0.125 : 0.0);
        std::vector<Sample> in[2], out[2];

        for (int ch = 0; ch < 2; ++ch)
        {
            out[ch].assign (frames, start);

            for (int i = 0; i < frames; ++i)
                in[ch].push_back ((Sample) (amplitude * std::sin (0.1 * i + ch)));
        }

        Sample* inputs[] = { in[0].data(), in[1].data() };
        Sample* outputs[] = { out[0].data(), out[1].data() };

        // Doubles go to processDoubleReplacing; floats go to process for the accumulating kind and
        // to processReplacing otherwise.
        if constexpr (std::is_same_v<Sample, double>)
            e.effect->processDoubleReplacing (e.effect, inputs, outputs, frames);
        else if (kind == engine::ProcessKind::accumulating)
            e.effect->process (e.effect, inputs, outputs, frames);
        else
            e.effect->processReplacing (e.effect, inputs, outputs, frames);

        Block block;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
            {
                block.inputs.push_back ((double) in[ch][(size_t) i]);
                // Taking off the start leaves what the engine wrote or added, so every kind
                // compares against input × gain the same way.
                block.outputs.push_back ((double) (out[ch][(size_t) i] - start));
            }

        return block;
    }

    // Only the doubleReplacing kind uses double samples; the other two use float.
    Block processBlock (LoadedEngine& e, engine::ProcessKind kind, double amplitude)
    {
        return kind == engine::ProcessKind::doubleReplacing ? processBlock<double> (e, kind, amplitude)
                                                            : processBlock<float> (e, kind, amplitude);
    }

    // Each sample of both channels must be input × gain within the tolerance; a failure names the
    // sample's index.
    void expectGain (const Block& block, double gain, double tolerance)
    {
        for (size_t i = 0; i < block.inputs.size(); ++i)
            EXPECT_NEAR (block.outputs[i], block.inputs[i] * gain, tolerance) << "sample " << i;
    }
}

TEST_P (EngineProcessing, AppliesGainLimiterAndBypass)
{
    const auto& param = GetParam();
    LoadedEngine e (param.variant);
    ASSERT_NE (e.effect, nullptr);
    // The accumulating variant does not set the replacing flag; the other two kinds run on a
    // variant that does.
    EXPECT_EQ ((e.effect->flags & vst2::effFlagsCanReplacing) != 0, param.kind != engine::ProcessKind::accumulating);

    e.dispatch (vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    e.dispatch (vst2::effMainsChanged, 0, 1);

    // Program 0: +6 dB, limiter idle below its ceiling.
    expectGain (processBlock (e, param.kind, 0.25), engine::gainForValue (0.625), 1.0e-6);

    const auto blocks = EngineProbe::get().events (EngineEventKind::process, e.effect);
    ASSERT_EQ (blocks.size(), 1u);
    // The process event's opcode records which kind of call ran, and its value the frame count,
    // 64.
    EXPECT_EQ (blocks[0].opcode, (int32_t) param.kind);
    EXPECT_EQ (blocks[0].value, 64);
    EXPECT_NEAR (blocks[0].inputChannel (1)[3], 0.25 * std::sin (1.3), 1.0e-6);

    e.dispatch (vst2::effSetBypass, 0, 1);
    // Bypassed, the output equals the input within 1e-7.
    expectGain (processBlock (e, param.kind, 0.25), 1.0, 1.0e-7);

    // +24 dB into a -6 dB ceiling: the output is held at the ceiling.
    e.dispatch (vst2::effSetBypass, 0, 0);
    e.effect->setParameter (e.effect, engine::kParamGain, 1.0f);
    e.effect->setParameter (e.effect, engine::kParamCeiling, 0.5f);

    const auto limited = processBlock (e, param.kind, 0.25);
    // A ceiling value of 0.5 is −6 dB, 10^(−6/20) ≈ 0.501 linear, while 0.25 raised by 24 dB would
    // peak near 3.96.
    const auto ceiling = std::pow (10.0, -6.0 / 20.0);
    double peak = 0.0;

    for (auto y : limited.outputs)
        peak = std::max (peak, std::abs (y));

    EXPECT_LE (peak, ceiling + 1.0e-6);
    // The peak must also reach 90% of the ceiling, so the block is limited rather than silenced.
    EXPECT_GT (peak, 0.9 * ceiling);
    // The meter parameter reports this block's linear peak.
    EXPECT_NEAR (e.effect->getParameter (e.effect, engine::kParamMeter), peak, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Kinds, EngineProcessing, ::testing::Values (
    ProcessCase { "replacing",       engine::variants::normal,       engine::ProcessKind::replacing },
    ProcessCase { "double",          engine::variants::normal,       engine::ProcessKind::doubleReplacing },
    ProcessCase { "accumulating",    engine::variants::accumulating, engine::ProcessKind::accumulating }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EngineTest, EachBlockReadsTheHostTime)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    // Each processReplacing asks the host for this time info, so every field set here should come
    // back in its record.
    TestHost::timeInfo.tempo = 133.0;
    TestHost::timeInfo.ppqPos = 7.5;
    TestHost::timeInfo.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTransportPlaying;

    float samples[2][16] = {};
    float* channels[] = { samples[0], samples[1] };
    e.effect->processReplacing (e.effect, channels, channels, 16);
    // Changing the position between blocks shows each block reads the time afresh: the second read
    // has 8.0.
    TestHost::timeInfo.ppqPos = 8.0;
    e.effect->processReplacing (e.effect, channels, channels, 16);

    const auto reads = EngineProbe::get().hostCalls (vst2::audioMasterGetTime, e.effect);
    ASSERT_EQ (reads.size(), 2u);
    ASSERT_TRUE (reads[0].timeInfo().has_value());
    EXPECT_EQ (reads[0].timeInfo()->tempo, 133.0);
    EXPECT_EQ (reads[0].timeInfo()->ppqPos, 7.5);
    EXPECT_EQ (reads[0].timeInfo()->flags, TestHost::timeInfo.flags);
    EXPECT_EQ (reads[1].timeInfo()->ppqPos, 8.0);
}

TEST_F (EngineTest, MidiComesInAndGoesBackOut)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    // midiThru makes the effect send the events it receives back to the host.
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s) { s.midiThru = true; }));

    char dump[] = { '\xF0', '\x7E', '\x7F', '\x06', '\x01', '\xF7' };
    vst2::VstMidiEvent note {};
    note.type = vst2::kVstMidiType;
    note.byteSize = sizeof (note);
    note.deltaFrames = 10;
    note.midiData[0] = 0x90; note.midiData[1] = 0x3C; note.midiData[2] = 0x64;
    vst2::VstMidiSysexEvent sysex {};
    sysex.type = vst2::kVstSysExType;
    sysex.byteSize = sizeof (sysex);
    sysex.deltaFrames = 20;
    sysex.dumpBytes = sizeof (dump);
    sysex.sysexDump = dump;

    vst2::VstEvents events {};
    events.numEvents = 2;
    events.events[0] = reinterpret_cast<vst2::VstEvent*> (&note);
    events.events[1] = reinterpret_cast<vst2::VstEvent*> (&sysex);
    EXPECT_EQ (e.dispatch (vst2::effProcessEvents, 0, 0, &events), 1);

    const auto in = EngineProbe::get().events (EngineEventKind::midiIn, e.effect);
    ASSERT_EQ (in.size(), 2u);
    EXPECT_EQ (in[0].index, 10);
    // A MIDI event is recorded with all four midiData bytes, the unused fourth included, and its
    // delta frames in index.
    EXPECT_EQ (in[0].data, (std::vector<uint8_t> { 0x90, 0x3C, 0x64, 0x00 }));
    // A sysex event is recorded with its event type as opcode and its dump bytes as data.
    EXPECT_EQ (in[1].opcode, vst2::kVstSysExType);
    EXPECT_EQ (in[1].data.size(), sizeof (dump));

    float samples[2][32] = {};
    float* channels[] = { samples[0], samples[1] };
    e.effect->processReplacing (e.effect, channels, channels, 32);
    // Two blocks yet two events, not four: each received event goes out once, in the first block
    // after it arrived.
    e.effect->processReplacing (e.effect, channels, channels, 32);

    // Sent once, in the next block, as a MIDI event and a sysex event.
    ASSERT_EQ (TestHost::receivedMidi.size(), 2u);
    EXPECT_EQ (TestHost::receivedMidi[0], in[0].data);
    EXPECT_EQ (TestHost::receivedMidi[1], in[1].data);
    EXPECT_EQ (TestHost::receivedDeltas, (std::vector<int32_t> { 10, 20 }));
}

TEST_F (EngineTest, PinsAndSpeakerArrangements)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    vst2::VstPinProperties pin {};
    ASSERT_EQ (e.dispatch (vst2::effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ (pin.label, "Left In");
    EXPECT_EQ (pin.flags, vst2::kVstPinIsStereo);
    ASSERT_EQ (e.dispatch (vst2::effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ (pin.label, "Right Out");
    // Output index 2 is past the two outputs and answers 0.
    EXPECT_EQ (e.dispatch (vst2::effGetOutputProperties, 2, 0, &pin), 0);

    vst2::VstSpeakerArrangement* in = nullptr;
    vst2::VstSpeakerArrangement* out = nullptr;
    // Before any arrangement has been set, asking for one answers 0.
    EXPECT_EQ (e.dispatch (vst2::effGetSpeakerArrangement, 0, (vst2::IntPtr) &in, &out), 0);

    vst2::VstSpeakerArrangement stereo {};
    stereo.type = 1;
    stereo.numChannels = 2;
    stereo.speakers[0].type = 1;
    stereo.speakers[1].type = 2;
    vst2::VstSpeakerArrangement mono {};
    mono.numChannels = 1;

    // The input arrangement travels in the value argument and the output in ptr; mono in with
    // stereo out is refused, stereo for both is taken.
    EXPECT_EQ (e.dispatch (vst2::effSetSpeakerArrangement, 0, (vst2::IntPtr) &mono, &stereo), 0);
    EXPECT_EQ (e.dispatch (vst2::effSetSpeakerArrangement, 0, (vst2::IntPtr) &stereo, &stereo), 1);

    ASSERT_EQ (e.dispatch (vst2::effGetSpeakerArrangement, 0, (vst2::IntPtr) &in, &out), 1);
    EXPECT_EQ (in->type, 1);
    EXPECT_EQ (out->numChannels, 2);
    EXPECT_EQ (out->speakers[1].type, 2);

    // The record of the refused call lists both arrangements as int32 values.
    const auto sets = EngineProbe::get().dispatches (vst2::effSetSpeakerArrangement, e.effect);
    ASSERT_EQ (sets.size(), 2u);
    std::vector<int32_t> values (sets[0].data.size() / sizeof (int32_t));
    std::memcpy (values.data(), sets[0].data.data(), sets[0].data.size());
    // Each arrangement is listed as its type, its channel count and then each speaker's type: mono
    // gives 0, 1, 0 and stereo gives 1, 2, 1, 2.
    EXPECT_EQ (values, (std::vector<int32_t> { 0, 1, 0, 1, 2, 1, 2 }));
}
