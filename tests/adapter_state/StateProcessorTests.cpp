// Saved state through the adapter processor with the stand-in engine: the AAX
// block (AAX wrapper type) and the VST3 image, byte for byte, each import path
// as the engine sees it, round trips into a fresh processor, and malformed
// states that must leave the engine as it was.

#include "StateBytes.h"

#include "../adapter/AdapterTestSupport.h"

#include <adapter/AdapterAudioProcessor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace adaptertest;
using namespace statetest;
using Processor = juce::AudioProcessor;

// Silences deprecation warnings until the matching end macro, because the tests use the
// index-based getNumParameters, getParameter and setParameter of juce::AudioProcessor.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    using Configure = std::function<void (engine::EngineSettings&)>;

    // getStateInformation appends to the block it is given, as the "head" check below shows, so
    // starting from an empty block yields the state alone.
    Bytes saveState (AdapterAudioProcessor& adapter)
    {
        juce::MemoryBlock block;
        adapter.getStateInformation (block);
        return Bytes (block.begin(), block.end());
    }

    /** Restores from a heap copy of exactly the state's size. */
    void restoreState (AdapterAudioProcessor& adapter, const Bytes& state)
    {
        // As in the format tests, an empty state passes a null pointer and size 0, and any other
        // state passes a heap block of exactly its size.
        const std::unique_ptr<uint8_t[]> data (state.empty() ? nullptr : new uint8_t[state.size()]);
        if (! state.empty())
            std::memcpy (data.get(), state.data(), state.size());

        adapter.setStateInformation (data.get(), (int) state.size());
    }

    /** The engine's bank chunk, asked for directly. */
    Bytes engineChunk (AdapterAudioProcessor& adapter)
    {
        // Asks the engine itself for its bank chunk through the VST2 dispatcher, going around the
        // adapter, and copies the bytes out. A null chunk, or a size of zero or less, gives an
        // empty vector.
        auto* effect = adapter.getEngineEffect();
        void* chunk = nullptr;
        const auto size = effect->dispatcher (effect, vst2::effGetChunk, vst2::kChunkBank, 0, &chunk, 0.0f);
        return chunk != nullptr && size > 0 ? Bytes (static_cast<uint8_t*> (chunk), static_cast<uint8_t*> (chunk) + size)
                                            : Bytes();
    }

    // Reads every parameter through the adapter in index order, so that whole parameter sets can
    // be compared.
    std::vector<float> parameterValues (AdapterAudioProcessor& adapter)
    {
        std::vector<float> values;
        for (int i = 0; i < adapter.getNumParameters(); ++i)
            values.push_back (adapter.getParameter (i));
        return values;
    }

    // Only the effSetChunk calls recorded for this adapter's engine. Tests clear the probe just
    // before the step under test, so earlier calls don't count.
    std::vector<engine::EngineEvent> sentChunks (AdapterAudioProcessor& adapter)
    {
        return probe().dispatches (vst2::effSetChunk, adapter.getEngineEffect());
    }

    // The same, for effSetProgram calls.
    std::vector<engine::EngineEvent> programChanges (AdapterAudioProcessor& adapter)
    {
        return probe().dispatches (vst2::effSetProgram, adapter.getEngineEffect());
    }

    // Values whose big-endian bits are easy to read in a golden block.
    const float knownValues[] = { 0.75f, 1.0f, 0.25f, 0.0f, 0.5f, 0.125f, 0.5f, 0.375f };

    // Sets parameters 0 to 7 to knownValues. For example, 0.75 appears as 3F 40 00 00 in the
    // golden block.
    void setKnownValues (AdapterAudioProcessor& adapter)
    {
        for (int i = 0; i < (int) std::size (knownValues); ++i)
            adapter.setParameter (i, knownValues[i]);
    }
}

