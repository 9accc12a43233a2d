#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

//==============================================================================
/** One learned or incoming MIDI event. */
struct MidiMappingRecord
{
    juce::String deviceName;                    // the input it came from; empty when taken from globalMidi
    juce::String messageType;                   // "NoteOn", "Control", "Program", "PitchWheel" or ""
    juce::int32 channel = 0;                    // 1..16; 0 for system messages
    juce::int32 number = 0;                     // the first data byte
    double timestamp = 0.0;
    std::unique_ptr<juce::Value> linkedValue;   // when set, applied instead of value
    float value = 0.0f;

    /** A record of a message from the MIDI input of that name. */
    static std::unique_ptr<MidiMappingRecord> fromNamedMidiMessage (const juce::String& deviceName,
                                                                    const juce::MidiMessage& message);

    /** A record without a device name, as for messages taken from globalMidi. */
    static std::unique_ptr<MidiMappingRecord> fromMidiMessage (const juce::MidiMessage& message);

    /** What applying this record sets: linkedValue's value when there is one, else value. */
    float getValueToApply() const;
};

namespace juce
{

//==============================================================================
/** A process-wide broadcaster of MIDI: learners listening to it learn from or
    apply every event of its buffer when it broadcasts.
*/
class GlobalMidi  : public ChangeBroadcaster
{
public:
    GlobalMidi() = default;
    ~GlobalMidi() override;

    MidiBuffer buffer;

    JUCE_DECLARE_NON_COPYABLE (GlobalMidi)
};

/** Built when the module is loaded, destroyed when it is unloaded. */
extern GlobalMidi globalMidi;

//==============================================================================
/** Turns the next incoming MIDI message into a mapping while learning, and
    later messages that match a mapping into setFromMidi calls.

    MIDI inputs call it on their own thread; globalMidi on the message thread.
    The list of mappings is guarded, so both may reach it at once.
*/
class MidiLearner  : public MidiInputCallback,
                     public ChangeListener
{
public:
    MidiLearner();
    ~MidiLearner() override;

    /** Learns or applies a message from a MIDI input. */
    void handleIncomingMidiMessage (MidiInput* source, const MidiMessage& message) override;

    /** Receives a MIDI value (nominally 0..127) that matched a mapping. */
    virtual void setFromMidi (float newValue);

    /** Learns from or applies every event of globalMidi's buffer. */
    void changeListenerCallback (ChangeBroadcaster* source) override;

    /** handleIncomingMidiMessage for a message from the input of that name. */
    void handleMidiFromDevice (const String& deviceName, const MidiMessage& message);

    /** Takes the record; a learner without a name discards it. */
    void addMapping (std::unique_ptr<MidiMappingRecord> record);
    void clearMappings();

    int getNumMappings() const;
    /** A copy of one mapping's fields (without its linked value); an empty record when out of range. */
    MidiMappingRecord getMapping (int index) const;

    double getLastMessageTime() const;

    /** Whether a message from an input matches a mapping learned earlier. */
    static bool matchesFromInput (const MidiMappingRecord& mapping, const MidiMappingRecord& incoming,
                                  double lastMessageTime);
    /** Whether a message taken from globalMidi matches a mapping learned earlier. */
    static bool matchesFromGlobal (const MidiMappingRecord& mapping, const MidiMappingRecord& incoming);

    /** Sends an applied message back to every MIDI output of the input's exact name. */
    using MidiEcho = void (*) (const String& deviceName, const MidiMessage& message);
    static void echoToOutputs (const String& deviceName, const MidiMessage& message);
    /** Where applied messages are echoed: echoToOutputs unless a test stands in. */
    static MidiEcho midiEcho;

    double skew = 1.0;
    double rangeMax = 1.0;
    double rangeMin = 0.0;
    std::atomic<bool> learning { false };
    String learnerName;     // a learner without a name stores no mappings

private:
    double lastMessageTime = 0.0;
    OwnedArray<MidiMappingRecord> mappings;
    CriticalSection mappingLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearner)
};

} // namespace juce
