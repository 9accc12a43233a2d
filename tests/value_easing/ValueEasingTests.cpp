// Setting a MIDI-linked value at once or easing it over time, the easing
// thread's steps and its end, and the play head's tempo following the value.

#include "ValueEasingSupport.h"

#include <adapter/CustomPlayHead.h>
#include <adapter/MidiLinkedValueObject.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace easingtest;

namespace
{
    /** A value source that records every value set, with the time it was set. */
    struct RecordingSource : juce::Value::ValueSource
    {
        struct Step { double timeMs; double value; };

        explicit RecordingSource (double initial) : current (initial) {}

        juce::var getValue() const override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return current;
        }

        void setValue (const juce::var& v) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            current = (double) v;
            steps.push_back ({ juce::Time::getMillisecondCounterHiRes(), current });
        }

        std::vector<Step> getSteps() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return steps;
        }

        mutable std::mutex mutex;
        double current;
        std::vector<Step> steps;
    };

    struct ChangeCounter : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override   { ++changes; }
        int changes = 0;
    };
}

//==============================================================================
TEST (ValueEasing, ShortOrNoTransitionTimeSetsAtOnce)
{
    struct Case { juce::var transitionTime; };
    const Case cases[] = { { 0.0 }, { 0.001 }, { -1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.transitionTime.toString());
        juce::MidiLinkedValueObject value;
        value.transitionTime = c.transitionTime;
        ChangeCounter counter;
        value.addListener (&counter);

        value.setLinkedValue (42.5);
        EXPECT_EQ (static_cast<double> (value.getValue()), 42.5);
        EXPECT_FALSE (value.isEasing());

        // Listeners hear of it later, on the message thread.
        EXPECT_EQ (counter.changes, 0);
        EXPECT_TRUE (pumpUntil ([&] { return counter.changes == 1; }));
        value.removeListener (&counter);
    }
}

TEST (ValueEasing, ATransitionToTheValueHeldStartsNoThread)
{
    juce::MidiLinkedValueObject value;
    value.setLinkedValue (7.0);
    value.transitionTime = 1.0;

    value.setLinkedValue (7.0);
    EXPECT_FALSE (value.isEasing());
}

TEST (ValueEasing, OneSecondMovesLinearlyInStepsOfAbout50Ms)
{
    auto* source = new RecordingSource (10.0);
    juce::Value eased (source);

    juce::ValueTransitionThread thread;
    EXPECT_EQ (thread.getThreadName(), "Value Easing Thread");
    thread.setValueToEase (eased);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    thread.startTransition (30.0f, 1.0);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([&] { return ! thread.isThreadRunning(); }, 5000));

    const auto steps = source->getSteps();
    ASSERT_GE (steps.size(), 10u);
    EXPECT_LE (steps.size(), 22u);
    EXPECT_EQ (steps.back().value, 30.0) << "the last step is the target exactly";
    EXPECT_GE (steps.back().timeMs - start, 1000.0);

    // Each step is computed on the easing thread after the previous one was set
    // and before it is set itself, so it lies on the line (which begins within
    // the startTransition call) between those times, however late a loaded
    // machine lets the thread run.
    const auto onLineFrom = [] (double lineStart, double timeMs)
    {
        return 10.0 + 20.0 * juce::jlimit (0.0, 1.0, (timeMs - lineStart) / 1000.0);
    };
    constexpr double floatRounding = 1.0e-4;

    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto computedAfter = i > 0 ? steps[i - 1].timeMs : started;
        EXPECT_GE (steps[i].value, onLineFrom (started, computedAfter) - floatRounding);
        EXPECT_LE (steps[i].value, onLineFrom (start, steps[i].timeMs) + floatRounding);
    }
}

TEST (ValueEasing, TheThreadEnds)
{
    auto* source = new RecordingSource (5.0);
    juce::Value eased (source);

    // At the target already: no step at all.
    {
        juce::ValueTransitionThread thread;
        thread.setValueToEase (eased);
        thread.startTransition (5.0f, 1.0);
        ASSERT_TRUE (pumpUntil ([&] { return ! thread.isThreadRunning(); }, 1000));
        EXPECT_TRUE (source->getSteps().empty());
    }

    // No duration: one step, straight to the target.
    {
        juce::ValueTransitionThread thread;
        thread.setValueToEase (eased);
        thread.startTransition (6.0f, 0.0);
        ASSERT_TRUE (pumpUntil ([&] { return ! thread.isThreadRunning(); }, 1000));
        ASSERT_EQ (source->getSteps().size(), 1u);
        EXPECT_EQ (source->getSteps().back().value, 6.0);
    }

    // Destroyed half way: it stops at once, without waiting out the transition.
    {
        auto thread = std::make_unique<juce::ValueTransitionThread>();
        thread->setValueToEase (eased);
        thread->startTransition (100.0f, 10.0);
        pump (120);

        const auto before = juce::Time::getMillisecondCounterHiRes();
        thread.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 500.0);
        EXPECT_LT (static_cast<double> (eased.getValue()), 100.0);
    }
}

TEST (ValueEasing, ANewTransitionRestartsFromTheCurrentValue)
{
    juce::MidiLinkedValueObject value;
    value.setLinkedValue (0.0);
    value.transitionTime = 0.4;

    value.setLinkedValue (100.0);
    EXPECT_TRUE (value.isEasing());
    pump (150);

    const auto midway = static_cast<double> (value.getValue());
    EXPECT_GT (midway, 0.0);
    EXPECT_LT (midway, 100.0);

    value.setLinkedValue (-50.0);
    ASSERT_TRUE (pumpUntil ([&] { return ! value.isEasing(); }, 3000));
    EXPECT_EQ (static_cast<double> (value.getValue()), -50.0);
}

TEST (ValueEasing, ThePlayHeadFollowsItsTempoValue)
{
    juce::CustomPlayHead playHead;
    auto& bpm = playHead.getMasterBpm();
    EXPECT_EQ (bpm.learnerName, "masterBpm");
    EXPECT_EQ (static_cast<double> (bpm.getValue()), 120.0);

    // Eased: the tempo reaches the play head when the easing ends.
    bpm.transitionTime = 0.2;
    bpm.setLinkedValue (90.0);
    ASSERT_TRUE (pumpUntil ([&] { return ! bpm.isEasing(); }, 3000));
    ASSERT_TRUE (pumpUntil ([&] { return playHead.getLastPosition().bpm == 90.0; }, 3000));
    EXPECT_EQ (playHead.getSamplesPerBar(), 117600);    // 4 / 90 minutes at 44100

    // From a learned controller on channel 1: 0..127 onto 60..180 bpm.
    const juce::ScopedValueSetter<juce::MidiLearner::MidiEcho> noEcho (juce::MidiLearner::midiEcho, nullptr);
    bpm.transitionTime = 0.0;
    bpm.rangeMin = 60.0;
    bpm.rangeMax = 180.0;
    bpm.learning = true;
    bpm.handleMidiFromDevice ("Keys", juce::MidiMessage::controllerEvent (1, 20, 10).withTimeStamp (1.0));
    bpm.handleMidiFromDevice ("Keys", juce::MidiMessage::controllerEvent (1, 20, 127).withTimeStamp (2.0));
    ASSERT_TRUE (pumpUntil ([&] { return playHead.getLastPosition().bpm == 180.0; }, 3000));
}