//==============================================================================
TEST (AdapterAAXState, BlocksMatchTheirGoldenBytes)
{
    // Kept for the test's whole scope; every adapter here is created and used while it exists.
    const InstalledEngine installed;

    // One program of 128 parameters: 656 bytes.
    auto one = makeAdapter (Processor::wrapperType_AAX, [] (auto& s) { s.numPrograms = 1; s.numParams = 128; });
    // With no engine instance nothing is saved (see the last test), so this guards the byte
    // comparisons that follow.
    ASSERT_NE (one->getEngineInstance(), nullptr);
    setKnownValues (*one);
    // Parameter 127 is the last of the 128. Its 1.0 lands after 119 zero values, as the final four
    // value bytes of entry 0.
    one->setParameter (127, 1.0f);

    const auto expectedOne = cat ({
        text ("wlzq"),                                      // tag
        be32 (0),                                           // current program
        be32 (128),                                         // parameters
        be32 (1),                                           // programs
        field ("Warm Glue", 64),                            // entry 0: name
        Bytes { 0x3F, 0x40, 0x00, 0x00,                     //   Gain 0.75
                0x3F, 0x80, 0x00, 0x00,                     //   -link 1.0
                0x3E, 0x80, 0x00, 0x00,                     //   Drive 0.25
                0x00, 0x00, 0x00, 0x00,                     //   ~meter 0
                0x3F, 0x00, 0x00, 0x00,                     //   Ceiling 0.5
                0x3E, 0x00, 0x00, 0x00,                     //   Release 0.125
                0x3F, 0x00, 0x00, 0x00,                     //   (unnamed) 0.5
                0x3E, 0xC0, 0x00, 0x00 },                   //   Lookahead 0.375
        zeros (4 * 119),                                    //   Aux 1 to Aux 119
        Bytes { 0x3F, 0x80, 0x00, 0x00 },                   //   Aux 120 1.0
        zeros (64),                                         // reserved
    });

    // Cleared so that the count below holds only the calls made by this one save.
    probe().clear();
    EXPECT_EQ (saveState (*one), expectedOne);
    EXPECT_EQ (expectedOne.size(), 656u);
    // One save asks the engine for exactly one chunk, and asks for the bank rather than a single
    // program.
    ASSERT_EQ (probe().dispatches (vst2::effGetChunk, one->getEngineEffect()).size(), 1u);
    EXPECT_EQ (probe().dispatches (vst2::effGetChunk, one->getEngineEffect())[0].index, vst2::kChunkBank);

    // No programs: header and reserved bytes only.
    auto none = makeAdapter (Processor::wrapperType_AAX, [] (auto& s) { s.numPrograms = 0; });
    // With no programs the block is 80 bytes: the 16-byte header with the default 8 parameters and
    // then the reserved tail, with no entries.
    EXPECT_EQ (saveState (*none), cat ({ text ("wlzq"),     // tag
                                         be32 (0),          // current program
                                         be32 (8),          // parameters
                                         be32 (0),          // programs
                                         zeros (64) }));    // reserved

    // Appended after what the host's block already holds.
    juce::MemoryBlock block ("head", 4);
    none->getStateInformation (block);
    // 84 = the 4 bytes already present + the 80-byte block, so the state is appended rather than
    // written over the block.
    EXPECT_EQ (block.getSize(), 84u);
    EXPECT_EQ (std::memcmp (block.getData(), "headwlzq", 8), 0);
}

TEST (AdapterAAXState, RestoreSendsTheRecordAndSelectsTheProgram)
{
    const InstalledEngine installed;
    auto saved = makeAdapter (Processor::wrapperType_AAX);
    setKnownValues (*saved);
    saved->setCurrentProgram (2);
    const auto state = saveState (*saved);
    // Four programs of 8 parameters: 4 × 4 × (8 + 16) + 80 = 464 bytes.
    ASSERT_EQ (state.size(), 4u * 4 * (8 + 16) + 80);

    auto fresh = makeAdapter (Processor::wrapperType_AAX);
    // Cleared after creating the fresh processor, so only the restore's dispatches are counted.
    probe().clear();
    restoreState (*fresh, state);

    // Record 0 of the saved engine's bank chunk, then the saved program.
    const auto chunks = sentChunks (*fresh);
    ASSERT_EQ (chunks.size(), 1u);
    EXPECT_EQ (chunks[0].index, vst2::kChunkBank);
    // 544 bytes is the size of one record: 128 four-byte values plus a 32-byte name, the same
    // layout the VST3 test builds as recordOfImage.
    EXPECT_EQ (chunks[0].value, 544);
    const auto savedChunk = engineChunk (*saved);
    EXPECT_EQ (chunks[0].data, Bytes (savedChunk.begin(), savedChunk.begin() + 544));

    // Exactly one program change, to the program stored in the block's header.
    ASSERT_EQ (programChanges (*fresh).size(), 1u);
    EXPECT_EQ (programChanges (*fresh)[0].value, 2);
    EXPECT_EQ (fresh->getCurrentProgram(), 2);

    // Values are compared on program 0, whose record the block carries. Program 2 is then
    // reselected on both, so the state saved next has program 2 in its header, as the original
    // had.
    fresh->setCurrentProgram (0);
    saved->setCurrentProgram (0);
    EXPECT_EQ (parameterValues (*fresh), parameterValues (*saved));
    fresh->setCurrentProgram (2);
    saved->setCurrentProgram (2);

    // The fresh processor saves what it was given.
    EXPECT_EQ (saveState (*fresh), state);
}

