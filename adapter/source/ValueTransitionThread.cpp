/*
 * A background thread that moves a Value linearly toward a target over a set duration, writing a
 * step about every 50 ms under the message manager's lock. setValueToEase must point the thread at
 * the value first. startTransition then stops any running transition (waiting up to 100 ms),
 * stores the target and duration, and starts the thread.
 */
#include "adapter/ValueTransitionThread.h"

namespace juce
{

namespace
{
    constexpr int stepIntervalMs = 50;
    constexpr int restartTimeoutMs = 100;
    constexpr int shutdownTimeoutMs = 1000;
}

ValueTransitionThread::ValueTransitionThread()
    : Thread ("Value Easing Thread")
{
}

ValueTransitionThread::~ValueTransitionThread()
{
    // A step waiting for the message manager's lock gives up when asked to exit.
    stopThread (shutdownTimeoutMs);
}

void ValueTransitionThread::setValueToEase (const Value& value)
{
    valueToEase.referTo (value);
}

void ValueTransitionThread::startTransition (float target, double seconds)
{
    if (isThreadRunning())
        stopThread (restartTimeoutMs);

    durationMs = (float) (seconds * 1000.0);
    targetValue = target;
    startTimeMs = Time::getMillisecondCounterHiRes();

    if (! isThreadRunning())
        startThread();
}

void ValueTransitionThread::run()
{
    if ((float) static_cast<double> (valueToEase.getValue()) == targetValue)
        return;

    // The clock restarts here, so the easing is timed from when the thread actually runs.
    startTimeMs = Time::getMillisecondCounterHiRes();
    const auto start = static_cast<double> (valueToEase.getValue());

    while (! threadShouldExit())
    {
        // No duration is an immediate transition rather than a division by zero.
        const auto elapsed = Time::getMillisecondCounterHiRes() - startTimeMs;
        // For example, over 1000 ms, 250 ms elapsed gives progress 0.25, so easing from 0 to 8
        // writes 2.
        const auto progress = durationMs > 0.0f ? jlimit (0.0, 1.0, elapsed / (double) durationMs) : 1.0;

        {
            const MessageManagerLock mml (this);

            // When the lock cannot be gained, that step is skipped and the value keeps its
            // previous step.
            if (mml.lockWasGained())
                valueToEase = ((double) targetValue - start) * progress + start;
        }

        wait (stepIntervalMs);

        // The loop leaves only after the final value has been written and one more wait has
        // passed.
        if (progress >= 1.0)
            break;
    }
}

} // namespace juce
