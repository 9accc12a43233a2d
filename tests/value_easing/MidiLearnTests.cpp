// MIDI learn: records made from messages, the two sets of matching rules,
// learning from an input and from globalMidi, applying and echoing, and the
// scaling of MIDI values into a value's range.

#include "ValueEasingSupport.h"

#include <adapter/MidiLinkedValueObject.h>

#include <gtest/gtest.h>

#include <vector>

using namespace easingtest;

namespace
{
    // Builds a message from literal bytes; the vector gives the MidiMessage constructor the
    // pointer and size it takes, and the timestamp is what matching from an input compares with
    // the last applied time.
    juce::MidiMessage bytes (std::initializer_list<juce::uint8> data, double timestamp = 0.0)
    {
        const std::vector<juce::uint8> raw (data);
        return juce::MidiMessage (raw.data(), (int) raw.size(), timestamp);
    }

    // Builds a mapping to match against; value and linkedValue keep their defaults, and an empty
    // device name stands for a mapping learned from globalMidi, which the matching cases show
    // never matches an input.
    MidiMappingRecord record (const char* device, const char* type, int channel, int number, double timestamp = 0.0)
    {
        MidiMappingRecord r;
        r.deviceName = device;
        r.messageType = type;
        r.channel = channel;
        r.number = number;
        r.timestamp = timestamp;
        return r;
    }

    /** A learner that records what it is given and stands in for the MIDI outputs. */
    struct RecordingLearner : juce::MidiLearner
    {
        // A name is set because ALearnerWithoutANameUsesTheMessageUp shows that a learner without
        // one stores no mapping. The echo lambda has no capture, so it reaches the recording
        // object through the static instance, and only the most recently built RecordingLearner
        // gets echoes.
        RecordingLearner()
        {
            learnerName = "test";
            instance = this;
            midiEcho = [] (const juce::String& device, const juce::MidiMessage&) { instance->echoes.add (device); };
        }

        // Puts back the echo that goes to the real outputs and clears instance, so a later echo
        // cannot reach a destroyed learner.
        ~RecordingLearner() override
        {
            midiEcho = &juce::MidiLearner::echoToOutputs;
            instance = nullptr;
        }

        // Records each value instead of applying it, so tests can check which messages applied and
        // in what order.
        void setFromMidi (float v) override     { applied.push_back (v); }

        std::vector<float> applied;
        juce::StringArray echoes;
        // The learner the echo lambda reports to; constructing a second RecordingLearner takes it
        // over, and destroying any one sets it to null.
        static inline RecordingLearner* instance = nullptr;
    };

    /** Fills globalMidi with the messages (time stamps as sample positions) and broadcasts them. */
    void broadcast (std::initializer_list<juce::MidiMessage> messages)
    {
        // Cleared first so events left from an earlier broadcast are not delivered again. The time
        // stamp is used as the sample position, so a stamp of 3 lands at sample 3.
        juce::globalMidi.buffer.clear();

        for (const auto& m : messages)
            juce::globalMidi.buffer.addEvent (m, (int) m.getTimeStamp());

        // Listeners are called right away on this thread, before the buffer is cleared again for
        // the next broadcast.
        juce::globalMidi.sendSynchronousChangeMessage();
        juce::globalMidi.buffer.clear();
    }
}

//==============================================================================
TEST (MidiMappingRecords, MessagesBecomeRecordsByTheirStatus)
{
    struct Case { std::vector<juce::uint8> data; const char* type; int channel; int number; float value; };

    // Channel is the status byte's low nibble plus one (0x93 gives 4, 0xcf gives 16). For the
    // pitch wheel, number is the first data byte and value is the 14-bit position over 127: 0x7f,
    // 0x7f gives 16383 / 127 = 129, and 0x00, 0x40 gives 64 * 128 = 8192.
    const Case cases[] =
    {
        { { 0x80, 60, 100 },   "NoteOn",     1,  60, 0.0f },     // note off: value 0
        { { 0x93, 61, 100 },   "NoteOn",     4,  61, 100.0f },
        { { 0x90, 62, 0 },     "NoteOn",     1,  62, 0.0f },     // note on with velocity 0
        { { 0xb0, 7, 3 },      "Control",    1,  7,  0.0f },     // 3 or less reads as 0
        { { 0xb5, 7, 4 },      "Control",    6,  7,  4.0f },
        { { 0xcf, 5 },         "Program",    16, 5,  5.0f },
        { { 0xe0, 0x7f, 0x7f },"PitchWheel", 1,  127, 129.0f },  // 16383 / 127
        { { 0xe2, 0x00, 0x40 },"PitchWheel", 3,  0,  8192.0f / 127.0f },
        { { 0xa0, 60, 50 },    "",           1,  60, 0.0f },     // aftertouch: no type
        { { 0xd0, 50 },        "",           1,  50, 0.0f },
        { { 0xf8 },            "",           0,  0,  0.0f },     // system: channel 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.data.data(), (int) c.data.size()));
        // Every message is stamped 12.5 so the test can check that the stamp is carried into the
        // record unchanged.
        const juce::MidiMessage message (c.data.data(), (int) c.data.size(), 12.5);

        // A record made from a message is not yet tied to any value, so linkedValue stays null.
        const auto named = MidiMappingRecord::fromNamedMidiMessage ("Keys", message);
        EXPECT_EQ (named->deviceName, "Keys");
        EXPECT_EQ (named->messageType, c.type);
        EXPECT_EQ (named->channel, c.channel);
        EXPECT_EQ (named->number, c.number);
        EXPECT_EQ (named->value, c.value);
        EXPECT_EQ (named->timestamp, 12.5);
        EXPECT_EQ (named->linkedValue, nullptr);

        // The anonymous form leaves the device name empty, and it reads the type the same way as
        // the named form.
        const auto anonymous = MidiMappingRecord::fromMidiMessage (message);
        EXPECT_TRUE (anonymous->deviceName.isEmpty());
        EXPECT_EQ (anonymous->messageType, c.type);
    }
}