TEST (AdapterAAXState, ValuesThatAreNotNumbersNeverReachTheEngine)
{
    const InstalledEngine installed;
    auto adapter = makeAdapter (Processor::wrapperType_AAX);
    setKnownValues (*adapter);
    auto state = saveState (*adapter);
    const auto savedChunk = engineChunk (*adapter);

    // Parameter 1 of program 0, at 16 + 64 + 4: a quiet NaN, big-endian.
    const uint8_t notANumber[] = { 0x7F, 0xC0, 0x00, 0x01 };
    std::memcpy (state.data() + 16 + 64 + 4, notANumber, sizeof (notANumber));

    // Changes the live value after the save, so the test can tell whether the record sent carries
    // the live 0.5 or the 1.0 held from the save.
    adapter->setParameter (1, 0.5f);
    probe().clear();
    restoreState (*adapter, state);

    // The record sent keeps the value it held for that parameter (from the save).
    const auto chunks = sentChunks (*adapter);
    ASSERT_EQ (chunks.size(), 1u);
    EXPECT_EQ (chunks[0].data, Bytes (savedChunk.begin(), savedChunk.begin() + 544));
    // The parameter reads 1.0, which is knownValues[1]: neither the 0.5 set after the save nor
    // NaN.
    EXPECT_FALSE (std::isnan (adapter->getParameter (1)));
    EXPECT_EQ (adapter->getParameter (1), knownValues[1]);
}

TEST (AdapterAAXState, BlockWithoutProgramsSendsOnlyARecordHeldBefore)
{
    const InstalledEngine installed;
    const auto noPrograms = [] (engine::EngineSettings& s) { s.numPrograms = 0; };
    // An 80-byte block: tag, program 0, 8 parameters, 0 programs and the reserved tail. It carries
    // no entry at all.
    const auto block = cat ({ text ("wlzq"), be32 (0), be32 (8), be32 (0), zeros (64) });

    // A fresh processor holds no record: nothing is sent that would wipe the engine's values.
    auto fresh = makeAdapter (Processor::wrapperType_AAX, noPrograms);
    fresh->setParameter (engine::kParamGain, 0.75f);
    probe().clear();
    restoreState (*fresh, block);
    EXPECT_TRUE (sentChunks (*fresh).empty());
    EXPECT_EQ (programChanges (*fresh).size(), 0u) << "the engine has no programs to select";
    EXPECT_EQ (fresh->getParameter (engine::kParamGain), 0.75f);

    // After a save the record then fetched is sent back: the engine returns to the saved values.
    const auto saved = saveState (*fresh);
    const auto savedChunk = engineChunk (*fresh);
    fresh->setParameter (engine::kParamGain, 0.25f);
    probe().clear();
    restoreState (*fresh, saved);
    ASSERT_EQ (sentChunks (*fresh).size(), 1u);
    // The chunk sent matches the engine's whole chunk from the save, not a 544-byte slice of it.
    EXPECT_EQ (sentChunks (*fresh)[0].data, savedChunk);
    EXPECT_EQ (fresh->getParameter (engine::kParamGain), 0.75f);
}

