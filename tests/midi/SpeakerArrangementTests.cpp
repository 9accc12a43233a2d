/*
 * Tests the two-way mapping between VST2 speaker arrangement type numbers and JUCE channel sets,
 * the per-channel speaker type mapping, the raw arrangement record built by
 * makeSpeakerArrangement, and how pin labels are read. The helpers let cases be written as plain
 * integer lists: setOf builds a set from channel type numbers, typesOf reads the numbers back, and
 * readInt32 pulls fields out of the record by byte offset. Each test walks a table of cases, so a
 * failing case is named in the message.
 */
#include <vst2host/SpeakerArrangements.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace SpeakerArrangementMapping;
using ChannelSet = juce::AudioChannelSet;

namespace
{
// Adds each number as a channel type; the set keeps no order of its own, so { 4, 3, 2, 1 } and {
// 1, 2, 3, 4 } give equal sets, which the "order does not matter" case relies on.
ChannelSet setOf (std::vector<int> channelTypes)
{
    ChannelSet set;

    for (auto t : channelTypes)
        set.addChannel (static_cast<ChannelSet::ChannelType> (t));

    return set;
}

// The types come back in ascending order, so expected lists in the cases must be written sorted.
std::vector<int> typesOf (const ChannelSet& set)
{
    std::vector<int> result;

    for (auto t : set.getChannelTypes())
        result.push_back ((int) t);

    return result;
}

int32_t readInt32 (const uint8_t* bytes, size_t offset)
{
    int32_t v;
    // memcpy reads the field from any offset without needing int32 alignment and without aliasing
    // the byte buffer as an int.
    std::memcpy (&v, bytes + offset, sizeof (v));
    return v;
}
} // namespace

//==============================================================================
TEST (ArrangementTypeToChannelSet, ConvertsThroughTheDirectTableThenTheFallbackTable)
{
    // fallback is the channel count for unknown types; type -1 gives an empty set even with a
    // fallback of 4.
    struct Case { int32_t type; int fallback; std::vector<int> expected; };

    const Case cases[] =
    {
        { -1, 4, {} },                                                   // disabled
        { 0,  0, { 3 } },                                                // mono
        { 11, 0, { 1, 2, 5, 6 } },                                       // quadraphonic
        { 20, 0, { 1, 2, 3, 5, 6, 7, 8 } },                              // direct 7.0 SDDS wins over its table row
        { 21, 0, { 1, 2, 3, 10, 11, 20, 21 } },                          // direct 7.0
        { 2,  0, { 5, 6 } },                                             // table only
        { 25, 4, { 1, 2, 3, 5, 6, 9, 20, 21 } },
        { 28, 0, { 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 18, 19 } },         // the longest row
    };

    for (const auto& c : cases)
        EXPECT_EQ (typesOf (arrangementTypeToChannelSet (c.type, c.fallback)), c.expected) << "type " << c.type;
}

// Any type outside the tables, negative ones other than -1 included, gives that many discrete
// channels, and a fallback of zero or below gives a disabled set.
TEST (ArrangementTypeToChannelSet, UnknownTypesGiveDiscreteChannels)
{
    EXPECT_EQ (arrangementTypeToChannelSet (99, 4), ChannelSet::discreteChannels (4));
    EXPECT_EQ (arrangementTypeToChannelSet (-2, 3), ChannelSet::discreteChannels (3));
    EXPECT_TRUE (arrangementTypeToChannelSet (99, 0).isDisabled());
    EXPECT_TRUE (arrangementTypeToChannelSet (99, -3).isDisabled());
}

