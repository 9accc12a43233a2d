// Bank and program images written by an instance: their bytes, their sizes,
// the walk through the programs, and bit-exact round trips.

#include "ProgramTestSupport.h"

#include <cstring>

using namespace hosttest;
using namespace instancetest;
using namespace programtest;

namespace
{
    // Eight chunk bytes: the first two values of a program record, native floats.
    void eightByteChunks (engine::EngineSettings& s)
    {
        // Eight chunk bytes keep the chunk images short enough to spell out byte for byte below.
        s.chunkBytes = 8;
    }
}

//==============================================================================
TEST_F (ProgramTest, ProgramImageOfAnEffectWithoutChunks)
{
    // Four programs with three parameters each. A program image is then 28 header bytes, a 28-byte
    // name and 3 * 4 value bytes, 68 in all.
    EngineInstance engine (plainEngine (4, 3));

    const Bytes expected = {
        0x43, 0x63, 0x6e, 0x4b,     // chunkMagic "CcnK"
        0x00, 0x00, 0x00, 0x00,     // byteSize
        0x46, 0x78, 0x43, 0x6b,     // fxMagic "FxCk"
        0x00, 0x00, 0x00, 0x01,     // version 1
        0x56, 0x4b, 0x54, 0x4e,     // fxID 'VKTN'
        0x00, 0x00, 0x03, 0xf2,     // fxVersion 1010
        0x00, 0x00, 0x00, 0x03,     // numParams 3
        0x57, 0x61, 0x72, 0x6d, 0x20, 0x47, 0x6c, 0x75, 0x65, 0x00, 0x00, 0x00, 0x00, 0x00,    // prgName "Warm Glue"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x3f, 0x20, 0x00, 0x00,     // params[0] 0.625
        0x3f, 0x80, 0x00, 0x00,     // params[1] 1.0
        0x00, 0x00, 0x00, 0x00,     // params[2] 0.0
    };

    // The written bytes are printed in hex when they differ.
    EXPECT_EQ (engine.image (false), expected) << hexOf (engine.image (false));
}

TEST_F (ProgramTest, BankImageOfAnEffectWithoutChunks)
{
    EngineInstance engine (plainEngine (2, 2));

    Bytes expected = {
        0x43, 0x63, 0x6e, 0x4b,     // chunkMagic "CcnK"
        0x00, 0x00, 0x00, 0x00,     // byteSize
        0x46, 0x78, 0x42, 0x6b,     // fxMagic "FxBk"
        0x00, 0x00, 0x00, 0x01,     // version 1
        0x56, 0x4b, 0x54, 0x4e,     // fxID 'VKTN'
        0x00, 0x00, 0x03, 0xf2,     // fxVersion 1010
        0x00, 0x00, 0x00, 0x02,     // numPrograms 2
    };
    // The bank header is 156 bytes; everything after numPrograms is zero.
    expected.resize (156);          // future: 128 zero bytes

    // Each slot is a full program record of 56 + 2 * 4 = 64 bytes, so the bank is 156 + 128 = 284
    // bytes.
    const Bytes slots = {
        // slot 0
        0x43, 0x63, 0x6e, 0x4b,  0x00, 0x00, 0x00, 0x00,  0x46, 0x78, 0x43, 0x6b,  0x00, 0x00, 0x00, 0x01,     // CcnK, 0, FxCk, 1
        0x56, 0x4b, 0x54, 0x4e,  0x00, 0x00, 0x03, 0xf2,  0x00, 0x00, 0x00, 0x02,                           // 'VKTN', 1010, numParams 2
        0x57, 0x61, 0x72, 0x6d, 0x20, 0x47, 0x6c, 0x75, 0x65, 0x00, 0x00, 0x00, 0x00, 0x00,                // "Warm Glue"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x3f, 0x20, 0x00, 0x00,  0x3f, 0x80, 0x00, 0x00,                                                    // 0.625, 1.0
        // slot 1
        0x43, 0x63, 0x6e, 0x4b,  0x00, 0x00, 0x00, 0x00,  0x46, 0x78, 0x43, 0x6b,  0x00, 0x00, 0x00, 0x01,
        0x56, 0x4b, 0x54, 0x4e,  0x00, 0x00, 0x03, 0xf2,  0x00, 0x00, 0x00, 0x02,
        0x4c, 0x6f, 0x75, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                // "Loud"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x3f, 0x40, 0x00, 0x00,  0x3f, 0x80, 0x00, 0x00,                                                    // 0.75, 1.0
    };
    expected.insert (expected.end(), slots.begin(), slots.end());

    EXPECT_EQ (engine.image (true), expected) << hexOf (engine.image (true));
}

