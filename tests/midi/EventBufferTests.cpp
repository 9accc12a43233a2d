/*
 * Tests for VstEventBuffer, which keeps a VstEvents list of preallocated slots for passing MIDI to
 * an effect, and for its static copyEventsToMidiBuffer, which turns an effect's event list into a
 * juce::MidiBuffer. Capacity tests check growth in steps of 32 and that existing slots survive
 * growth. Event tests check that a message's length alone picks a MIDI or a sysex record, and that
 * a slot changes kind across clear() while sysex dumps are copied and freed. Copy tests hand over
 * lists built as an effect would, including null and unreadable entries.
 */
#include <vst2host/VstEventBuffer.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The events member is declared as a short array, so indexing from its first element reaches slots
// beyond that size; i must be below the capacity.
vst2::VstEvent* slotAt (const VstEventBuffer& buffer, int i)
{
    return (&buffer.getEvents()->events[0])[i];
}

// Reinterprets the slot without checking its type; the caller must know it holds a MIDI record.
const vst2::VstMidiEvent& midiAt (const VstEventBuffer& buffer, int i)
{
    return *reinterpret_cast<const vst2::VstMidiEvent*> (slotAt (buffer, i));
}

// Reinterprets the slot without checking its type; the caller must know it holds a sysex record.
const vst2::VstMidiSysexEvent& sysexAt (const VstEventBuffer& buffer, int i)
{
    return *reinterpret_cast<const vst2::VstMidiSysexEvent*> (slotAt (buffer, i));
}

void add (VstEventBuffer& buffer, const Bytes& bytes, int deltaFrames)
{
    buffer.addEvent (bytes.data(), (int) bytes.size(), deltaFrames);
}

// One decoded message: its sample position and raw bytes.
struct DecodedEvent
{
    int samplePosition;
    Bytes bytes;

    bool operator== (const DecodedEvent& other) const { return samplePosition == other.samplePosition && bytes == other.bytes; }
};

// Lets gtest print mismatched events as position plus hex bytes.
std::ostream& operator<< (std::ostream& os, const DecodedEvent& e)
{
    os << "@" << e.samplePosition << ":";
    for (auto b : e.bytes)
        os << " " << std::hex << (int) b << std::dec;
    return os;
}

// Flattens a MidiBuffer into position and bytes, in the buffer's own order.
std::vector<DecodedEvent> decode (const juce::MidiBuffer& buffer)
{
    std::vector<DecodedEvent> result;

    for (const auto metadata : buffer)
        result.push_back ({ metadata.samplePosition, Bytes (metadata.data, metadata.data + metadata.numBytes) });

    return result;
}
} // namespace

//==============================================================================
TEST (VstEventBufferCapacity, GrowsToTheNextMultipleOf32AboveTheRequest)
{
    struct Case { std::vector<int> requests; int expectedCapacity; };

    // Capacity is the smallest multiple of 32 strictly above the request, so 31 gives 32, 32 gives
    // 64 and 256 gives 288. A later smaller request leaves the capacity as it is, and 0 allocates
    // nothing, leaving getEvents null.
    const Case cases[] =
    {
        { { 1 },          32 },
        { { 31 },         32 },
        { { 32 },         64 },
        { { 256 },        288 },
        { { 256, 200 },   288 },     // never shrinks
        { { 1, 40 },      64 },
        { { 0 },          0 },       // nothing asked, nothing made
    };

    for (const auto& c : cases)
    {
        VstEventBuffer buffer;

        for (auto n : c.requests)
            buffer.reserveEvents (n);

        SCOPED_TRACE (::testing::PrintToString (c.requests));
        EXPECT_EQ (buffer.getCapacity(), c.expectedCapacity);
        EXPECT_EQ (buffer.getNumEvents(), 0);
        EXPECT_EQ (buffer.getEvents() != nullptr, c.expectedCapacity > 0);

        if (buffer.getEvents() != nullptr)
        {
            EXPECT_EQ (buffer.getEvents()->numEvents, 0);
        }
    }
}

