/*
 * Keeps a growable VstEvents block whose event slots are allocated once and reused, so short MIDI
 * events need no allocation once capacity is reached. reserveEvents grows the pointer array in
 * steps of 32 and gives each new slot room for a sysex event. addEvent fills the next slot either
 * as a short MIDI event or as sysex with its own copied dump. clear resets the count but keeps
 * slots and dumps for reuse, while releaseEvents frees everything. copyEventsToMidiBuffer goes the
 * other way, turning a VstEvents list into a JUCE MidiBuffer.
 */
#include <vst2host/VstEventBuffer.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    constexpr int32_t midiEventSize = (int32_t) sizeof (vst2::VstMidiEvent);
    constexpr int32_t sysexEventSize = (int32_t) sizeof (vst2::VstMidiSysexEvent);
    constexpr int capacityStep = 32;

    // Each slot has room for the larger of the two event kinds.
    constexpr size_t slotSize = sizeof (vst2::VstMidiSysexEvent);

    vst2::VstMidiEvent* asMidi (vst2::VstEvent* e) noexcept            { return reinterpret_cast<vst2::VstMidiEvent*> (e); }
    vst2::VstMidiSysexEvent* asSysex (vst2::VstEvent* e) noexcept      { return reinterpret_cast<vst2::VstMidiSysexEvent*> (e); }

    // A dump belongs to a slot only while the slot is typed sysex; resetting the pointer keeps a
    // later free from releasing it twice.
    void freeDumpIfSysex (vst2::VstEvent* e) noexcept
    {
        if (e->type == vst2::kVstSysExType)
        {
            std::free (asSysex (e)->sysexDump);
            asSysex (e)->sysexDump = nullptr;
        }
    }
}

VstEventBuffer::~VstEventBuffer()
{
    releaseEvents();
}

void VstEventBuffer::reserveEvents (int numEvents)
{
    if (capacity >= numEvents)
        return;

    // Rounds numEvents + 32 down to a multiple of 32, which always leaves room beyond numEvents: 1
    // gives 32, 32 gives 64 and 40 gives 64.
    const auto wanted = ((int64_t) numEvents + capacityStep) & ~(int64_t) (capacityStep - 1);

    // A request past the int32 range leaves capacity unchanged, and addEvent then drops the event.
    if (wanted > std::numeric_limits<int32_t>::max())
        return;

    const auto newCapacity = (int32_t) wanted;
    const auto bytes = vst2::vstEventsSizeFor (newCapacity);

    // The first block is zeroed so numEvents starts at 0; realloc keeps existing slot pointers and
    // the count, and on failure the old block stays in place.
    auto* block = events == nullptr ? std::calloc (1, bytes)
                                    : std::realloc (events, bytes);

    if (block == nullptr)
        return;

    events = static_cast<vst2::VstEvents*> (block);

    for (auto i = capacity; i < newCapacity; ++i)
    {
        auto* record = static_cast<vst2::VstEvent*> (std::calloc (1, slotSize));

        if (record == nullptr)
            break;

        // New slots start as empty MIDI events, so a later addEvent knows no dump needs freeing.
        record->type = vst2::kVstMidiType;
        record->byteSize = midiEventSize;
        slots()[i] = record;
        // capacity grows one slot at a time, so if a slot allocation fails it counts only slots
        // that exist and releaseEvents frees nothing that was never allocated.
        capacity = i + 1;
    }
}

void VstEventBuffer::addEvent (const void* data, int numBytes, int deltaFrames)
{
    reserveEvents (used + 1);

    if (capacity <= used)
        return;     // out of memory: the event is dropped

    auto* slot = slots()[used];
    // Negative offsets are clamped to the start of the block.
    const auto frames = juce::jmax (0, deltaFrames);

    // More than four bytes do not fit midiData, so the event goes out as sysex with a heap copy.
    // The copy is made before the slot's old dump is freed, so a failed allocation drops the event
    // and leaves the slot as it was.
    if (numBytes > 4)
    {
        auto* dump = static_cast<char*> (std::malloc ((size_t) numBytes));

        if (dump == nullptr)
            return;

        std::memcpy (dump, data, (size_t) numBytes);
        freeDumpIfSysex (slot);

        auto* sysex = asSysex (slot);
        sysex->type = vst2::kVstSysExType;
        sysex->byteSize = sysexEventSize;
        sysex->deltaFrames = frames;
        sysex->flags = 0;
        sysex->dumpBytes = numBytes;
        sysex->padding20 = 0;
        sysex->resvd1 = 0;
        sysex->sysexDump = dump;
        sysex->resvd2 = 0;
    }
    else
    {
        auto* midi = asMidi (slot);

        // A slot that held sysex is turned back into a MIDI event, with its dump freed and the
        // MIDI-only fields zeroed; a slot already typed MIDI keeps those fields as they were.
        if (slot->type == vst2::kVstSysExType)
        {
            freeDumpIfSysex (slot);
            midi->type = vst2::kVstMidiType;
            midi->byteSize = midiEventSize;
            midi->noteLength = 0;
            midi->noteOffset = 0;
            midi->detune = 0;
            midi->noteOffVelocity = 0;
        }

        midi->deltaFrames = frames;

        if (numBytes > 0)
            std::memcpy (midi->midiData, data, (size_t) numBytes);
    }

    ++used;
    // numEvents is kept equal to used after each add, so the block is consistent whenever it is
    // handed over.
    events->numEvents = used;
}

// Slots and any sysex dumps stay allocated; a dump is freed only when its slot is refilled or
// released.
void VstEventBuffer::clear() noexcept
{
    used = 0;

    if (events != nullptr)
        events->numEvents = 0;
}

void VstEventBuffer::releaseEvents() noexcept
{
    if (events != nullptr)
    {
        for (auto i = capacity; --i >= 0;)
        {
            freeDumpIfSysex (slots()[i]);
            std::free (slots()[i]);
        }

        std::free (events);
        events = nullptr;
    }

    used = 0;
    capacity = 0;
}

// Null entries and types other than MIDI and sysex are skipped; for a MIDI event the full
// four-byte midiData array is passed on with its deltaFrames.
void VstEventBuffer::copyEventsToMidiBuffer (const vst2::VstEvents* list, juce::MidiBuffer& dest)
{
    if (list == nullptr)
        return;

    auto* const* listed = list->events;

    for (int32_t i = 0; i < list->numEvents; ++i)
    {
        auto* e = listed[i];

        if (e == nullptr)
            continue;

        if (e->type == vst2::kVstMidiType)
        {
            auto* midi = reinterpret_cast<const vst2::VstMidiEvent*> (e);
            dest.addEvent (midi->midiData, (int) sizeof (midi->midiData), midi->deltaFrames);
        }
        else if (e->type == vst2::kVstSysExType)
        {
            auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*> (e);

            // JUCE reads the first byte even of an empty message.
            if (sysex->sysexDump != nullptr && sysex->dumpBytes > 0)
                dest.addEvent (sysex->sysexDump, sysex->dumpBytes, sysex->deltaFrames);
        }
    }
}
