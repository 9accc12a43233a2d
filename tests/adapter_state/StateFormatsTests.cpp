// The state formats on their own: the AAX block's bytes and limits, and which
// form the reader finds in some data. Every input lives in a heap block of
// exactly its size, so the sanitizer build catches any read past its end.

#include "StateBytes.h"

#include <adapter/StateFormats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace statetest;

namespace
{
    // Fills every byte of the record, name and values alike, with one value. The tests start their
    // reads from a 0xCD record, so any byte that a read did not write stays recognisable
    // afterwards.
    ProgramBlock patternedRecord (uint8_t fill)
    {
        ProgramBlock record;
        std::memset (&record, fill, sizeof (record));
        return record;
    }

    // Compares raw bytes, not floats. A NaN then equals the same NaN bits, and negative zero
    // differs from positive zero, which is the opposite of what operator== on floats would report.
    bool sameBytes (const ProgramBlock& a, const ProgramBlock& b)
    {
        return std::memcmp (&a, &b, sizeof (ProgramBlock)) == 0;
    }

    // Allocates exactly getSize bytes and lets write fill them, so a write that ran past the
    // computed size would go beyond the vector's storage.
    Bytes writeBlock (int32_t program, int32_t numParameters, int32_t numPrograms, const ProgramBlock& record)
    {
        Bytes block ((size_t) AAXStateBlock::getSize (numParameters, numPrograms));
        AAXStateBlock::write (block.data(), program, numParameters, numPrograms, record);
        return block;
    }

    // A two-parameter, one-program block: header, 64-byte name, two values, 64 reserved bytes.
    Bytes smallBlock (const Bytes& name = field ("Lead", 64))
    {
        // The header is the tag, program 3, two parameters and one program. With the 64-byte name,
        // two values and the reserved tail, the block is 16 + 64 + 8 + 64 = 152 bytes.
        return cat ({ text ("wlzq"), be32 (3), be32 (2), be32 (1), name, beFloat (0.25f), beFloat (0.75f), zeros (64) });
    }
}

//==============================================================================
TEST (AAXStateBlock, RoundTripIsBitExactForEveryFloat)
{
    // Signalling NaN with payload, negative zero, a denormal, infinity, ordinary values.
    const uint32_t patterns[] = { 0x7FA00001, 0x80000000, 0x00000001, 0x7F800000, 0x3F800000, 0xC0490FDB, 0x3EAAAAAB };

    // Value-initialised, so every byte not set below is zero, and the restored record must match
    // it byte for byte.
    ProgramBlock record {};
    for (int j = 0; j < ProgramBlock::numParameterValues; ++j)
    {
        // XOR with j << 8 makes each slot differ from the others that share a pattern. Slot 1 gets
        // 0x80000000 ^ 0x100 = 0x80000100, and slot 7 wraps to pattern 0 and gets 0x7FA00001 ^
        // 0x700 = 0x7FA00701.
        const auto bits = patterns[(size_t) j % std::size (patterns)] ^ (uint32_t) (j << 8);
        std::memcpy (&record.parameterValues[j], &bits, sizeof (bits));
    }
    // A name with two-byte UTF-8 sequences: 12 bytes plus the terminator, well inside the 32-byte
    // name.
    std::strcpy (record.name, "Master \xC3\xA9t\xC3\xA9");

    const auto block = writeBlock (2, 128, 1, record);
    // 656 = 16-byte header + 64-byte name + 4 × 128 values + 64 reserved bytes, which is also 4 ×
    // 1 × (128 + 16) + 80.
    ASSERT_EQ (block.size(), 656u);

    // Prefilled with 0xCD, so sameBytes proves that the read wrote every byte of the record, zeros
    // included, and not only the bytes that differ from zero.
    auto restored = patternedRecord (0xCD);
    int32_t program = -1;
    bool filled = false;
    ASSERT_TRUE (AAXStateBlock::read (block.data(), (int64_t) block.size(), restored, program, filled));
    EXPECT_TRUE (sameBytes (restored, record));
    EXPECT_EQ (program, 2);
    EXPECT_TRUE (filled);
    // Writing the restored record again must give the same 656 bytes, so the round trip is exact
    // in both directions.
    EXPECT_EQ (writeBlock (2, 128, 1, restored), block);
}

