// The controls-state chunk 'elck': its byte format, the parser, and the effect's chunk operations.

#include "EffectTestSupport.h"

#include <AAX_CChunkDataParser.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace aaxhost;
using aaxtest::EffectHost;
using aaxtest::TestEffect;
using Bytes = std::vector<uint8_t>;

namespace
{
    // The only chunk ID the effect's chunk operations accept in these tests; the other code used
    // below, "vLLv", stands for any foreign ID and draws AAX_ERROR_INVALID_CHUNK_ID.
    constexpr AAX_CTypeID elck = AAX_FourCC ("elck");

    /** A chunk record exactly as large as its data, so any read past the data shows under the sanitizer. */
    struct Chunk
    {
        // The storage comes from AAX_PlugInChunkSize, so it holds the header plus exactly the data
        // bytes and nothing more. The ID defaults to elck; passing another lets a test hand the
        // effect a foreign chunk with the same contents.
        explicit Chunk (const Bytes& data, AAX_CTypeID id = elck)
            : storage (AAX_PlugInChunkSize (data.size()))
        {
            // fSize counts only the data after the header. Some tests overwrite it with a negative
            // value afterwards to check that readers refuse sizes they cannot bound.
            record()->fSize = int32_t (data.size());
            record()->fVersion = 3;
            record()->fChunkID = id;
            // With empty data nothing is copied, so data.data() is never handed to memcpy.
            if (! data.empty())
                std::memcpy (storage.data() + offsetof (AAX_SPlugInChunk, fData), data.data(), data.size());
        }

        // A view over the start of storage, valid as long as the Chunk lives and storage is not
        // resized.
        AAX_SPlugInChunk* record()   { return reinterpret_cast<AAX_SPlugInChunk*> (storage.data()); }

        // Reads back as many bytes as the record's current fSize says. After GetChunk it therefore
        // shows whatever size and bytes the writer left there.
        Bytes data()
        {
            const auto* start = storage.data() + offsetof (AAX_SPlugInChunk, fData);
            return Bytes (start, start + record()->fSize);
        }

        // Owns the whole record: header, then data, with no slack after it.
        std::vector<uint8_t> storage;
    };

    // Three records: p1 = float64 0.5, mode = int32 -2, t = string "ab".
    const Bytes threeRecords = {
        0x01, 0x01, 0x01, 0x01,                                         // header
        0x64, 0x5F, 0x70, 0x31, 0x00, 0x00, 0x00, 0x00,                 // "d_p1", NUL, padding
        0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                 // 0.5, big-endian
        0x6C, 0x5F, 0x6D, 0x6F, 0x64, 0x65, 0x00, 0x00,                 // "l_mode", NUL, padding
        0xFF, 0xFF, 0xFF, 0xFE,                                         // -2
        0x72, 0x5F, 0x74, 0x00,                                         // "r_t", NUL
        0x61, 0x62, 0x00, 0x00,                                         // "ab", NUL, padding
    };

    // The output starts at -1, so a call that writes nothing shows up as -1 rather than as a
    // plausible value. The parameter must exist, because parameter() is dereferenced unchecked.
    float valueOf (TestEffect& effect, const char* id)
    {
        float value = -1.0f;
        effect.parameter (id)->ValueAsFloat (&value);
        return value;
    }
}

// The records are laid out as in threeRecords. Each name is a type letter, a separator and the
// name, then a NUL padded to a multiple of 4. Each value is big-endian and padded the same way.
TEST (ChunkParser, WritesAndReadsTheGoldenRecords)
{
    AAX_CChunkDataParser parser;
    parser.AddDouble ("p1", 0.5);
    parser.AddInt32 ("mode", -2);
    parser.AddString ("t", AAX_CString ("ab"));
    // Adding up the table: 4 header + 8 name + 8 float64 + 8 name + 4 int32 + 4 name + 4 string =
    // 40.
    ASSERT_EQ (parser.GetChunkSize(), 40);

    // Prefilled with 0xAA, so any byte GetChunkData skipped would make the comparison fail.
    Chunk chunk (Bytes (40, 0xAA));
    EXPECT_EQ (parser.GetChunkData (chunk.record()), AAX_SUCCESS);
    EXPECT_EQ (chunk.data(), threeRecords);

    AAX_CChunkDataParser reader;
    reader.LoadChunk (chunk.record());
    ASSERT_EQ (reader.GetRecords().size(), 3u);
    EXPECT_EQ (reader.GetChunkVersion(), 3);

    double p1 = 0.0;
    int32_t mode = 0;
    AAX_CString t;
    EXPECT_TRUE (reader.FindDouble ("p1", &p1));
    EXPECT_TRUE (reader.FindInt32 ("mode", &mode));
    EXPECT_TRUE (reader.FindString ("t", &t));
    EXPECT_EQ (p1, 0.5);
    EXPECT_EQ (mode, -2);
    EXPECT_STREQ (t.Get(), "ab");

    // A name found with another type is a miss that leaves the output alone.
    EXPECT_FALSE (reader.FindInt32 ("p1", &mode));
    // mode still holds the -2 from the successful FindInt32 above.
    EXPECT_EQ (mode, -2);
}