TEST (ChannelSetToArrangementType, FindsTheTypeOrAnswersUserDefined)
{
    // -1 answers an empty set and -2 any set with no matching row; a 7.0 set reaches 21 through
    // either the table or the direct form.
    struct Case { const char* what; ChannelSet set; int32_t expected; };

    const Case cases[] =
    {
        { "empty",                  ChannelSet::disabled(),                          -1 },
        { "mono",                   ChannelSet::mono(),                               0 },
        { "stereo",                 ChannelSet::stereo(),                             1 },
        { "5.1",                    ChannelSet::create5point1(),                     15 },
        { "7.0 through the table",  setOf ({ 1, 2, 3, 5, 6, 20, 21 }),               21 },
        { "7.0 direct",             setOf ({ 1, 2, 3, 10, 11, 20, 21 }),             21 },
        { "surround pair",          setOf ({ 5, 6 }),                                 2 },
        { "L R C LFE",              setOf ({ 1, 2, 3, 4 }),                           8 },
        { "order does not matter",  setOf ({ 4, 3, 2, 1 }),                           8 },
        { "twelve channels",        setOf ({ 19, 18, 16, 15, 14, 13, 6, 5, 4, 3, 2, 1 }), 28 },
        { "type 24's own set",      arrangementTypeToChannelSet (24, 0),             -2 },
        { "three discrete",         ChannelSet::discreteChannels (3),                -2 },
        { "side pair alone",        setOf ({ 10, 11 }),                              -2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (channelSetToArrangementType (c.set), c.expected) << c.what;
}

TEST (ChannelSetToArrangementType, EveryTypeSurvivesARoundTripExceptTheUnmatchableRows)
{
    // Converts each known type to its set and back; types 24 and 26 come back as -2 because no row
    // matches their own sets.
    for (int32_t type = 0; type <= 28; ++type)
    {
        const auto expected = (type == 24 || type == 26) ? -2 : type;
        EXPECT_EQ (channelSetToArrangementType (arrangementTypeToChannelSet (type, 0)), expected) << "type " << type;
    }
}

TEST (ChannelTypeToSpeakerType, MapsNamedChannelsAndAnswersZeroForTheRest)
{
    // Rear surrounds (20, 21) map to speaker types 10 and 11, side surrounds (10, 11) map to 0, as
    // do undefined and discrete channels.
    const std::pair<int, int32_t> cases[] =
    {
        { 1, 1 }, { 2, 2 }, { 9, 9 }, { 12, 12 }, { 19, 19 },
        { 20, 10 }, { 21, 11 },                             // rear surrounds take the side numbers
        { 10, 0 }, { 11, 0 },                               // side surrounds have none
        { 0, 0 }, { 22, 0 }, { ChannelSet::discreteChannel0, 0 },
    };

    for (auto [channelType, speakerType] : cases)
        EXPECT_EQ (channelTypeToSpeakerType (static_cast<ChannelSet::ChannelType> (channelType)), speakerType)
            << "channel type " << channelType;
}

//==============================================================================
TEST (MakeSpeakerArrangement, WritesTypeCountAndSpeakerTypesInAscendingChannelOrder)
{
    // 7.0 traces the mapping: channel types 1, 2, 3, 10, 11, 20, 21 in ascending order give
    // speakers 1, 2, 3, 0, 0, 10, 11.
    struct Case { const char* what; ChannelSet set; int32_t type; std::vector<int32_t> speakers; };

    const Case cases[] =
    {
        { "5.1",    ChannelSet::create5point1(),          15, { 1, 2, 3, 4, 5, 6 } },
        { "7.0",    ChannelSet::create7point0(),          21, { 1, 2, 3, 0, 0, 10, 11 } },
        { "twelve", arrangementTypeToChannelSet (28, 0),  28, { 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 18, 19 } },
        { "empty",  ChannelSet::disabled(),               -1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto arrangement = makeSpeakerArrangement (c.set);
        ASSERT_NE (arrangement, nullptr);
        EXPECT_EQ (arrangement->type, c.type);
        ASSERT_EQ (arrangement->numChannels, (int32_t) c.speakers.size());

        const auto* speakers = arrangement->speakers;

        for (size_t i = 0; i < c.speakers.size(); ++i)
            EXPECT_EQ (speakers[i].type, c.speakers[i]) << "speaker " << i;
    }
}

TEST (MakeSpeakerArrangement, StereoRecordHasEightSpeakerRoomsAndNoOtherBytesSet)
{
    const auto arrangement = makeSpeakerArrangement (ChannelSet::stereo());
    ASSERT_NE (arrangement, nullptr);

    // 8 header bytes and eight 112-byte speaker records, even for two channels.
    constexpr size_t recordBytes = 8 + 8 * 112;
    // The layout read here is an 8-byte header (type at 0, numChannels at 4) and 112-byte speaker
    // records, each with its type at offset 80 within the record.
    const auto* bytes = reinterpret_cast<const uint8_t*> (arrangement.get());

    EXPECT_EQ (readInt32 (bytes, 0), 1);                    // type: stereo
    EXPECT_EQ (readInt32 (bytes, 4), 2);                    // numChannels
    EXPECT_EQ (readInt32 (bytes, 8 + 80), 1);               // speaker 0 type: left
    EXPECT_EQ (readInt32 (bytes, 8 + 112 + 80), 2);         // speaker 1 type: right

    // Copies the whole record, zeroes the four fields checked above, and expects all zero, so any
    // other byte that was written fails the test.
    std::vector<uint8_t> rest (bytes, bytes + recordBytes);
    for (size_t offset : { 0u, 4u, 8u + 80u, 8u + 112u + 80u })
        std::memset (rest.data() + offset, 0, 4);

    EXPECT_EQ (rest, std::vector<uint8_t> (recordBytes, 0)) << "every byte the host does not write is zero";
}

//==============================================================================
TEST (ReadPinLabel, StopsAtTheFirstZeroOrTheEndOfTheField)
{
    vst2::VstPinProperties pin {};
    // The 13 bytes include the terminator after "stale"; the label must end at the first zero and
    // ignore the bytes after it.
    std::memcpy (pin.label, "Main L\0stale", 13);
    EXPECT_EQ (readPinLabel (pin), "Main L");

    // A full field without a zero: the flags right behind it must not leak in.
    std::memset (pin.label, 'x', sizeof (pin.label));
    // Makes the flags nonzero so that reading past the 64-byte label would add characters to the
    // result.
    pin.flags = 0x41414141;
    EXPECT_EQ (readPinLabel (pin), juce::String::repeatedString ("x", 64));

    // Bytes above 0x7F are Latin-1 characters, not UTF-8.
    const char latin1[] = { 'S', (char) 0xe9, 'q', (char) 0xb2, 0 };
    std::memcpy (pin.label, latin1, sizeof (latin1));
    // Each byte becomes the code point of the same value, so 0xE9 is expected as the UTF-8 pair C3
    // A9.
    EXPECT_EQ (readPinLabel (pin), juce::String (juce::CharPointer_UTF8 ("S\xc3\xa9q\xc2\xb2")));
}