TEST_F (ProgramTest, BankChunkImage)
{
    EngineInstance engine (eightByteChunks);

    Bytes expected = {
        0x43, 0x63, 0x6e, 0x4b,     // chunkMagic "CcnK"
        0x00, 0x00, 0x00, 0x00,     // byteSize
        0x46, 0x42, 0x43, 0x68,     // fxMagic "FBCh"
        0x00, 0x00, 0x00, 0x01,     // version 1
        0x56, 0x4b, 0x54, 0x4e,     // fxID 'VKTN'
        0x00, 0x00, 0x03, 0xf2,     // fxVersion 1010
        0x00, 0x00, 0x00, 0x04,     // numPrograms 4
    };
    expected.resize (156);          // future: 128 zero bytes

    // chunkSize follows the 156-byte header, so the image is 160 + 8 = 168 bytes.
    const Bytes rest = {
        0x00, 0x00, 0x00, 0x08,     // chunkSize 8
        0x00, 0x00, 0x20, 0x3f,     // chunk: program 0's values 0.625 and 1.0, as the engine stores them
        0x00, 0x00, 0x80, 0x3f,
    };
    expected.insert (expected.end(), rest.begin(), rest.end());

    EXPECT_EQ (engine.image (true), expected) << hexOf (engine.image (true));

    // Writing a bank asks the effect for its bank chunk rather than a program chunk.
    const auto taken = probe().dispatches (vst2::effGetChunk, engine.effect);
    ASSERT_FALSE (taken.empty());
    EXPECT_EQ (taken.back().index, vst2::kChunkBank);
}

// A program chunk image carries numPrograms at 24 where a plain program image carries numParams,
// then the current program's name and chunkSize at 56.
TEST_F (ProgramTest, ProgramChunkImage)
{
    EngineInstance engine (eightByteChunks);
    engine->setCurrentProgram (1);

    const Bytes expected = {
        0x43, 0x63, 0x6e, 0x4b,     // chunkMagic "CcnK"
        0x00, 0x00, 0x00, 0x00,     // byteSize
        0x46, 0x50, 0x43, 0x68,     // fxMagic "FPCh"
        0x00, 0x00, 0x00, 0x01,     // version 1
        0x56, 0x4b, 0x54, 0x4e,     // fxID 'VKTN'
        0x00, 0x00, 0x03, 0xf2,     // fxVersion 1010
        0x00, 0x00, 0x00, 0x04,     // numPrograms 4
        0x4c, 0x6f, 0x75, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // prgName "Loud"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x08,     // chunkSize 8
        0x00, 0x00, 0x40, 0x3f,     // chunk: the current program's values 0.75 and 1.0
        0x00, 0x00, 0x80, 0x3f,
    };

    EXPECT_EQ (engine.image (false), expected) << hexOf (engine.image (false));

    const auto taken = probe().dispatches (vst2::effGetChunk, engine.effect);
    ASSERT_FALSE (taken.empty());
    EXPECT_EQ (taken.back().index, vst2::kChunkProgram);
}

