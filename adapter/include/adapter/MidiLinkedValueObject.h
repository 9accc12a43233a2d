#pragma once

#include "adapter/MidiLearner.h"
#include "adapter/ValueTransitionThread.h"

namespace juce
{

/** A value that MIDI may drive: matched MIDI values are scaled into the
    learner's range and set at once, or eased there over transitionTime seconds.

    JUCE's Value cannot be derived from, so the object holds the value it
    controls and hands it out. The value lives in an atomic source, so a write
    from the audio thread and a read on the message thread never race.
*/
class MidiLinkedValueObject  : public MidiLearner
{
public:
    MidiLinkedValueObject();
    ~MidiLinkedValueObject() override;

    /** Scales a MIDI value 0..127 with skew into rangeMin..rangeMax and sets it. */
    void setFromMidi (float newValue) override;

    /** Sets the value at once when transitionTime is 0, else eases it there.
        Listeners hear of a change asynchronously on the message thread.
    */
    void setLinkedValue (const var& newValue);

    /** Eases the value to the target over that many seconds (at once below 5 ms). */
    void transitionTo (float target, float seconds);

    var getValue() const                                { return value.getValue(); }
    Value& getValueObject() noexcept                    { return value; }

    void addListener (Value::Listener* listener)        { value.addListener (listener); }
    void removeListener (Value::Listener* listener)     { value.removeListener (listener); }

    bool isEasing() const                               { return easingThread.isThreadRunning(); }

private:
    class AtomicDoubleSource;

    AtomicDoubleSource* source;     // owned by value
    Value value;

    ValueTransitionThread easingThread;

    void setNow (double newValue);

public:
    Value transitionTime { var (0.0) };    // easing time in seconds; 0: every set is immediate

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLinkedValueObject)
};

} // namespace juce
