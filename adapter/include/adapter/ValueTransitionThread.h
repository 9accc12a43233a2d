#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce
{

/** Eases a value linearly from where it stands to a target, one step about
    every 50 ms, each step set while holding the message manager's lock.
*/
class ValueTransitionThread  : public Thread
{
public:
    ValueTransitionThread();
    ~ValueTransitionThread() override;

    /** Makes the eased value refer to this one. */
    void setValueToEase (const Value& value);

    /** Stops a running transition and starts one towards the target over that many seconds. */
    void startTransition (float target, double seconds);

    void run() override;

    float getTargetValue() const noexcept       { return targetValue; }
    float getDurationMs() const noexcept        { return durationMs; }

private:
    float targetValue = 0.0f;
    double startTimeMs = 0.0;
    float durationMs = 0.0f;
    Value valueToEase;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTransitionThread)
};

} // namespace juce