TEST (VstEventBufferCapacity, GrowingKeepsExistingSlotsAndMakesFreshMidiRecords)
{
    VstEventBuffer buffer;
    buffer.reserveEvents (1);
    add (buffer, { 0x90, 0x3c, 0x64 }, 7);
    // The slot pointer is kept so the next check can show that growing keeps the same record, not
    // a copy.
    auto* firstSlot = slotAt (buffer, 0);

    buffer.reserveEvents (40);

    ASSERT_EQ (buffer.getCapacity(), 64);
    EXPECT_EQ (slotAt (buffer, 0), firstSlot);
    EXPECT_EQ (midiAt (buffer, 0).deltaFrames, 7);
    EXPECT_EQ (buffer.getEvents()->numEvents, 1);

    // A fresh slot is a zero-filled 48-byte record set up as a MIDI event.
    for (int i = 1; i < 64; ++i)
    {
        const auto* raw = reinterpret_cast<const uint8_t*> (slotAt (buffer, i));
        // An unused slot is expected to have the MIDI type, byteSize 32 and zero everywhere else,
        // compared over the full 48 bytes of a sysex record.
        const vst2::VstMidiSysexEvent expected { vst2::kVstMidiType, 32, 0, 0, 0, 0, 0, nullptr, 0 };
        ASSERT_EQ (std::memcmp (raw, &expected, sizeof (expected)), 0) << "slot " << i;
    }
}

TEST (VstEventBufferCapacity, AddingPastTheCapacityGrowsTheList)
{
    VstEventBuffer buffer;

    // The 33rd add exceeds 32 slots, so capacity grows to 64, the next multiple of 32 above 33.
    for (int i = 0; i < 33; ++i)
        add (buffer, { 0x90, (uint8_t) i, 0x40 }, i);

    ASSERT_EQ (buffer.getCapacity(), 64);
    ASSERT_EQ (buffer.getEvents()->numEvents, 33);

    for (int i = 0; i < 33; ++i)
    {
        EXPECT_EQ (midiAt (buffer, i).midiData[1], i);
        EXPECT_EQ (midiAt (buffer, i).deltaFrames, i);
    }
}

//==============================================================================
TEST (VstEventBufferEvents, LengthAloneChoosesTheEventKind)
{
    struct Case { Bytes bytes; int32_t expectedType; };

    // Up to four bytes fit a MIDI record, and five or more always make a sysex record, whatever
    // the status byte.
    const Case cases[] =
    {
        { { 0x90, 0x3c, 0x64 },                    vst2::kVstMidiType },
        { { 0xf0, 0x7e, 0x7f, 0xf7 },              vst2::kVstMidiType },    // a short sysex still fits a MIDI event
        { { 0x90, 0x3c, 0x64, 0x90, 0x3e },        vst2::kVstSysExType },   // five bytes, whatever the status
        { { 0xf0, 0x43, 0x10, 0x4c, 0x00, 0xf7 },  vst2::kVstSysExType },
    };

    for (const auto& c : cases)
    {
        VstEventBuffer buffer;
        add (buffer, c.bytes, 3);
        EXPECT_EQ (slotAt (buffer, 0)->type, c.expectedType) << c.bytes.size() << " bytes";
    }
}

TEST (VstEventBufferEvents, SysexSlotTurnsBackIntoAMidiEventNextBlock)
{
    VstEventBuffer buffer;
    const Bytes sysex { 0xf0, 0x43, 0x10, 0x4c, 0x00, 0xf7 };
    add (buffer, sysex, 10);

    const auto& s = sysexAt (buffer, 0);
    EXPECT_EQ (s.type, vst2::kVstSysExType);
    EXPECT_EQ (s.byteSize, 48);
    EXPECT_EQ (s.deltaFrames, 10);
    EXPECT_EQ (s.flags, 0);
    EXPECT_EQ (s.dumpBytes, 6);
    EXPECT_EQ (s.resvd1, 0);
    EXPECT_EQ (s.resvd2, 0);
    ASSERT_NE (s.sysexDump, nullptr);
    // The dump must be a separate allocation owned by the buffer, not the caller's vector.
    EXPECT_NE ((const void*) s.sysexDump, (const void*) sysex.data());   // a copy of its own
    EXPECT_EQ (Bytes (s.sysexDump, s.sysexDump + 6), sysex);

    // Next block: the same slot carries a note; the dump is freed (the leak check sees it).
    buffer.clear();
    EXPECT_EQ (buffer.getEvents()->numEvents, 0);
    add (buffer, { 0x90, 0x3c, 0x64 }, 4);

    const auto& m = midiAt (buffer, 0);
    const vst2::VstMidiEvent expected { vst2::kVstMidiType, 32, 4, 0, 0, 0, { 0x90, 0x3c, 0x64, 0x00 }, 0, 0, 0, 0 };
    // The byte compare over the whole MIDI record would catch any sysex fields left in the reused
    // slot.
    EXPECT_EQ (std::memcmp (&m, &expected, sizeof (expected)), 0);
    EXPECT_EQ (buffer.getEvents()->numEvents, 1);
}