TEST (AAXStateBlock, OnlyEntryZeroAndTheFirst128ValuesCarryData)
{
    auto record = patternedRecord (0);
    for (int j = 0; j < ProgramBlock::numParameterValues; ++j)
        record.parameterValues[j] = (float) (j + 1);

    // A record whose name fills all 32 bytes: the slot still ends in zeros.
    std::memset (record.name, 'n', sizeof (record.name));

    const auto block = writeBlock (0, 200, 3, record);
    // 4 × 3 × (200 + 16) + 80 = 2672. Each of the three entries has a 64-byte name and 200 values,
    // and the block also has the 16-byte header and 64 reserved bytes.
    ASSERT_EQ (block.size(), 4u * 3 * (200 + 16) + 80);

    // Used only in the failure message below.
    const auto entrySize = 64 + 4 * 200;
    // The record's 32 name bytes carry no terminator, yet the 64-byte slot is written as those 32
    // bytes followed by 32 zeros.
    const Bytes nameSlot (block.begin() + 16, block.begin() + 16 + 64);
    EXPECT_EQ (nameSlot, cat ({ Bytes (32, 'n'), zeros (32) }));
    // Value 127 of entry 0 holds 128.0 because the record's values are j + 1. It is the last value
    // copied from the record; everything after it is checked to be zero.
    EXPECT_EQ (Bytes (block.begin() + 16 + 64 + 4 * 127, block.begin() + 16 + 64 + 4 * 128), beFloat (128.0f));

    // Values 128 to 199 of entry 0, entries 1 and 2 and the reserved tail are zero.
    for (size_t i = 16 + 64 + 4 * 128; i < block.size(); ++i)
        ASSERT_EQ (block[i], 0) << "byte " << i << " (entry size " << entrySize << ")";

    // Read back: the 32-byte name is cut to 31, the values match.
    auto restored = patternedRecord (0xCD);
    int32_t program = -1;
    bool filled = false;
    ASSERT_TRUE (AAXStateBlock::read (block.data(), (int64_t) block.size(), restored, program, filled));
    // Reading keeps at most 31 name bytes, so the 32-byte name gets its terminator: a 32-byte slot
    // of 'n' comes back as 31 'n'.
    EXPECT_EQ (std::string (restored.name), std::string (31, 'n'));
    EXPECT_EQ (std::memcmp (restored.parameterValues, record.parameterValues, sizeof (record.parameterValues)), 0);

    // A block with fewer values than the record leaves the rest of the record alone.
    const auto small = smallBlock();
    // The record is reset to the pattern, then read from the 152-byte, two-value block.
    restored = patternedRecord (0xCD);
    ASSERT_TRUE (AAXStateBlock::read (small.data(), (int64_t) small.size(), restored, program, filled));
    EXPECT_EQ (restored.parameterValues[0], 0.25f);
    EXPECT_EQ (restored.parameterValues[1], 0.75f);
    const auto untouched = patternedRecord (0xCD);
    // 4 × 126 bytes cover values 2 to 127, which must still hold the 0xCD pattern.
    EXPECT_EQ (std::memcmp (&restored.parameterValues[2], &untouched.parameterValues[2], 4 * 126), 0);
}

TEST (AAXStateBlock, SizeFollowsTheCountsWithoutOverflow)
{
    // Each row gives the two counts and the expected size, where -1 means refused. Negative counts
    // are refused. Eight parameters with no programs give only the header and reserved bytes, 80,
    // while zero parameters still cost a 64-byte name per entry. The int32 maximum of parameters
    // with 1000 programs still fits: 80 + 1000 × 8589934652. Both counts at the maximum need about
    // 1.8e19 bytes, beyond int64, so the result is -1.
    const struct { int64_t numParameters, numPrograms, size; } cases[] =
    {
        { 128, 1,  656 },
        { 8,   0,  80 },
        { 0,   3,  80 + 3 * 64 },
        { 8,   4,  4 * 4 * (8 + 16) + 80 },
        { -1,  1,  -1 },
        { 1,   -1, -1 },
        { std::numeric_limits<int32_t>::max(), 1000,
          80 + 1000 * (64 + 4 * (int64_t) std::numeric_limits<int32_t>::max()) },
        { std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), -1 },
        { std::numeric_limits<int32_t>::max(), std::numeric_limits<int64_t>::max() / 2, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AAXStateBlock::getSize (c.numParameters, c.numPrograms), c.size)
            << c.numParameters << " parameters, " << c.numPrograms << " programs";
}

