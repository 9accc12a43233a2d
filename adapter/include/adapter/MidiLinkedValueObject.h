#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace juce
{

/** A value that MIDI may drive. This system uses it for the play head's tempo
    only, which is set at once from the audio thread and heard on the message
    thread; learning and eased transitions are not part of this build.

    JUCE's Value cannot be derived from, so the object holds its value and
    hands it out. The value lives in an atomic source, so the audio thread's
    writes and the message thread's reads never race.
*/
class MidiLinkedValueObject
{
public:
    MidiLinkedValueObject();
    ~MidiLinkedValueObject() = default;

    /** Sets the value at once; listeners hear of a change asynchronously on the message thread. */
    void setLinkedValue (const var& newValue);

    var getValue() const                                { return value.getValue(); }

    void addListener (Value::Listener* listener)        { value.addListener (listener); }
    void removeListener (Value::Listener* listener)     { value.removeListener (listener); }

    /** The learner's name; a learner without a name would store no mappings. */
    String learnerName;

private:
    class AtomicDoubleSource;

    AtomicDoubleSource* source;     // owned by value
    Value value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLinkedValueObject)
};

} // namespace juce