// A bank with no programs still writes one slot: 156 + 68 = 224. With chunks, each program adds
// 544 bytes to the engine's chunk, and a chunk bank with no programs still carries one program's
// worth.
TEST_F (ProgramTest, ImageSizesFollowTheProgramAndParameterCounts)
{
    const struct { int32_t programs, params; bool chunks, bank; size_t size; } cases[] = {
        { 0, 3, false, true,  224 },            // no programs: one slot all the same
        { 4, 3, false, true,  156 + 4 * 68 },
        { 4, 3, false, false, 68 },
        { 4, 0, false, false, 56 },
        { 4, 8, true,  true,  160 + 4 * 544 },  // the engine's whole bank chunk
        { 0, 8, true,  true,  160 + 544 },
        { 4, 8, true,  false, 60 + 544 },
    };

    for (const auto& c : cases)
    {
        EngineInstance engine ([&] (engine::EngineSettings& s)
                               {
                                   s.numPrograms = c.programs;
                                   s.numParams = c.params;
                                   s.programChunks = c.chunks;
                               });
        const auto image = engine.image (c.bank);
        EXPECT_EQ (image.size(), c.size) << c.programs << " programs, " << c.params << " parameters";
    }
}

TEST_F (ProgramTest, AProgramNameIsCutToWholeCharactersWithin26Bytes)
{
    EngineInstance engine (plainEngine (4, 0));
    // Each ♪ is three bytes, and the name field keeps 26 of its 28. Nine characters would be 27
    // bytes, so eight whole ones (24 bytes) are kept, followed by four zero bytes.
    const auto name = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x99\xaa"), 10);  // 30 bytes

    DispatcherOverride dispatcher (engine.effect);
    dispatcher.answer (vst2::effGetProgramName, [&] (int32_t, vst2::IntPtr, void* ptr)
                       {
                           // The effect hands back all 30 bytes, so the cut is made by the
                           // instance.
                           name.copyToUTF8 (static_cast<char*> (ptr), 256);
                           return 0;
                       });

    const auto image = engine.image (false);
    ASSERT_EQ (image.size(), 56u);

    const Bytes field (image.begin() + 28, image.end());
    Bytes expected (28, 0);
    std::memcpy (expected.data(), name.substring (0, 8).toRawUTF8(), 24);     // eight whole characters
    EXPECT_EQ (field, expected) << hexOf (field);
}

//==============================================================================
TEST_F (ProgramTest, ABankWithoutChunksWritesTheLiveProgramFirstAndPutsItBack)
{
    // Program 2 is current and has an unsaved gain of 0.3 and a new name.
    EngineInstance engine (plainEngine (4, 3));
    engine->setCurrentProgram (2);
    engine.setValue (engine::kParamGain, 0.3f);
    engine->changeProgramName (2, "Live Edit");

    // This effect drops unsaved changes to the gain whenever a program is selected.
    const ProgramSelectDropsGain dropsGain (engine.effect);
    probe().clear();

    const auto image = engine.image (true);
    ASSERT_EQ (image.size(), 156u + 4 * 68);

    // Program 2 is not selected before it is written, since selecting it would drop the gain. The
    // other slots are walked as 0, 1, 3, and 2 is selected again last.
    EXPECT_EQ (engine.programsSelected(), (std::vector<int64_t> { 0, 1, 3, 2 }));

    const auto slot = [&] (int i) { return reinterpret_cast<const vst2::FxProgramRecord*> (image.data() + 156 + 68 * i); };
    EXPECT_STREQ (slot (2)->prgName, "Live Edit");
    EXPECT_EQ (vst2::fxProgramValues (*slot (2))[0].get(), 0.3f);

    for (const int i : { 0, 1, 3 })
    {
        EXPECT_STREQ (slot (i)->prgName, factoryPrograms[i].name);
        EXPECT_EQ (vst2::fxProgramValues (*slot (i))[0].get(), 0.0f) << i;
        EXPECT_EQ (vst2::fxProgramValues (*slot (i))[2].get(), factoryPrograms[i].drive) << i;
    }

    EXPECT_EQ (engine->getCurrentProgram(), 2);
    // The gain is still 0.3 after the final select of 2, which this effect would have dropped, so
    // the live values are set back after it.
    EXPECT_EQ (engine.value (engine::kParamGain), 0.3f);
    EXPECT_EQ (engine->getProgramName (2), "Live Edit");
}