// Only the first byte of a name picks the type, and the byte after it is dropped whatever it is,
// so "dxg" yields "g". A record with an unknown letter still counts, typed kNone with no value
// bytes, and the next record starts right after its name.
TEST (ChunkParser, TheFirstLetterDecidesTheType)
{
    const Bytes data = {
        0x01, 0x01, 0x01, 0x01,
        'd', 'x', 'g', 0x00, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0,              // "dxg": read as float64 named "g"
        'q', '_', 'h', 0x00,                                            // unknown letter: a record no Find returns
        's', '_', 'i', 0x00, 0xFF, 0xFE, 0x00, 0x00,                    // int16 -2, then padding
    };

    Chunk chunk (data);
    AAX_CChunkDataParser parser;
    parser.LoadChunk (chunk.record());

    ASSERT_EQ (parser.GetRecords().size(), 3u);
    EXPECT_EQ (parser.GetRecords()[1].mType, AAX_CChunkDataParser::kNone);
    EXPECT_EQ (parser.GetRecords()[2].mType, AAX_CChunkDataParser::kInt16);
    // The int16 value is kept as its raw unsigned bits in mValue.
    EXPECT_EQ (parser.GetRecords()[2].mValue, 0xFFFEu);

    double g = 0.0;
    int32_t h = 0;
    EXPECT_TRUE (parser.FindDouble ("g", &g));
    EXPECT_EQ (g, 1.0);
    // "h" is a kNone record, so it matches neither a typed int32 nor a float64 lookup.
    EXPECT_FALSE (parser.FindInt32 ("h", &h));
    EXPECT_FALSE (parser.FindDouble ("h", &g));
}