TEST (MidiMappingRecords, MatchingRulesOfInputsAndOfGlobalMidi)
{
    struct Case
    {
        const char* name;
        MidiMappingRecord mapping, incoming;
        double lastTime;
        bool fromInput, fromGlobal;
    };

    // From an input, a mapping matches only when one device name contains the other, channel, type
    // and number agree (number is ignored for PitchWheel), the type is not empty, and the stamp is
    // later than lastTime. From globalMidi, device and time are ignored but the other rules still
    // hold.
    const Case cases[] =
    {
        { "same event, later",          record ("Keys", "Control", 1, 7), record ("Keys", "Control", 1, 7, 5.0), 1.0, true, true },
        { "input name inside mapping's",record ("Keys 2", "Control", 1, 7), record ("Keys", "Control", 1, 7, 5.0), 1.0, true, true },
        { "mapping's name inside input",record ("Keys", "Control", 1, 7), record ("Keys 2", "Control", 1, 7, 5.0), 1.0, true, true },
        { "unrelated devices",          record ("Pads", "Control", 1, 7), record ("Keys", "Control", 1, 7, 5.0), 1.0, false, true },
        { "mapping from globalMidi",     record ("", "Control", 1, 7), record ("Keys", "Control", 1, 7, 5.0), 1.0, false, true },
        { "other channel",              record ("Keys", "Control", 1, 7), record ("Keys", "Control", 2, 7, 5.0), 1.0, false, false },
        { "other controller",           record ("Keys", "Control", 1, 7), record ("Keys", "Control", 1, 8, 5.0), 1.0, false, false },
        { "pitch wheel, any number",    record ("Keys", "PitchWheel", 1, 0), record ("Keys", "PitchWheel", 1, 99, 5.0), 1.0, true, true },
        { "other type",                 record ("Keys", "Control", 1, 7), record ("Keys", "NoteOn", 1, 7, 5.0), 1.0, false, false },
        { "no type",                    record ("Keys", "", 1, 7), record ("Keys", "", 1, 7, 5.0), 1.0, false, false },
        { "not later",                  record ("Keys", "Control", 1, 7), record ("Keys", "Control", 1, 7, 1.0), 1.0, false, true },
        { "stamped 0",                  record ("Keys", "Control", 1, 7), record ("Keys", "Control", 1, 7, 0.0), 0.0, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (juce::MidiLearner::matchesFromInput (c.mapping, c.incoming, c.lastTime), c.fromInput);
        EXPECT_EQ (juce::MidiLearner::matchesFromGlobal (c.mapping, c.incoming), c.fromGlobal);
    }
}

//==============================================================================
TEST (MidiLearning, FromAnInputTheNextMessageBecomesTheMappingAndLaterOnesApply)
{
    // Learning must be switched on by hand, and the first matching message switches it off again.
    RecordingLearner learner;
    learner.learning = true;

    learner.handleMidiFromDevice ("Keys", bytes ({ 0x80, 60, 64 }, 1.0));   // a note off learns as NoteOn
    EXPECT_FALSE (learner.learning);
    ASSERT_EQ (learner.getNumMappings(), 1);
    EXPECT_EQ (learner.getMapping (0).deviceName, "Keys");
    EXPECT_EQ (learner.getMapping (0).messageType, "NoteOn");
    EXPECT_TRUE (learner.applied.empty()) << "the learned message is not applied";

    // Traced: the note on at 2.0 applies 100 and the note off at 3.0 applies 0. Note 61 has
    // another number, and the note on at 3.0 is not later than 3.0, so neither applies and neither
    // advances the last message time. Each applied message echoes once, under the incoming
    // device's name.
    learner.handleMidiFromDevice ("Keys", bytes ({ 0x90, 60, 100 }, 2.0));
    learner.handleMidiFromDevice ("Keys", bytes ({ 0x80, 60, 0 }, 3.0));
    learner.handleMidiFromDevice ("Keys", bytes ({ 0x90, 61, 100 }, 4.0));  // another note
    learner.handleMidiFromDevice ("Keys", bytes ({ 0x90, 60, 90 }, 3.0));   // not later than the last applied

    EXPECT_EQ (learner.applied, (std::vector<float> { 100.0f, 0.0f }));
    EXPECT_EQ (learner.getLastMessageTime(), 3.0);
    EXPECT_EQ (learner.echoes, juce::StringArray ({ "Keys", "Keys" }));
}

TEST (MidiLearning, EveryMatchingMappingAppliesAndEchoes)
{
    RecordingLearner learner;
    learner.learning = true;
    learner.handleMidiFromDevice ("Keys", bytes ({ 0xb0, 7, 10 }, 1.0));
    // Learning is switched on again because it switched off after the first mapping was learned.
    learner.learning = true;
    learner.handleMidiFromDevice ("Keys 2", bytes ({ 0xb0, 7, 20 }, 2.0));
    ASSERT_EQ (learner.getNumMappings(), 2);

    // "Keys" is contained in "Keys 2", so this message matches both mappings. It applies twice and
    // echoes twice, each time under the incoming device's name.
    learner.handleMidiFromDevice ("Keys", bytes ({ 0xb0, 7, 50 }, 3.0));

    EXPECT_EQ (learner.applied, (std::vector<float> { 50.0f, 50.0f }));
    EXPECT_EQ (learner.echoes, juce::StringArray ({ "Keys", "Keys" }));
}

TEST (MidiLearning, ALearnerWithoutANameUsesTheMessageUp)
{
    RecordingLearner learner;
    learner.learnerName = {};
    learner.learning = true;

    // The first message still ends learning although nothing is stored, so the second message
    // finds no mapping to apply.
    learner.handleMidiFromDevice ("Keys", bytes ({ 0xb0, 7, 10 }, 1.0));
    learner.handleMidiFromDevice ("Keys", bytes ({ 0xb0, 7, 10 }, 2.0));

    EXPECT_FALSE (learner.learning);
    EXPECT_EQ (learner.getNumMappings(), 0);
    EXPECT_TRUE (learner.applied.empty());
}

TEST (MidiLearning, AThreadBeingStoppedLearnsNothing)
{
    RecordingLearner learner;
    learner.learning = true;

    struct StoppingThread : juce::Thread
    {
        explicit StoppingThread (juce::MidiLearner& l) : juce::Thread ("MIDI input"), learner (l) {}

        void run() override
        {
            // The thread asks itself to stop before passing on the message, so the learner sees a
            // thread that is being stopped.
            signalThreadShouldExit();
            learner.handleMidiFromDevice ("Keys", bytes ({ 0xb0, 7, 10 }, 1.0));
        }

        juce::MidiLearner& learner;
    };

    StoppingThread thread (learner);
    thread.startThread();
    // Pumping the loop until the thread ends lets any work the call posted to the message thread
    // run before the checks.
    ASSERT_TRUE (pumpUntil ([&] { return ! thread.isThreadRunning(); }));

    EXPECT_TRUE (learner.learning);
    EXPECT_EQ (learner.getNumMappings(), 0);
}

TEST (MidiLearning, FromAnotherThreadLearningWaitsForTheMessageThread)
{
    RecordingLearner learner;
    learner.learning = true;

    juce::Thread::launch ([&learner] { learner.handleMidiFromDevice ("Keys", bytes ({ 0xb0, 7, 10 }, 1.0)); });

    // The count is polled while the message loop is pumped, which gives a learn step that must run
    // on the message thread the chance to finish.
    ASSERT_TRUE (pumpUntil ([&] { return learner.getNumMappings() == 1; }));
    EXPECT_FALSE (learner.learning);
}

TEST (MidiLearning, GlobalMidiLearnsWithoutDeviceAndAppliesWithoutEcho)
{
    RecordingLearner learner;
    // globalMidi outlives the test, so the learner is taken off its listeners at the end of the
    // test.
    juce::globalMidi.addChangeListener (&learner);
    learner.learning = true;

    // The first event is learned, the rest of the same buffer already applies.
    broadcast ({ bytes ({ 0xb2, 1, 10 }, 0), bytes ({ 0xb2, 1, 64 }, 0), bytes ({ 0xb2, 2, 64 }, 3) });
    // Traced: the value-10 event is learned as channel 3, controller 1. The value-64 event in the
    // same buffer applies, and controller 2 at sample 3 has another number, so it does not.
    ASSERT_EQ (learner.getNumMappings(), 1);
    EXPECT_TRUE (learner.getMapping (0).deviceName.isEmpty());
    EXPECT_EQ (learner.applied, std::vector<float> { 64.0f });

    // Time stamps are not compared for globalMidi, and no input matches this mapping.
    broadcast ({ bytes ({ 0xb2, 1, 100 }, 0) });
    // This broadcast applies 100 although its position is not later, while the input message at
    // 9.0 is skipped because a mapping with an empty device name never matches an input. Nothing
    // applied from globalMidi echoes.
    learner.handleMidiFromDevice ("Keys", bytes ({ 0xb2, 1, 90 }, 9.0));

    EXPECT_EQ (learner.applied, (std::vector<float> { 64.0f, 100.0f }));
    EXPECT_TRUE (learner.echoes.isEmpty());

    // Destroying a learner takes it off globalMidi's listeners.
    {
        RecordingLearner shortLived;
        juce::globalMidi.addChangeListener (&shortLived);
    }
    // This broadcast must not reach shortLived, which was destroyed without being removed by hand;
    // the test relies on its destructor taking it off the listeners.
    broadcast ({ bytes ({ 0xb2, 1, 20 }, 0) });
    juce::globalMidi.removeChangeListener (&learner);
}

//==============================================================================
TEST (MidiLinkedValue, MidiValuesAreScaledWithSkewIntoTheRange)
{
    struct Case { double skew, rangeMin, rangeMax; float midi; double expected; };

    // The result is rangeMin + (rangeMax - rangeMin) * (midi / 127)^(1 / skew), with no clamping.
    // With skew 2, 31.75 / 127 = 0.25 and its square root gives 0.5; with skew 0.5, 0.5 squared
    // gives 0.25.
    const Case cases[] =
    {
        { 1.0,  0.0,   1.0, 0.0f,    0.0 },
        { 1.0,  0.0,   1.0, 127.0f,  1.0 },
        { 1.0,  60.0, 180.0, 63.5f,  120.0 },
        { 1.0,  0.0,   1.0, 129.0f,  129.0 / 127.0 },     // a full pitch wheel goes past the range
        { 2.0,  0.0,   1.0, 127.0f,  1.0 },
        { 2.0,  0.0,   1.0, 31.75f,  0.5 },
        { 2.0,  10.0,  20.0, 0.0f,   10.0 },
        { 0.5,  0.0,   1.0, 63.5f,   0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.skew) + " " + juce::String (c.midi));
        // A fresh object is built for each case, so no earlier value or setting carries over.
        juce::MidiLinkedValueObject value;
        value.skew = c.skew;
        value.rangeMin = c.rangeMin;
        value.rangeMax = c.rangeMax;

        value.setFromMidi (c.midi);
        EXPECT_NEAR (static_cast<double> (value.getValue()), c.expected, 1.0e-6);
    }
}