TEST (VstEventBufferEvents, SysexReplacingSysexKeepsOnlyTheNewDump)
{
    VstEventBuffer buffer;
    add (buffer, { 0xf0, 1, 2, 3, 4, 5, 6, 7, 0xf7 }, 0);
    buffer.clear();
    add (buffer, { 0xf0, 9, 8, 7, 0xf7 }, 2);

    const auto& s = sysexAt (buffer, 0);
    EXPECT_EQ (s.dumpBytes, 5);
    // Only the second dump's five bytes remain; none of the earlier nine-byte dump is left.
    EXPECT_EQ (Bytes (s.sysexDump, s.sysexDump + 5), (Bytes { 0xf0, 9, 8, 7, 0xf7 }));
}

TEST (VstEventBufferEvents, ShortMessageKeepsTheSlotsLaterDataBytes)
{
    VstEventBuffer buffer;
    add (buffer, { 0x90, 0x3c, 0x64 }, 0);
    buffer.clear();
    add (buffer, { 0xc0, 0x05 }, 0);

    const auto& m = midiAt (buffer, 0);
    EXPECT_EQ (m.midiData[0], 0xc0);
    EXPECT_EQ (m.midiData[1], 0x05);
    // A two-byte program change writes only two bytes, so the earlier note's 0x64 stays in
    // midiData[2].
    EXPECT_EQ (m.midiData[2], 0x64);
}

TEST (VstEventBufferEvents, NegativeDeltaFramesBecomeZero)
{
    // The same clamp of -5 to 0 holds for both a three-byte MIDI event and a six-byte sysex.
    for (const auto& bytes : { Bytes { 0x80, 0x3c, 0x00 }, Bytes { 0xf0, 1, 2, 3, 4, 0xf7 } })
    {
        VstEventBuffer buffer;
        add (buffer, bytes, -5);
        EXPECT_EQ (slotAt (buffer, 0)->deltaFrames, 0) << bytes.size() << " bytes";
    }
}

TEST (VstEventBufferEvents, ReleaseFreesEverythingAndTheBufferStaysUsable)
{
    VstEventBuffer buffer;
    add (buffer, { 0xf0, 1, 2, 3, 4, 0xf7 }, 0);
    add (buffer, { 0x90, 0x3c, 0x64 }, 1);

    // releaseEvents frees the list and every dump and resets the capacity. Calling it again, or
    // clearing with no list, does nothing harmful.
    buffer.releaseEvents();
    EXPECT_EQ (buffer.getEvents(), nullptr);
    EXPECT_EQ (buffer.getCapacity(), 0);
    EXPECT_EQ (buffer.getNumEvents(), 0);

    buffer.releaseEvents();     // twice is harmless
    buffer.clear();             // so is clearing with no list

    add (buffer, { 0xf0, 5, 6, 7, 8, 0xf7 }, 0);    // still owned at destruction
    // Adding after a release allocates again from scratch, giving 32 slots for one event.
    EXPECT_EQ (buffer.getCapacity(), 32);
    EXPECT_EQ (buffer.getNumEvents(), 1);
}

//==============================================================================
namespace
{
/** A list as an effect would send it, with room for a few events. */
struct EffectEventList
{
    // Storage is counted in pointer-sized words, with one extra word, so the event pointers are
    // aligned. It holds pointers only; the events stay owned by the caller.
    explicit EffectEventList (std::vector<vst2::VstEvent*> list)
        : storage (vst2::vstEventsSizeFor ((int) list.size()) / sizeof (void*) + 1)
    {
        auto* events = get();
        events->numEvents = (int32_t) list.size();

        for (size_t i = 0; i < list.size(); ++i)
            (&events->events[0])[i] = list[i];
    }

    vst2::VstEvents* get() { return reinterpret_cast<vst2::VstEvents*> (storage.data()); }

