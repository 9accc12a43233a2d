/*
 * Maps MIDI controller values into a set range, optionally curved by a skew, and stores the result
 * in a Value backed by an atomic double. setFromMidi does the mapping, and setLinkedValue then
 * either writes at once through setNow or hands the target to the easing thread through
 * transitionTo. The atomic source announces a change only when the stored number actually differs.
 */
#include "adapter/MidiLinkedValueObject.h"

#include <cmath>

namespace juce
{

// A double held atomically: written by one thread (the audio thread), read on any other.
class MidiLinkedValueObject::AtomicDoubleSource  : public Value::ValueSource
{
public:
    var getValue() const override                   { return value.load (std::memory_order_relaxed); }
    void setValue (const var& newValue) override    { setNumber (static_cast<double> (newValue)); }

    void setNumber (double newNumber)
    {
        // Writing the number already held stores nothing and sends no change message; the false
        // asks for asynchronous delivery to listeners.
        if (value.load (std::memory_order_relaxed) != newNumber)
        {
            value.store (newNumber, std::memory_order_relaxed);
            sendChangeMessage (false);
        }
    }

private:
    std::atomic<double> value { 0.0 };
};

MidiLinkedValueObject::MidiLinkedValueObject()
    : source (new AtomicDoubleSource()),
      value (source)
{
}

MidiLinkedValueObject::~MidiLinkedValueObject() = default;

void MidiLinkedValueObject::setFromMidi (float newValue)
{
    // Controller 0..127 becomes 0..1. For example, 63.5 gives 0.5; with skew 2 that becomes
    // sqrt(0.5) ≈ 0.707, which is 70.7 in a range of 0..100.
    auto n = (double) newValue / 127.0;

    if (skew != 1.0)
        n = std::exp (std::log (n) / skew);

    setLinkedValue ((rangeMax - rangeMin) * n + rangeMin);
}

void MidiLinkedValueObject::setLinkedValue (const var& newValue)
{
    const auto seconds = static_cast<double> (transitionTime.getValue());

    // The transition time is read on each call, so a change to it applies from the next value
    // onward.
    if (seconds != 0.0)
        transitionTo (static_cast<float> (newValue), (float) seconds);
    else
        setNow (static_cast<double> (newValue));
}

void MidiLinkedValueObject::transitionTo (float target, float seconds)
{
    // The comparison is made at float precision, so a target that has already been reached starts
    // no easing.
    if ((float) static_cast<double> (value.getValue()) == target)
        return;

    // Transitions shorter than 5 ms are written at once instead of starting the thread.
    if ((double) seconds < 0.005)
    {
        setNow ((double) target);
        return;
    }

    easingThread.setValueToEase (value);
    easingThread.startTransition (target, (double) seconds);
}

void MidiLinkedValueObject::setNow (double newValue)
{
    // Straight to the source: the same change as Value::setValue, without its detour.
    source->setNumber (newValue);
}

} // namespace juce