TEST (MidiLinkedValue, ALearnedNoteOffSetsTheRangeMinimum)
{
    // The echo is replaced for this scope only and restored when the scope ends, so applied
    // messages are not sent to any real output.
    const juce::ScopedValueSetter<juce::MidiLearner::MidiEcho> noEcho (juce::MidiLearner::midiEcho, nullptr);
    juce::MidiLinkedValueObject value;
    value.learnerName = "tempo";
    value.rangeMin = 60.0;
    value.rangeMax = 180.0;
    value.setLinkedValue (100.0);

    value.learning = true;
    value.handleMidiFromDevice ("Keys", bytes ({ 0x90, 60, 127 }, 1.0));
    // Traced: the note on learns the mapping. The note off arrives as a NoteOn with value 0, which
    // gives proportion 0 and so rangeMin 60. The velocity-127 note on at 3.0 then gives 60 + 120 *
    // 1 = 180.
    value.handleMidiFromDevice ("Keys", bytes ({ 0x80, 60, 127 }, 2.0));
    EXPECT_EQ (static_cast<double> (value.getValue()), 60.0);

    value.handleMidiFromDevice ("Keys", bytes ({ 0x90, 60, 127 }, 3.0));
    EXPECT_EQ (static_cast<double> (value.getValue()), 180.0);
}
