#pragma once

#include <vst2host/VstInterface.h>

#include <juce_audio_basics/juce_audio_basics.h>

/** The growable VST2 event list handed to an effect with effProcessEvents.

    Every slot owns one zero-filled 48-byte record (room for either event kind)
    that is reused from block to block, so a block allocates only when it holds
    more events than ever before, and for each sysex dump. Used on the audio
    thread only.
*/
class VstEventBuffer
{
public:
    VstEventBuffer() noexcept = default;
    ~VstEventBuffer();

    /** Makes room for at least numEvents events; capacity grows in steps of 32. */
    void reserveEvents (int numEvents);

    /** Appends one event: more than 4 bytes make a sysex event, otherwise a MIDI event.
        A negative deltaFrames is written as 0.
    */
    void addEvent (const void* data, int numBytes, int deltaFrames);

    /** Empties the list for a new block; slots and their records are kept. */
    void clear() noexcept;

    /** Frees every slot, its dump and the list itself. */
    void releaseEvents() noexcept;

    /** The list to hand to the effect; null until the first reservation. */
    vst2::VstEvents* getEvents() const noexcept     { return events; }
    int getNumEvents() const noexcept               { return used; }
    int getCapacity() const noexcept                { return capacity; }

    /** Adds the events of a list that an effect sent to dest. Null events,
        unknown types and sysex events without bytes are skipped.
    */
    static void copyEventsToMidiBuffer (const vst2::VstEvents* events, juce::MidiBuffer& dest);

private:
    vst2::VstEvent** slots() const noexcept         { return events->events; }

    vst2::VstEvents* events = nullptr;
    int32_t used = 0;
    int32_t capacity = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VstEventBuffer)
};