// Each case is loaded from a Chunk sized exactly to its data, so a read past the end would show
// under the sanitizer. Anything malformed yields no records. "wrong header" shows that a complete
// record after a bad header is dropped too. "good then cut" keeps the complete first int32 record
// and stops at the second one, whose value is cut short.
TEST (ChunkParser, BrokenDataReadsOnlyWhatFits)
{
    // A header, then "d_", then 'n' up to 300 bytes in all, with no NUL anywhere in the name.
    const Bytes longName = [] { Bytes b { 1, 1, 1, 1, 'd', '_' }; b.resize (300, 'n'); return b; }();

    const struct { const char* name; Bytes data; size_t records; } cases[] = {
        { "empty",                {}, 0 },
        { "short header",         { 1, 1, 1 }, 0 },
        { "wrong header",         { 1, 1, 1, 2, 'd', '_', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0 },
        { "header only",          { 1, 1, 1, 1 }, 0 },
        { "name without NUL",     { 1, 1, 1, 1, 'd', '_', 'a', 'b' }, 0 },
        { "value cut short",      { 1, 1, 1, 1, 'd', '_', 'a', 0, 0x3F, 0xF0 }, 0 },
        { "string without NUL",   { 1, 1, 1, 1, 'r', '_', 'a', 0, 'x', 'y' }, 0 },
        { "name over 255 bytes",  longName, 0 },
        { "good then cut",        { 1, 1, 1, 1, 'l', '_', 'a', 0, 0, 0, 0, 1, 'l', '_', 'b', 0, 0 }, 1 },
    };

    for (const auto& c : cases)
    {
        Chunk chunk (c.data);
        AAX_CChunkDataParser parser;
        parser.LoadChunk (chunk.record());
        EXPECT_EQ (parser.GetRecords().size(), c.records) << c.name;
    }

    // The record has no data bytes at all. With fSize set to -8 the parser must give no records
    // rather than read.
    Chunk negative (Bytes {});
    negative.record()->fSize = -8;
    AAX_CChunkDataParser parser;
    parser.LoadChunk (negative.record());
    EXPECT_TRUE (parser.GetRecords().empty());
}

// The records are n, m, k, n, m at indexes 0 to 4, and each search starts one past the previous
// hit. Tracing: k→2, n from 3→3, m from 4→4, n from 5 wraps→0, k from 1→2, m from 3→4, k from 5
// wraps→2, and z is found nowhere, giving -1.
TEST (ChunkParser, FindResumesAfterTheLastHitAndWraps)
{
    AAX_CChunkDataParser parser;

    for (auto* name : { "n", "m", "k", "n", "m" })
        parser.AddInt32 (name, 0);

    const struct { const char* name; int32_t index; } lookups[] = {
        { "k", 2 }, { "n", 3 }, { "m", 4 }, { "n", 0 }, { "k", 2 }, { "m", 4 }, { "k", 2 }, { "z", -1 } };

    for (const auto& l : lookups)
        EXPECT_EQ (parser.FindName (AAX_CString (l.name)), l.index) << l.name;
}

//==============================================================================
TEST (ControlsChunk, IdsSizesAndTheRecordAnEffectWrites)
{
    // Only "gain" is written. The next test shows that MasterBypassID alone gives a header-only
    // chunk.
    EffectHost fixture (TestEffect::withParameters ({ "MasterBypassID", "gain" }));
    auto& effect = *fixture.effect;

    int32_t count = 0;
    AAX_CTypeID id = 1;
    EXPECT_EQ (effect.GetNumberOfChunks (&count), AAX_SUCCESS);
    EXPECT_EQ (count, 1);
    // Index 1 is past the single chunk, and the out ID is zeroed from its initial 1.
    EXPECT_EQ (effect.GetChunkIDFromIndex (1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ (id, 0u);

    uint32_t size = 7;
    // An unknown ID zeroes the out size from its initial 7.
    EXPECT_EQ (effect.GetChunkSize (AAX_FourCC ("vLLv"), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ (size, 0u);

    Chunk chunk (Bytes (20, 0xAA));
    // GetChunk accepts only the size the effect last reported, so a GetChunk before any
    // GetChunkSize fails even with a correctly sized record.
    EXPECT_EQ (effect.GetChunk (elck, chunk.record()), AAX_ERROR_INCORRECT_CHUNK_SIZE);     // no size asked yet

    EXPECT_EQ (effect.GetChunkSize (elck, &size), AAX_SUCCESS);
    // 20 = 4 header + 8 for "d_gain" with its NUL and padding + 8 for the float64 value.
    ASSERT_EQ (size, 20u);
    EXPECT_EQ (effect.GetChunk (AAX_FourCC ("vLLv"), chunk.record()), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ (effect.GetChunk (elck, chunk.record()), AAX_SUCCESS);

    EXPECT_EQ (uint32_t (chunk.record()->fVersion), 0xFFFFFFFFu);
    EXPECT_STREQ (chunk.record()->fName, "Complete Controls State");
    EXPECT_EQ (chunk.data(), (Bytes {
        0x01, 0x01, 0x01, 0x01,
        0x64, 0x5F, 0x67, 0x61, 0x69, 0x6E, 0x00, 0x00,                 // "d_gain", NUL, padding
        0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }));             // 0.5 widened to float64

    // The parameters gone, the size no longer matches the one the host allocated for.
    effect.Uninitialize();
    // After Uninitialize the computed size no longer equals the 20 reported earlier, so the same
    // record is refused.
    EXPECT_EQ (effect.GetChunk (elck, chunk.record()), AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

TEST (ControlsChunk, WithoutUnfilteredParametersTheChunkIsTheHeader)
{
    // No parameters, and MasterBypassID alone, both give a 4-byte header-only chunk.
    for (const auto& ids : { std::vector<const char*> {}, std::vector<const char*> { "MasterBypassID" } })
    {
        EffectHost fixture (TestEffect::withParameters (ids));
        uint32_t size = 0;
        EXPECT_EQ (fixture.effect->GetChunkSize (elck, &size), AAX_SUCCESS);
        EXPECT_EQ (size, 4u);
    }

    // An effect with no parameters reports any elck chunk as equal, even one holding three
    // records, since only the effect's own parameters are checked.
    EffectHost empty;
    Chunk anything (threeRecords);
    uint8_t equal = 0;
    EXPECT_EQ (empty.effect->CompareChunkWithState (anything.record(), &equal), AAX_SUCCESS);
    EXPECT_EQ (equal, 1);
}

TEST (ControlsChunk, ApplyRequestsTheStoredValuesAndCompareChecksEachParameter)
{
    const Bytes gainQuarter = { 0x01, 0x01, 0x01, 0x01, 'd', '_', 'g', 'a', 'i', 'n', 0, 0, 0x3F, 0xD0, 0, 0, 0, 0, 0, 0 };
    // The same gain value stored as an 'f' (float32) record instead of a float64 one.
    const Bytes gainAsFloat32 = { 0x01, 0x01, 0x01, 0x01, 'f', '_', 'g', 'a', 'i', 'n', 0, 0, 0x3E, 0x80, 0, 0 };

    EffectHost fixture (TestEffect::withParameters ({ "gain", "drive" }));
    auto& effect = *fixture.effect;
    // Starts at 9 so a written 0 or 1 can be told apart from no write.
    uint8_t equal = 9;
    fixture.host.clearCalls();

    // Applied values are requests to the host; a parameter the chunk lacks is left alone.
    Chunk quarter (gainQuarter);
    EXPECT_EQ (effect.CompareChunkWithState (quarter.record(), &equal), AAX_SUCCESS);
    EXPECT_EQ (equal, 0);
    EXPECT_EQ (effect.SetChunk (elck, quarter.record()), AAX_SUCCESS);
    // The request carries 0.25, and gain keeps 0.5 until the host answers. The update below plays
    // that answer.
    EXPECT_EQ (fixture.host.callTexts ("host.automation.5"), (std::vector<std::string> { "host.automation.5(\"gain\", 0.25)" }));
    EXPECT_EQ (valueOf (effect, "gain"), 0.5f);

    effect.UpdateParameterNormalizedValue ("gain", 0.25, AAX_eUpdateSource_Unspecified);
    EXPECT_EQ (valueOf (effect, "gain"), 0.25f);
    EXPECT_EQ (effect.CompareChunkWithState (quarter.record(), &equal), AAX_SUCCESS);
    // Missing parameters count as differences when comparing but are skipped when applying.
    EXPECT_EQ (equal, 0);                                            // drive is missing from it

    // Float parameters are looked up as float64 records only.
    fixture.host.clearCalls();
    Chunk asFloat32 (gainAsFloat32);
    EXPECT_EQ (effect.SetChunk (elck, asFloat32.record()), AAX_SUCCESS);
    // No request at all: the float32 record is not seen as a value for gain.
    EXPECT_TRUE (fixture.host.callTexts ("host.automation.5").empty());
    EXPECT_EQ (effect.SetChunk (AAX_FourCC ("vLLv"), quarter.record()), AAX_ERROR_INVALID_CHUNK_ID);

    // Written by the effect, the chunk compares equal until a value changes.
    uint32_t size = 0;
    // GetChunkSize must come first, or GetChunk refuses the record.
    effect.GetChunkSize (elck, &size);
    Chunk written { Bytes (size) };
    ASSERT_EQ (effect.GetChunk (elck, written.record()), AAX_SUCCESS);

    EXPECT_EQ (effect.CompareChunkWithState (written.record(), &equal), AAX_SUCCESS);
    EXPECT_EQ (equal, 1);

    effect.UpdateParameterNormalizedValue ("drive", 0.75, AAX_eUpdateSource_Unspecified);
    EXPECT_EQ (effect.CompareChunkWithState (written.record(), &equal), AAX_SUCCESS);
    EXPECT_EQ (equal, 0);

    Chunk other (gainQuarter, AAX_FourCC ("vLLv"));
    EXPECT_EQ (effect.CompareChunkWithState (other.record(), &equal), AAX_SUCCESS);
    // A chunk with another ID is still a success and reports equal, even though its gain differs
    // from the current state.
    EXPECT_EQ (equal, 1);
}

TEST (ControlsChunk, TheHostsApplySlotRefusesRecordsItCannotBoundAndNaNsChangeNothing)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    fixture.host.clearCalls();
    // Calls table slot 37 directly, the host-facing apply entry that takes a chunk ID and a
    // record, bypassing the effect's SetChunk wrapper.
    const auto apply = [&] (AAX_CTypeID id, const AAX_SPlugInChunk* record) { return callSlot<int32_t> (fixture.table(), 37, id, record); };

    Chunk negative (Bytes { 0x01, 0x01, 0x01, 0x01 });
    negative.record()->fSize = -8;
    EXPECT_EQ (apply (elck, nullptr), AAX_ERROR_NULL_ARGUMENT);
    // The negative size is refused even though the ID is also wrong, so the size check comes
    // first.
    EXPECT_EQ (apply (AAX_FourCC ("vLLv"), negative.record()), AAX_ERROR_INCORRECT_CHUNK_SIZE);

    // A float64 NaN record is read, but the parameter asks the host for nothing.
    Chunk nanGain (Bytes { 0x01, 0x01, 0x01, 0x01, 'd', '_', 'g', 'a', 'i', 'n', 0, 0, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ (apply (elck, nanGain.record()), AAX_SUCCESS);
    // No call of any kind reaches the host, and gain keeps its 0.5.
    EXPECT_TRUE (fixture.host.callTexts().empty());
    EXPECT_EQ (valueOf (*fixture.effect, "gain"), 0.5f);
}
