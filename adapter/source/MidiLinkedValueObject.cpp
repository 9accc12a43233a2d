#include "adapter/MidiLinkedValueObject.h"

namespace juce
{

// A double held atomically: written by one thread (the audio thread), read on any other.
class MidiLinkedValueObject::AtomicDoubleSource  : public Value::ValueSource
{
public:
    var getValue() const override       { return value.load (std::memory_order_relaxed); }
    void setValue (const var& newValue) override    { setNumber (static_cast<double> (newValue)); }

    void setNumber (double newNumber)
    {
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

void MidiLinkedValueObject::setLinkedValue (const var& newValue)
{
    // Straight to the source: the same change as Value::setValue, without its detour.
    source->setNumber (static_cast<double> (newValue));
}

} // namespace juce