TEST (AAXStateBlock, MalformedBlocksAreRefusedWithoutReadingOutside)
{
    const auto valid = smallBlock();

    // Copies the valid block with one big-endian 32-bit header field replaced. Offset 8 is the
    // parameter count and offset 12 the program count.
    const auto withHeader = [&valid] (int offset, uint32_t value)
    {
        auto block = valid;
        const auto bytes = be32 (value);
        std::copy (bytes.begin(), bytes.end(), block.begin() + offset);
        return block;
    };

    // The first size bytes of the valid block, in a vector of exactly that size.
    const auto cut = [&valid] (size_t size)   { return Bytes (valid.begin(), valid.begin() + (ptrdiff_t) size); };

    // Twenty 'a', three two-byte UTF-8 sequences and 38 zeros make a 64-byte name slot whose 26
    // text bytes fit under the 31-byte limit.
    const auto twoByteName = cat ({ text (std::string (20, 'a')), Bytes { 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9 }, zeros (38) });

    // expectedName is checked only for reads that are accepted and also report a filled record.
    const struct Case
    {
        const char* name;
        Bytes data;
        bool accepted;
        std::string expectedName;
    } cases[] =
    {
        { "whole block",                    valid,                              true,  "Lead" },
        { "without the reserved tail",      cut (16 + 64 + 8),                  true,  "Lead" },
        { "empty",                          {},                                 false, "" },
        { "cut in the tag",                 cut (3),                            false, "" },
        { "cut in the program",             cut (6),                            false, "" },
        { "cut in the parameter count",     cut (10),                           false, "" },
        { "cut in the program count",       cut (15),                           false, "" },
        { "header only",                    cut (16),                           false, "" },
        { "cut in the name",                cut (16 + 40),                      false, "" },
        { "cut in the last value",          cut (16 + 64 + 7),                  false, "" },
        { "tag reversed",                   cat ({ text ("qzlw"), Bytes (valid.begin() + 4, valid.end()) }), false, "" },
        { "tag in capitals",                cat ({ text ("WLZQ"), Bytes (valid.begin() + 4, valid.end()) }), false, "" },
        { "negative parameter count",       withHeader (8, 0xFFFFFFFF),         false, "" },
        { "negative program count",         withHeader (12, 0x80000000),        false, "" },
        { "huge parameter count",           withHeader (8, 0x7FFFFFFF),         false, "" },
        { "huge program count",             withHeader (12, 0x7FFFFFFF),        false, "" },
        { "counts that overflow 32 bits",   withHeader (8, 0x3FFFFFF0),         false, "" },
        { "no programs, huge parameters",   cat ({ text ("wlzq"), be32 (0), be32 (0x7FFFFFFF), be32 (0) }), true, "" },
        { "name without terminator",        smallBlock (Bytes (64, 'x')),       true,  std::string (31, 'x') },
        { "name of two-byte characters",    smallBlock (twoByteName),           true,  std::string (20, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9" },
        { "long name cut inside a character", smallBlock (cat ({ text (std::string (30, 'a')), Bytes { 0xC3, 0xA9 }, zeros (32) })),
                                            true,  std::string (30, 'a') },
    };

    // The cut cases show that the reserved tail is optional: 88 bytes (header, name, two values)
    // are accepted, 87 are not. With zero programs the 16-byte header alone is accepted even for
    // 0x7FFFFFFF parameters, because no entry has to be present. With one program, 0x3FFFFFF0
    // parameters need 4 × (0x3FFFFFF0 + 16) = 2^32 entry bytes and are refused. In the last case
    // the 31-byte cut falls between 0xC3 and 0xA9; the lone 0xC3 is dropped, leaving 30 'a'.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An empty case passes a null pointer with size 0, which the read must refuse. Any other
        // case gets a heap block of exactly its size.
        const std::unique_ptr<uint8_t[]> data (c.data.empty() ? nullptr : new uint8_t[c.data.size()]);
        if (! c.data.empty())
            std::memcpy (data.get(), c.data.data(), c.data.size());

        const auto before = patternedRecord (0xCD);
        auto record = before;
        // The -7 and the 0xCD record are sentinels: a refused read must leave the record, program
        // and filled exactly as they were.
        int32_t program = -7;
        bool filled = false;

        EXPECT_EQ (AAXStateBlock::read (data.get(), (int64_t) c.data.size(), record, program, filled), c.accepted);

        if (! c.accepted)
        {
            EXPECT_TRUE (sameBytes (record, before));
            EXPECT_EQ (program, -7);
            EXPECT_FALSE (filled);
        }
        else if (filled)
        {
            EXPECT_EQ (std::string (record.name), c.expectedName);
            // 3 is the program stored in smallBlock's header.
            EXPECT_EQ (program, 3);
        }
    }
}

//==============================================================================
namespace
{
    // Fields not compared for a kind stay at their defaults. Offset and size are checked only for
    // raw chunks and bank images, and program only for bank images and AAX blocks.
    struct Expected
    {
        StateRestore::Kind kind;
        int64_t offset = 0;         // of the restore's data within the input
        int64_t size = 0;
        int32_t program = 0;
    };

    using Kind = StateRestore::Kind;

    // The brace order follows the program-image test below: two flags, then the engine's program
    // count and parameter count, here 4 and 8. In these cases, with the first flag set only the
    // AAX block is recognised, and the second flag enables the program image and the wrapped bank.
    AdapterStateReader vst3Reader()     { return { false, true, 4, 8 }; }
    AdapterStateReader aaxReader()      { return { true, false, 4, 8 }; }
    AdapterStateReader otherReader()    { return { false, false, 4, 8 }; }
}

TEST (AdapterStateReader, FindsEachFormInItsOrder)
{
    // 604 bytes, with a leading tag that none of the readers recognises as a form of its own.
    const auto rawChunk = cat ({ text ("CHNK"), Bytes (600, 0x5A) });
    // 112 bytes beginning with the bank tags. With the suffix appended it becomes 120 bytes, whose
    // last four are the suffix tag.
    const auto bankImage = cat ({ text ("CcnK"), be32 (0), text ("FBCh"), zeros (100) });
    const auto withSuffix = cat ({ bankImage, suffix (2) });
    const auto fxck = programImage ("Imported", { 0.5f, 0.25f });
    const auto aaxBlock = smallBlock();

    struct Case
    {
        const char* name;
        AdapterStateReader reader;
        Bytes data;
        Expected expected;
    };

    // The 8 bytes of "VstW" and k, the k = 4 skipped bytes, then 156 bank-header bytes and the
    // 4-byte chunk size, so the chunk starts at 172.
    const int64_t wrappedChunkAt = 8 + 4 + 160;

    // A suffix needs all eight bytes: seven bytes ending in the tag are a raw chunk, while the
    // suffix alone is a bank image of size 0. A wrapped chunk size is cut to the bytes present
    // (100000 becomes 604), and a zero or negative size yields nothing. Unwrapping happens once:
    // with k = 0 the outer chunk at 8 + 160 = 168 comes back raw, 200 bytes long. Once "VstW" is
    // seen, a wrapper that is too short or points outside yields nothing rather than a raw chunk.
    const Case cases[] =
    {
        { "AAX block",                          aaxReader(),    aaxBlock,           { Kind::aaxBlock, 0, 0, 3 } },
        { "AAX takes no VST2 program image",    aaxReader(),    fxck,               { Kind::nothing } },
        { "AAX takes no VST3 image",            aaxReader(),    withSuffix,         { Kind::nothing } },
        { "AAX takes no raw chunk",             aaxReader(),    rawChunk,           { Kind::nothing } },
        { "VST3 takes no AAX block as such",    vst3Reader(),   aaxBlock,           { Kind::rawChunk, 0, (int64_t) aaxBlock.size() } },
        { "program image",                      vst3Reader(),   fxck,               { Kind::programImage } },
        { "program image cut in its name",      vst3Reader(),   Bytes (fxck.begin(), fxck.begin() + 40), { Kind::nothing } },
        { "program image only under VST3",      otherReader(),  fxck,               { Kind::rawChunk, 0, (int64_t) fxck.size() } },
        { "VST3 image",                         vst3Reader(),   withSuffix,         { Kind::bankImage, 0, (int64_t) bankImage.size(), 2 } },
        { "VST3 image under another wrapper",   otherReader(),  withSuffix,         { Kind::bankImage, 0, (int64_t) bankImage.size(), 2 } },
        { "suffix alone",                       vst3Reader(),   suffix (1),         { Kind::bankImage, 0, 0, 1 } },
        { "negative program in the suffix",     vst3Reader(),   cat ({ bankImage, suffix (-1) }), { Kind::bankImage, 0, (int64_t) bankImage.size(), -1 } },
        { "seven bytes ending in the tag",      vst3Reader(),   text ("abcQZLW"),   { Kind::rawChunk, 0, 7 } },
        { "raw chunk",                          vst3Reader(),   rawChunk,           { Kind::rawChunk, 0, (int64_t) rawChunk.size() } },
        { "one byte",                           vst3Reader(),   Bytes { 0x42 },     { Kind::rawChunk, 0, 1 } },
        { "empty",                              vst3Reader(),   {},                 { Kind::nothing } },

        { "wrapped raw chunk",                  vst3Reader(),   wrappedBank (4, 600, rawChunk),
                                                                { Kind::rawChunk, wrappedChunkAt, 600 } },
        { "wrapped chunk cut to the data",      vst3Reader(),   wrappedBank (4, 100000, rawChunk),
                                                                { Kind::rawChunk, wrappedChunkAt, (int64_t) rawChunk.size() } },
        { "wrapped chunk shorter than the data", vst3Reader(),  wrappedBank (4, 10, rawChunk),
                                                                { Kind::rawChunk, wrappedChunkAt, 10 } },
        { "wrapped VST3 image",                 vst3Reader(),   wrappedBank (4, (int32_t) withSuffix.size(), withSuffix),
                                                                { Kind::bankImage, wrappedChunkAt, (int64_t) bankImage.size(), 2 } },
        { "wrapped program image",              vst3Reader(),   wrappedBank (4, (int32_t) fxck.size(), fxck), { Kind::programImage } },
        { "wrapped wrapped bank: unwrapped once", vst3Reader(), wrappedBank (0, 200, wrappedBank (0, 8, rawChunk)),
                                                                { Kind::rawChunk, 8 + 160, 200 } },
        { "wrapped bank only under VST3",       otherReader(),  wrappedBank (4, 600, rawChunk),
                                                                { Kind::rawChunk, 0, (int64_t) wrappedBank (4, 600, rawChunk).size() } },
        { "wrapped empty chunk",                vst3Reader(),   wrappedBank (4, 0, rawChunk), { Kind::nothing } },
        { "wrapped negative chunk size",        vst3Reader(),   wrappedBank (4, -5, rawChunk), { Kind::nothing } },
        { "wrapper offset past the end",        vst3Reader(),   cat ({ text ("VstW"), be32 (1000), zeros (300) }), { Kind::nothing } },
        { "wrapper offset leaves no chunk size", vst3Reader(),  cat ({ text ("VstW"), be32 (0), zeros (159) }), { Kind::nothing } },
        { "negative wrapper offset",            vst3Reader(),   cat ({ text ("VstW"), be32 ((uint32_t) -100), zeros (300) }), { Kind::nothing } },
        { "wrapper offset that overflows",      vst3Reader(),   cat ({ text ("VstW"), be32 (0x7FFFFFFF), zeros (300) }), { Kind::nothing } },
        { "most negative wrapper offset",       vst3Reader(),   cat ({ text ("VstW"), be32 (0x80000000), zeros (300) }), { Kind::nothing } },
        { "wrapper cut in its offset",          vst3Reader(),   cat ({ text ("VstW"), zeros (2) }), { Kind::nothing } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::unique_ptr<uint8_t[]> data (c.data.empty() ? nullptr : new uint8_t[c.data.size()]);
        if (! c.data.empty())
            std::memcpy (data.get(), c.data.data(), c.data.size());

        auto record = patternedRecord (0xCD);
        // The record starts as the 0xCD pattern, so the checks below can tell whether this read
        // filled it.
        const auto restore = c.reader.read (data.get(), (int64_t) c.data.size(), record);

        ASSERT_EQ ((int) restore.kind, (int) c.expected.kind);

        if (c.expected.kind == Kind::rawChunk || c.expected.kind == Kind::bankImage)
        {
            // The offset of the returned pointer inside the input block, which shows that the
            // result points into the input itself.
            EXPECT_EQ (static_cast<const uint8_t*> (restore.data) - data.get(), c.expected.offset);
            EXPECT_EQ (restore.size, c.expected.size);
        }

        if (c.expected.kind == Kind::bankImage || c.expected.kind == Kind::aaxBlock)
            EXPECT_EQ (restore.program, c.expected.program);

        // Only AAX blocks and program images fill the record. For every other kind, the 0xCD
        // record must come back unchanged.
        const auto fillsRecord = c.expected.kind == Kind::aaxBlock || c.expected.kind == Kind::programImage;
        EXPECT_EQ (restore.programBlockFilled, fillsRecord);
        EXPECT_EQ (sameBytes (record, patternedRecord (0xCD)), ! fillsRecord);
    }
}

TEST (AdapterStateReader, ProgramImageFillsTheOneRecordFromWhatTheDataHolds)
{
    std::vector<float> values128;
    for (int j = 0; j < 128; ++j)
        values128.push_back ((float) j / 128.0f);

    struct Case
    {
        const char* name;
        int numPrograms, numParameters;
        Bytes data;
        std::string expectedName;
        int valuesTaken;
    };

    const auto values127 = std::vector<float> (values128.begin(), values128.end() - 1);
    // The 128 values twice, 256 in all, under one name, so the image holds more values than the
    // record can take.
    const auto twoPrograms = [&]
    {
        auto values = values128;
        values.insert (values.end(), values128.begin(), values128.end());
        return programImage ("Two", values);
    }();

    // valuesTaken is the smallest of the image's value count, the engine's parameter count and the
    // record's 128 slots. "Three" stops at 3 parameters. "Big" stops at the 128 values present
    // although the engine has 300. "Two" stops at 128 of its 256 values. "Half" stops at its one
    // declared value, despite the two stray bytes after it.
    const Case cases[] =
    {
        { "128 values for 128 parameters",      1, 128, programImage ("Full", values128),           "Full", 128 },
        { "one value short",                    1, 128, programImage ("Short", values127),          "Short", 127 },
        { "a value cut in half",                1, 128, cat ({ programImage ("Half", { 0.5f }), Bytes { 0x3F, 0x00 } }), "Half", 1 },
        { "fewer engine parameters",            4, 3,   programImage ("Three", values128),          "Three", 3 },
        { "values of a second program skipped", 2, 128, twoPrograms,                                "Two", 128 },
        { "more parameters than the record",    1, 300, programImage ("Big", values128),            "Big", 128 },
        { "no values",                          1, 8,   programImage ("Empty", {}),                 "Empty", 0 },
        { "name filling its 28 bytes",          1, 8,   programImage (std::string (28, 'N'), { 0.5f }), std::string (28, 'N'), 1 },
        { "engine without programs",            0, 8,   programImage ("Ignored", { 0.5f }),         "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::unique_ptr<uint8_t[]> data (new uint8_t[c.data.size()]);
        std::memcpy (data.get(), c.data.data(), c.data.size());

        const auto before = patternedRecord (0xCD);
        auto record = before;
        // A reader with the VST3 forms enabled and this case's program and parameter counts.
        const AdapterStateReader reader { false, true, c.numPrograms, c.numParameters };
        const auto restore = reader.read (data.get(), (int64_t) c.data.size(), record);

        ASSERT_EQ ((int) restore.kind, (int) Kind::programImage);
        // The kind is programImage even when the engine has no programs, but only an engine with
        // programs gets the record filled.
        EXPECT_EQ (restore.programBlockFilled, c.numPrograms > 0);

        if (c.numPrograms <= 0)
        {
            EXPECT_TRUE (sameBytes (record, before));
            continue;
        }

        EXPECT_EQ (std::string (record.name), c.expectedName);

        for (int j = 0; j < ProgramBlock::numParameterValues; ++j)
        {
            if (j < c.valuesTaken)
                ASSERT_EQ (record.parameterValues[j], j == 0 && c.valuesTaken == 1 ? 0.5f : values128[(size_t) j]) << j;
            else
                ASSERT_EQ (std::memcmp (&record.parameterValues[j], &before.parameterValues[j], 4), 0) << j;
        }
    }
}