    std::vector<void*> storage;
};

vst2::VstMidiEvent midiEvent (int32_t deltaFrames, std::array<uint8_t, 4> data)
{
    vst2::VstMidiEvent e {};
    e.type = vst2::kVstMidiType;
    e.byteSize = 32;
    e.deltaFrames = deltaFrames;
    std::copy (data.begin(), data.end(), e.midiData);
    return e;
}

// The dump pointer and dumpBytes are taken as given, so tests can build unusable sysex records.
vst2::VstMidiSysexEvent sysexEvent (int32_t deltaFrames, char* dump, int32_t dumpBytes)
{
    vst2::VstMidiSysexEvent e {};
    e.type = vst2::kVstSysExType;
    e.byteSize = 48;
    e.deltaFrames = deltaFrames;
    e.dumpBytes = dumpBytes;
    e.sysexDump = dump;
    return e;
}

template <typename Record>
vst2::VstEvent* asEvent (Record& r) { return reinterpret_cast<vst2::VstEvent*> (&r); }
} // namespace

TEST (CopyEventsToMidiBuffer, AddsMidiAndSysexAndSkipsWhatItCannotRead)
{
    char dump[] = { (char) 0xf0, 0x41, 0x10, 0x42, 0x12, (char) 0xf7 };

    auto note        = midiEvent (0, { 0x90, 0x3c, 0x64, 0x00 });
    auto program     = midiEvent (2, { 0xc0, 0x05, 0x7f, 0x7f });          // two bytes by its status
    auto unknown     = midiEvent (3, { 0x90, 0x01, 0x01, 0x00 });
    unknown.type     = 3;
    auto sysex       = sysexEvent (4, dump, (int32_t) sizeof (dump));
    auto nullDump    = sysexEvent (5, nullptr, 6);
    auto emptyDump   = sysexEvent (6, dump, 0);
    auto negativeDump = sysexEvent (7, dump, -1);
    auto noStatus    = midiEvent (8, { 0x00, 0x00, 0x00, 0x00 });

    // Of these nine entries only three are expected out: the note, the program change cut to two
    // bytes by its status, and the valid sysex. The null entry, the type-3 event, the null,
    // zero-length and negative dumps, and the event with status 0 are all skipped.
    EffectEventList list ({ asEvent (note), nullptr, asEvent (program), asEvent (unknown), asEvent (sysex),
                            asEvent (nullDump), asEvent (emptyDump), asEvent (negativeDump), asEvent (noStatus) });

    juce::MidiBuffer dest;
    VstEventBuffer::copyEventsToMidiBuffer (list.get(), dest);

    const std::vector<DecodedEvent> expected
    {
        { 0, { 0x90, 0x3c, 0x64 } },
        { 2, { 0xc0, 0x05 } },
        { 4, { 0xf0, 0x41, 0x10, 0x42, 0x12, 0xf7 } },
    };
    EXPECT_EQ (decode (dest), expected);
}

TEST (CopyEventsToMidiBuffer, NullOrEmptyListAddsNothing)
{
    juce::MidiBuffer dest;
    // A null list and a list of zero events must both leave the destination untouched.
    VstEventBuffer::copyEventsToMidiBuffer (nullptr, dest);

    EffectEventList empty ({});
    VstEventBuffer::copyEventsToMidiBuffer (empty.get(), dest);

    EXPECT_TRUE (dest.isEmpty());
}

TEST (CopyEventsToMidiBuffer, EventsBuiltByTheBufferComeBackUnchanged)
{
    juce::MidiBuffer source;
    source.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    source.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 5);
    const juce::uint8 sysexBody[] = { 0x7e, 0x7f, 0x06, 0x01 };
    source.addEvent (juce::MidiMessage::createSysExMessage (sysexBody, (int) sizeof (sysexBody)), 9);
    source.addEvent (juce::MidiMessage::channelPressureChange (3, 40), 9);

    VstEventBuffer buffer;
    // Reserving one slot forces the adds below to grow the list. The sysex goes into a sysex
    // record, and every message must survive the round trip with its position.
    buffer.reserveEvents (1);

    for (const auto m : source)
        buffer.addEvent (m.data, m.numBytes, m.samplePosition);

    juce::MidiBuffer dest;
    VstEventBuffer::copyEventsToMidiBuffer (buffer.getEvents(), dest);

    EXPECT_EQ (decode (dest), decode (source));
}
