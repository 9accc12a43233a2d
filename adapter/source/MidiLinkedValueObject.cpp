#include "adapter/MidiLinkedValueObject.h"

namespace juce
{

namespace
{
    // A double held atomically: written on one thread, read on another.
    class AtomicDoubleSource  : public Value::ValueSource
    {
    public:
        var getValue() const override       { return value.load (std::memory_order_relaxed); }

        // One writing thread (the audio thread); readers may be on any other.
        void setValue (const var& newValue) override
        {
            const auto newNumber = static_cast<double> (newValue);

            if (value.load (std::memory_order_relaxed) != newNumber)
            {
                value.store (newNumber, std::memory_order_relaxed);
                sendChangeMessage (false);
            }
        }

    private:
        std::atomic<double> value { 0.0 };
    };
}

MidiLinkedValueObject::MidiLinkedValueObject()
    : value (new AtomicDoubleSource())
{
}

void MidiLinkedValueObject::setLinkedValue (const var& newValue)
{
    value.setValue (static_cast<double> (newValue));
}

} // namespace juce