// Each slot of this bank is 56 + 1 * 4 = 60 bytes.
TEST_F (ProgramTest, AnEffectOnAProgramOutsideItsRangeGetsNoEarlyWrite)
{
    // The effect here answers program numbers of its own; the walk still
    // writes only the slots the bank has.
    const struct { int32_t current; std::vector<int32_t> selected; } cases[] = {
        {  5, { 0, 1, 1 } },    // walked, then 5 clamped
        { -1, { 0, 1 } },       // walked, and nothing to return to
    };

    for (const auto& c : cases)
    {
        EngineInstance engine (plainEngine (2, 1));
        DispatcherOverride dispatcher (engine.effect);
        // Held by reference, so effGetProgram answers whatever effSetProgram last set.
        auto current = c.current;
        std::vector<int32_t> selected;
        dispatcher.answer (vst2::effGetProgram, [&] (int32_t, vst2::IntPtr, void*) { return current; });
        dispatcher.answer (vst2::effSetProgram, [&] (int32_t, vst2::IntPtr value, void*)
                           {
                               selected.push_back (current = (int32_t) value);
                               return 0;
                           });

        EXPECT_EQ (engine.image (true).size(), 156u + 2 * 60) << c.current;
        EXPECT_EQ (selected, c.selected) << c.current;
    }
}

//==============================================================================
struct RoundTripCase
{
    bool chunks, bank;
};

// Runs one round trip for each of the four kinds listed by INSTANTIATE_TEST_SUITE_P below.
class ImageRoundTrip : public ProgramTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P (ImageRoundTrip, AnImageLoadedIntoAFreshInstanceIsWrittenBackBitForBit)
{
    const auto [chunks, bank] = GetParam();
    const auto settings = [chunks = chunks] (engine::EngineSettings& s) { s.programChunks = chunks; };
    // Mixes two-byte and three-byte UTF-8 characters; its 13 bytes fit within the 26 a name keeps.
    const auto name = juce::String (juce::CharPointer_UTF8 ("Mix \xc3\x9c" "ber \xe2\x99\xaa"));   // "Mix Über ♪"

    EngineInstance source (settings);
    source->setCurrentProgram (2);
    source.setValue (engine::kParamGain, 0.25f);
    source.setValue (engine::kParamDrive, 0.875f);
    source->changeProgramName (2, name);
    const auto image = source.image (bank);

    EngineInstance target (settings);
    ASSERT_TRUE (target.load (image));
    EXPECT_EQ (target.image (bank), image) << hexOf (target.image (bank)) << "\n" << hexOf (image);

    // A program image lands on the current program; a bank leaves the current program as it was.
    const auto program = bank ? 2 : 0;
    target->setCurrentProgram (program);
    EXPECT_EQ (target->getCurrentProgram(), program);
    EXPECT_EQ (target.value (engine::kParamGain), 0.25f);
    EXPECT_EQ (target.value (engine::kParamDrive), 0.875f);
    EXPECT_EQ (target->getProgramName (program), name);
}

INSTANTIATE_TEST_SUITE_P (AllKinds, ImageRoundTrip,
                          ::testing::Values (RoundTripCase { false, false }, RoundTripCase { false, true },
                                             RoundTripCase { true, false }, RoundTripCase { true, true }),
                          [] (const auto& info)
                          {
                              // Names the cases PlainProgram, PlainBank, ChunkProgram and
                              // ChunkBank.
                              return std::string (info.param.chunks ? "Chunk" : "Plain") + (info.param.bank ? "Bank" : "Program");
                          });