TEST (AdapterAAXState, MalformedBlocksLeaveTheEngineAsItWas)
{
    const InstalledEngine installed;
    auto saved = makeAdapter (Processor::wrapperType_AAX);
    setKnownValues (*saved);
    // 464 bytes for the default four programs of 8 parameters.
    const auto valid = saveState (*saved);

    // Copies the valid block with one big-endian 32-bit field replaced; offset 8 holds the
    // parameter count and offset 12 the program count.
    const auto withField = [&valid] (size_t offset, uint32_t value)
    {
        auto block = valid;
        const auto bytes = be32 (value);
        std::copy (bytes.begin(), bytes.end(), block.begin() + (ptrdiff_t) offset);
        return block;
    };

    // "Cut in the last entry" keeps 16 + 3 × 96 + 50 = 354 bytes. Each entry is a 64-byte name
    // plus 8 four-byte values, so the cut falls 50 bytes into the fourth entry. The VST2 and VST3
    // images are refused because an AAX reader recognises only its own block.
    const struct { const char* name; Bytes state; } cases[] =
    {
        { "empty",                      {} },
        { "cut in the header",          Bytes (valid.begin(), valid.begin() + 12) },
        { "cut in the last entry",      Bytes (valid.begin(), valid.begin() + 16 + 3 * 96 + 50) },
        { "wrong tag",                  cat ({ text ("QZLW"), Bytes (valid.begin() + 4, valid.end()) }) },
        { "negative parameter count",   withField (8, 0xFFFFFFF0) },
        { "negative program count",     withField (12, 0xFFFFFFFF) },
        { "huge parameter count",       withField (8, 0x7FFFFFFF) },
        { "huge program count",         withField (12, 0x40000000) },
        { "a VST2 program image",       programImage ("Other", { 0.1f, 0.2f }) },
        { "a VST3 image",               cat ({ text ("CcnK"), zeros (200), suffix (1) }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh adapter for each case, moved off its defaults (drive 0.625, program 1), so any
        // change made by a restore would show.
        auto adapter = makeAdapter (Processor::wrapperType_AAX);
        adapter->setParameter (engine::kParamDrive, 0.625f);
        adapter->setCurrentProgram (1);
        const auto chunkBefore = engineChunk (*adapter);
        // Cleared after the setup, whose own calls would otherwise be counted.
        probe().clear();

        restoreState (*adapter, c.state);

        EXPECT_TRUE (sentChunks (*adapter).empty());
        EXPECT_TRUE (programChanges (*adapter).empty());
        // The engine's own bank chunk, asked for directly, must be byte for byte what it was
        // before the restore.
        EXPECT_EQ (engineChunk (*adapter), chunkBefore);
        EXPECT_EQ (adapter->getCurrentProgram(), 1);
    }
}

TEST (AdapterAAXState, EngineThatGivesNoChunkSavesNoState)
{
    const InstalledEngine installed;

    // One engine hands out a null chunk pointer; the other doesn't support chunks at all.
    const struct { const char* name; Configure configure; } cases[] =
    {
        { "chunk handed out as null",   [] (auto& s) { s.chunkIsNull = true; } },
        { "engine without chunks",      [] (auto& s) { s.programChunks = false; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto adapter = makeAdapter (Processor::wrapperType_AAX, c.configure);
        ASSERT_NE (adapter->getEngineInstance(), nullptr);
        adapter->setParameter (engine::kParamGain, 0.75f);

        const auto state = saveState (*adapter);
        // With no chunk, there is no block at all, not even a header.
        EXPECT_TRUE (state.empty());

        // Restoring the empty state changes nothing.
        probe().clear();
        restoreState (*adapter, state);
        EXPECT_TRUE (sentChunks (*adapter).empty());
        EXPECT_EQ (adapter->getParameter (engine::kParamGain), 0.75f);
    }
}

//==============================================================================
TEST (AdapterVST3State, EngineThatGivesNoChunkSavesNoState)
{
    const InstalledEngine installed;
    // An engine that hands out a null chunk pointer.
    auto adapter = makeAdapter (Processor::wrapperType_VST3, [] (auto& s) { s.chunkIsNull = true; });
    ASSERT_NE (adapter->getEngineInstance(), nullptr);
    adapter->setParameter (engine::kParamGain, 0.75f);

    // No bank image, and no program suffix standing in for one.
    const auto state = saveState (*adapter);
    EXPECT_TRUE (state.empty());

    probe().clear();
    restoreState (*adapter, state);
    EXPECT_TRUE (sentChunks (*adapter).empty());
    EXPECT_EQ (adapter->getParameter (engine::kParamGain), 0.75f);
}

TEST (AdapterVST3State, ImageIsTheEngineBankImageWithTheProgramSuffix)
{
    const InstalledEngine installed;

    // An eight-byte chunk keeps the image short: the first two values of record 0, native order.
    auto adapter = makeAdapter (Processor::wrapperType_VST3, [] (auto& s) { s.chunkBytes = 8; });
    adapter->setCurrentProgram (2);

    // Four-byte fields for the tags, size, version, id, effect version and program count, plus 128
    // reserved bytes and the chunk size: 160 bytes. The import test below skips exactly this
    // header.
    const auto bankHeader = [] (uint32_t numPrograms)
    {
        return cat ({ text ("CcnK"),                        // chunk magic
                      be32 (0),                             // byte size
                      text ("FBCh"),                        // bank with an opaque chunk
                      be32 (1),                             // version
                      text ("VKTN"),                        // effect id
                      be32 (1010),                          // effect version
                      be32 (numPrograms),                   // programs
                      zeros (128),                          // future
                      be32 (8) });                          // chunk size
    };

    const auto chunk = Bytes { 0x00, 0x00, 0x20, 0x3F,      // "Warm Glue" Gain 0.625
                               0x00, 0x00, 0x80, 0x3F };    // "Warm Glue" -link 1.0

    // The bank header for 4 programs, the 8-byte chunk, and then the program suffix: current
    // program 2 and the tag.
    EXPECT_EQ (saveState (*adapter), cat ({ bankHeader (4), chunk,
                                            be32 (2),       // current program
                                            text ("QZLW") }));

    // An engine whose current program lies outside its programs gets no suffix.
    auto noPrograms = makeAdapter (Processor::wrapperType_VST3, [] (auto& s) { s.chunkBytes = 8; s.numPrograms = 0; });
    // With 0 programs the image ends right after the chunk, at 160 + 8 bytes.
    EXPECT_EQ (saveState (*noPrograms), cat ({ bankHeader (0), chunk }));
}

TEST (AdapterVST3State, EachImportPathReachesTheEngineAsItShould)
{
    const InstalledEngine installed;

    // Sixteen values, each exactly representable as a float, repeating over the 128 slots.
    std::vector<float> values128;
    for (int j = 0; j < 128; ++j)
        values128.push_back ((float) (j % 16) / 16.0f);

    // The record the engine should receive for the program image: 128 values in native byte order,
    // then the name in a 32-byte zero-filled field, 544 bytes in all.
    Bytes recordOfImage;
    for (auto v : values128)
    {
        uint8_t native[4];
        std::memcpy (native, &v, 4);
        recordOfImage.insert (recordOfImage.end(), native, native + 4);
    }
    recordOfImage = cat ({ recordOfImage, field ("Imported", 32) });

    // 544 bytes, the same length as a record.
    const auto rawChunk = cat ({ text ("RAW!"), Bytes (540, 0x3C) });

    struct Case
    {
        const char* name;
        Configure configure;
        std::function<Bytes (AdapterAudioProcessor& source)> makeState;     // from a processor of the same engine
        std::function<Bytes (const Bytes& state)> expectedChunk;            // empty: no chunk sent
        int expectedProgram;                                                // -1: none selected
    };

    // An empty expected chunk means that no effSetChunk call may be made.
    const auto none = [] (const Bytes&) { return Bytes(); };

    // The VST3 image's chunk is the state without its 160-byte bank header and 8-byte suffix. A
    // suffix program outside 0 to 3, such as 4 or -1, still loads the chunk but selects no
    // program. With no programs there is no suffix, so the whole saved image, header included,
    // reaches the engine as a raw chunk.
    const Case cases[] =
    {
        { "VST3 image: the bank image is loaded, then the program selected", {},
          [] (auto& source) { source.setCurrentProgram (1); return saveState (source); },
          [] (const Bytes& state) { return Bytes (state.begin() + 160, state.end() - 8); },
          1 },
        { "suffix alone: only the program", {},
          [] (auto&) { return suffix (3); },
          none, 3 },
        { "program beyond the count: the image still loads", {},
          [] (auto& source) { auto s = saveState (source); std::copy_n (be32 (4).begin(), 4, s.end() - 8); return s; },
          [] (const Bytes& state) { return Bytes (state.begin() + 160, state.end() - 8); },
          -1 },
        { "negative program: the image still loads", {},
          [] (auto& source) { auto s = saveState (source); std::copy_n (be32 (0xFFFFFFFF).begin(), 4, s.end() - 8); return s; },
          [] (const Bytes& state) { return Bytes (state.begin() + 160, state.end() - 8); },
          -1 },
        { "image without suffix: handed over whole as a raw chunk", [] (auto& s) { s.numPrograms = 0; },
          [] (auto& source) { return saveState (source); },
          [] (const Bytes& state) { return state; },
          -1 },
        { "VST2 program image: one record", [] (auto& s) { s.numPrograms = 1; s.numParams = 128; },
          [&values128] (auto&) { return programImage ("Imported", values128); },
          [&recordOfImage] (const Bytes&) { return recordOfImage; },
          -1 },
        { "wrapped VST2 bank: the raw chunk inside", {},
          [&rawChunk] (auto&) { return wrappedBank (12, (int32_t) rawChunk.size(), rawChunk); },
          [&rawChunk] (const Bytes&) { return rawChunk; },
          -1 },
        { "anything else: a raw chunk", {},
          [&rawChunk] (auto&) { return rawChunk; },
          [&rawChunk] (const Bytes&) { return rawChunk; },
          -1 },
        { "wrapped bank pointing outside: nothing", {},
          [] (auto&) { return cat ({ text ("VstW"), be32 (4000), zeros (400) }); },
          none, -1 },
        { "program image cut in its name: nothing", {},
          [] (auto&) { auto image = programImage ("Cut", {}); image.resize (40); return image; },
          none, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Source and target share the configuration, so a state saved from the source fits the
        // target's engine.
        auto source = makeAdapter (Processor::wrapperType_VST3, c.configure);
        const auto state = c.makeState (*source);

        auto target = makeAdapter (Processor::wrapperType_VST3, c.configure);
        target->setParameter (engine::kParamDrive, 0.875f);
        // Cleared after the target's setup, so only the restore's own dispatches are compared.
        probe().clear();
        restoreState (*target, state);

        const auto expectedChunk = c.expectedChunk (state);
        const auto chunks = sentChunks (*target);

        if (expectedChunk.empty())
        {
            EXPECT_TRUE (chunks.empty());
        }
        else
        {
            ASSERT_EQ (chunks.size(), 1u);
            EXPECT_EQ (chunks[0].index, vst2::kChunkBank);
            // The value passed with the chunk must equal the chunk's byte count.
            EXPECT_EQ (chunks[0].value, (int64_t) expectedChunk.size());
            EXPECT_EQ (chunks[0].data, expectedChunk);
        }

        const auto programs = programChanges (*target);
        if (c.expectedProgram < 0)
        {
            EXPECT_TRUE (programs.empty());
        }
        else
        {
            ASSERT_EQ (programs.size(), 1u);
            EXPECT_EQ (programs[0].value, c.expectedProgram);
        }
    }
}

TEST (AdapterVST3State, RoundTripIntoAFreshProcessorIsExact)
{
    const InstalledEngine installed;

    const struct { const char* name; Configure configure; } cases[] =
    {
        { "engine with a bank chunk",       {} },
        { "engine without chunks",          [] (auto& s) { s.programChunks = false; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto saved = makeAdapter (Processor::wrapperType_VST3, c.configure);
        // Program 1 gets gain 0.8125 and program 2 the known values, so the programs differ. A
        // restore that carried only the current program would fail the per-program loop.
        saved->setCurrentProgram (1);
        saved->setParameter (engine::kParamGain, 0.8125f);
        saved->setCurrentProgram (2);
        setKnownValues (*saved);
        const auto state = saveState (*saved);

        auto fresh = makeAdapter (Processor::wrapperType_VST3, c.configure);
        restoreState (*fresh, state);

        EXPECT_EQ (fresh->getCurrentProgram(), 2);
        EXPECT_EQ (parameterValues (*fresh), parameterValues (*saved));
        // Program names come back as well: program 2 must read "Clean" after the restore.
        EXPECT_EQ (fresh->getProgramName (2), "Clean");

        // Every program, not only the current one.
        for (int program = 0; program < 4; ++program)
        {
            saved->setCurrentProgram (program);
            fresh->setCurrentProgram (program);
            EXPECT_EQ (parameterValues (*fresh), parameterValues (*saved)) << "program " << program;
        }

        saved->setCurrentProgram (2);
        fresh->setCurrentProgram (2);
        // Both the engine's own chunk and a second save must match the original byte for byte.
        EXPECT_EQ (engineChunk (*fresh), engineChunk (*saved));
        EXPECT_EQ (saveState (*fresh), state);
    }
}

TEST (AdapterState, DamagedStatesAreReadSafelyAndTheWholeOneStillRestores)
{
    // Each saved form, damaged at random (bytes changed, counts and sizes set to
    // extremes, cut short), goes through every reader down to the engine.
    const InstalledEngine installed;

    const struct { const char* name; Processor::WrapperType type; Configure configure; } cases[] =
    {
        { "VST3, bank chunk",       Processor::wrapperType_VST3, {} },
        { "AAX block",              Processor::wrapperType_AAX,  {} },
    };

    // Values written whole into 4-byte fields: zero, one, the int32 extremes, all ones, 544 (the
    // record size) and two large powers of two.
    const uint32_t extremes[] = { 0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x00010000, 544, 0x8000000 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto adapter = makeAdapter (c.type, c.configure);
        setKnownValues (*adapter);
        adapter->setCurrentProgram (1);
        const auto state = saveState (*adapter);
        const auto chunk = engineChunk (*adapter);
        const auto values = parameterValues (*adapter);

        // A fixed seed, so the 400 damaged states are the same on every run and a failure can be
        // repeated.
        juce::Random random (0x5EED);

        for (int round = 0; round < 400; ++round)
        {
            auto damaged = state;

            // One to three changes per round; the loop counts down from the number drawn.
            for (int changes = 1 + random.nextInt (3); --changes >= 0;)
            {
                // The index lies within the full-size copy, because cutting happens only after all
                // the changes.
                const auto at = (size_t) random.nextInt ((int) damaged.size());

                if (random.nextBool())
                {
                    damaged[at] = (uint8_t) random.nextInt (256);
                }
                else
                {
                    // A whole 32-bit field at a 4-byte boundary, where counts and sizes lie.
                    const auto field = at & ~(size_t) 3;
                    const auto bytes = be32 (extremes[random.nextInt ((int) std::size (extremes))]);
                    // Stops at the end of the data if the field would run past it.
                    for (size_t i = 0; i < 4 && field + i < damaged.size(); ++i)
                        damaged[field + i] = bytes[i];
                }
            }

            // About one round in four cuts the state to a length from 0 up to one less than its
            // size, so an empty state is possible.
            if (random.nextInt (4) == 0)
                damaged.resize ((size_t) random.nextInt ((int) damaged.size()));

            // Every round goes to the same adapter, so any lasting effect of a damaged restore
            // carries into later rounds and into the final check.
            restoreState (*adapter, damaged);
        }

        // After all the damage, the intact state must still bring back the exact chunk, program 1,
        // every value and the same saved bytes.
        restoreState (*adapter, state);
        EXPECT_EQ (engineChunk (*adapter), chunk);
        EXPECT_EQ (adapter->getCurrentProgram(), 1);
        EXPECT_EQ (parameterValues (*adapter), values);
        EXPECT_EQ (saveState (*adapter), state);
    }
}

//==============================================================================
TEST (AdapterStateWithoutEngine, SavesNothingAndRestoresNothing)
{
    // Without settings no engine instance is created, as the assertion below checks.
    removeSettings();

    for (const auto type : { Processor::wrapperType_VST3, Processor::wrapperType_AAX })
    {
        auto adapter = makeAdapter (type);
        ASSERT_EQ (adapter->getEngineInstance(), nullptr);

        // A block already holding 4 bytes must come back unchanged: with no engine, nothing is
        // appended.
        juce::MemoryBlock block ("kept", 4);
        adapter->getStateInformation (block);
        EXPECT_EQ (block, juce::MemoryBlock ("kept", 4));

        const auto state = cat ({ text ("wlzq"), be32 (0), be32 (0), be32 (0), zeros (64) });
        // Both a well-formed AAX block and an empty state are restored with no engine present; the
        // test only requires that these calls return.
        restoreState (*adapter, state);
        restoreState (*adapter, {});
    }
}

// Ends the deprecation-warning suppression begun at the top of the file.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