//==============================================================================
TEST_F (ProgramTest, AChunkTheEffectDoesNotGiveYieldsNoImage)
{
    struct Answer { const char* what; bool data; vst2::IntPtr size; };

    // A null pointer, a size past kFxMaxChunkSize, and a negative size are all refused.
    const Answer refused[] = {
        { "no data",          false, 100 },
        { "past the limit",   true,  vst2::kFxMaxChunkSize + 1 },
        { "a negative count", true,  -1 },
    };

    // Static, so the address handed out by the answer stays valid after the call returns.
    static uint8_t chunk[16] = { 1, 2, 3, 4 };

    for (const auto& answer : refused)
    {
        for (const bool bank : { true, false })
        {
            EngineInstance engine;
            DispatcherOverride dispatcher (engine.effect);
            dispatcher.answer (vst2::effGetChunk, [&] (int32_t, vst2::IntPtr, void* ptr)
                               {
                                   *static_cast<void**> (ptr) = answer.data ? chunk : nullptr;
                                   return answer.size;
                               });

            // Starts with five stale bytes, so the check below shows that a failed save empties
            // dest.
            juce::MemoryBlock dest ("stale", 5);
            EXPECT_FALSE (engine->saveToFxData (dest, bank)) << answer.what;
            EXPECT_EQ (dest.getSize(), 0u) << answer.what;
        }
    }

    // The engine's own way of having nothing to give.
    EngineInstance engine ([] (engine::EngineSettings& s) { s.chunkIsNull = true; });
    EXPECT_TRUE (engine.image (true).empty());
    EXPECT_TRUE (engine.image (false).empty());
}

TEST_F (ProgramTest, AnEmptyChunkThatTheEffectDoesGiveIsKept)
{
    // One byte, so the pointer handed back is a real block while the size given is 0.
    static uint8_t chunk[1] = {};
    EngineInstance engine;
    DispatcherOverride dispatcher (engine.effect);
    dispatcher.answer (vst2::effGetChunk, [] (int32_t, vst2::IntPtr, void* ptr)
                       {
                           *static_cast<void**> (ptr) = chunk;
                           return 0;
                       });

    const auto image = engine.image (true);
    // A chunk bank with an empty chunk still has its 160 fixed bytes, with chunkSize 0.
    ASSERT_EQ (image.size(), 160u);
    EXPECT_EQ (reinterpret_cast<const vst2::FxBankChunkRecord*> (image.data())->chunkSize.get(), 0);
}

//==============================================================================
#if ! JUCE_WINDOWS  // the third-party plug-in is one of Debian's Linux libraries
TEST_F (ProgramTest, ARealThirdPartyPluginComesBackFromItsBankImage)
{
    const juce::File file ("/usr/lib/vst/MVerb-vst.so");

    // A missing plug-in fails the test rather than skipping it.
    if (! file.existsAsFile())
        GTEST_FAIL() << file.getFullPathName() << " is missing: install Debian's dpf-plugins-vst to run this test";

    auto source = create (file);
    ASSERT_NE (source.instance, nullptr) << source.error;
    auto& parameters = source.instance->getParameters();
    ASSERT_FALSE (parameters.isEmpty());

    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValue ((float) (i % 5 + 1) / 8.0f);

    juce::MemoryBlock image;
    source.instance->getStateInformation (image);
    // At least a full bank header, with the bank magic in fxMagic.
    ASSERT_GE (image.getSize(), 156u);
    EXPECT_EQ (static_cast<const vst2::FxRecordHeader*> (image.getData())->fxMagic.get(), vst2::kFxBankMagic);

    auto target = create (file);
    ASSERT_NE (target.instance, nullptr) << target.error;
    // A second, fresh instance of the same plug-in must take the image, match every value, and
    // write the same bytes back.
    ASSERT_TRUE (target.instance->loadFromFxData (image.getData(), (int) image.getSize()));

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_FLOAT_EQ (target.instance->getParameters()[i]->getValue(), parameters[i]->getValue()) << i;

    juce::MemoryBlock written;
    target.instance->getStateInformation (written);
    EXPECT_EQ (bytesOf (written), bytesOf (image));
}
#endif
