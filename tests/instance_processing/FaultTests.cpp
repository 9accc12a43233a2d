// Blocks that cannot or must not reach the effect: before prepareToPlay,
// after releaseResources, with missing or throwing process functions, after
// the effect raised its channel counts, and blocks of odd lengths.

#include "ProcessingTestSupport.h"

#include <stdexcept>

using namespace proctest;
using namespace vst2;

namespace
{
    // Drives float and double blocks through the wrapper when the effect cannot or must not
    // process them. It checks that such blocks come out silent while MIDI the effect sent still
    // replaces the block's events. processSlotOf exposes the process slot by reference so tests
    // can swap it, engineSendsNow has the engine send MIDI at once, and processSignal runs one
    // block of the known test signal. throwingProcess stands in for a process function that throws
    // on every call.
    template <typename FloatType>
    void throwingProcess (vst2::AEffect*, FloatType**, FloatType**, int32_t)
    {
        throw std::runtime_error ("process failed");
    }

    // Returns a reference to the member, so callers can both save and overwrite the slot for their
    // sample type.
    template <typename FloatType>
    auto& processSlotOf (vst2::AEffect* e)
    {
        if constexpr (std::is_same_v<FloatType, float>)
            return e->processReplacing;
        else
            return e->processDoubleReplacing;
    }

    /** Has the engine send one MIDI message to the host now, from the calling thread. */
    void engineSendsNow (vst2::AEffect* effect, const juce::MidiMessage& message)
    {
        // The message's timestamp becomes the delta frames, raised to 0 when it is zero or
        // negative; data points into message, which must outlive perform.
        engine::EngineAction action;
        action.kind = engine::ActionKind::sendMidi;
        action.index = message.getTimeStamp() > 0 ? (int32_t) message.getTimeStamp() : 0;
        action.data = const_cast<juce::uint8*> (message.getRawData());
        action.dataSize = message.getRawDataSize();
        // An ASSERT in a void helper returns from this helper only, not from the calling test.
        ASSERT_NE (probe().perform (effect, action), 0);
    }
}

template <typename FloatType>
class Faults : public ProcessingTest
{
protected:
    /** Processes one stereo block with a signal; the output. */
    juce::AudioBuffer<FloatType> processSignal (juce::MidiBuffer& midi, int numSamples = 64, int numChannels = 2)
    {
        auto buffer = makeSignal<FloatType> (numChannels, numSamples);
        instance->processBlock (buffer, midi);
        return buffer;
    }

    // One 64-sample, 2-channel block with an empty MIDI buffer.
    juce::AudioBuffer<FloatType> processSignal()
    {
        juce::MidiBuffer midi;
        return processSignal (midi);
    }
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (Faults, SampleTypes);

//==============================================================================
TYPED_TEST (Faults, UnpreparedInstancesAreSilentAndStillHandBackTheEffectsMidi)
{
    this->make();

    enum State { created, prepared, released, preparedAgain };

    // The states run in order on one instance, so releaseResources must bring back the unprepared
    // behaviour and the second prepare must fully restore processing.
    for (const auto state : { created, prepared, released, preparedAgain })
    {
        SCOPED_TRACE ((int) state);

        if (state == prepared || state == preparedAgain)
            this->prepare (44100.0, 64);
        else if (state == released)
            this->instance->releaseResources();

        probe().clear();
        const auto note = juce::MidiMessage::noteOn (2, 70, (juce::uint8) 80);
        // Sent before the block, so it waits in the instance until the block hands it back.
        engineSendsNow (this->effect, note);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (1, 10), 0);
        const auto output = this->processSignal (midi);

        const bool ready = state == prepared || state == preparedAgain;
        EXPECT_EQ (this->processCalls().size(), ready ? 1u : 0u);
        EXPECT_EQ (isSilent (output, 0), ! ready);
        EXPECT_EQ (isSilent (output, 1), ! ready);
        // In every state the incoming note-off is dropped and the block's MIDI is replaced by the
        // effect's note at time 0.
        EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, std::vector<juce::uint8>>> { { 0, bytesOf (note) } }));
    }
}

TYPED_TEST (Faults, MissingOrThrowingProcessFunctionsGiveSilence)
{
    this->make();
    this->prepare (44100.0, 64);
    auto& slot = processSlotOf<TypeParam> (this->effect);
    const auto original = slot;

    // After each faulty slot the original is restored and one more block must process normally,
    // showing that a failure leaves the instance usable.
    for (const auto replacement : { (decltype (original)) nullptr, &throwingProcess<TypeParam> })
    {
        SCOPED_TRACE (replacement == nullptr ? "null" : "throwing");
        slot = replacement;
        const auto note = juce::MidiMessage::controllerEvent (1, 7, 100);
        engineSendsNow (this->effect, note);

        juce::MidiBuffer midi;
        const auto output = this->processSignal (midi);
        EXPECT_TRUE (isSilent (output, 0));
        EXPECT_TRUE (isSilent (output, 1));
        // The controller message the effect queued still comes back, even though processing gave
        // silence.
        EXPECT_EQ (midi.getNumEvents(), 1);

        slot = original;
        const auto input = makeSignal<TypeParam> (2, 64);
        EXPECT_TRUE (channelIs (this->processSignal(), input, 1, this->engineGain()));
    }
}

TEST_F (ProcessingTest, MissingAccumulatingProcessGivesSilence)
{
    make ({}, engine::variants::accumulating);
    prepare (44100.0, 64);

    const auto original = effect->process;

    // The same two faults for the single slot the accumulating form uses; ProcessProc has the
    // float signature, so throwingProcess<float> fits it.
    for (const auto replacement : { (ProcessProc) nullptr, &throwingProcess<float> })
    {
        effect->process = replacement;
        auto buffer = makeSignal<float> (2, 64);
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        EXPECT_TRUE (isSilent (buffer, 0));
        EXPECT_TRUE (isSilent (buffer, 1));
    }

    effect->process = original;
}

TYPED_TEST (Faults, AThrowingEventDeliveryLeavesTheBlockIntact)
{
    // The engine throws from its effProcessEvents dispatch.
    this->make ([] (engine::EngineSettings& s) { s.throwOnOpcode = effProcessEvents; });
    this->prepare (44100.0, 64);
    probe().clear();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    const auto output = this->processSignal (midi);

    // The throw is logged once, yet audio still goes through with the engine's gain, and the MIDI
    // buffer ends empty because the effect sent nothing back.
    EXPECT_EQ (probe().events (EngineEventKind::dispatchThrew, this->effect).size(), 1u);
    EXPECT_TRUE (channelIs (output, makeSignal<TypeParam> (2, 64), 0, this->engineGain()));
    EXPECT_TRUE (midi.isEmpty());
}

TYPED_TEST (Faults, AnEffectThatRaisesItsChannelCountsWaitsForTheNextPrepare)
{
    this->make();
    this->prepare (44100.0, 64);

    // index and value carry the new channel counts; afterwards numOutputs reads 8.
    engine::EngineAction raise;
    raise.kind = engine::ActionKind::setChannels;
    raise.index = 6;
    raise.value = 8;
    probe().perform (this->effect, raise);
    ASSERT_EQ (this->effect->numOutputs, 8);
    probe().clear();

    // Until the next prepare, blocks skip the effect and come back silent.
    const auto output = this->processSignal();
    EXPECT_TRUE (this->processCalls().empty());
    EXPECT_TRUE (isSilent (output, 0));

    this->prepare (44100.0, 64);
    probe().clear();
    const auto processed = this->processSignal();

    const auto calls = this->processCalls();
    ASSERT_EQ (calls.size(), 1u);
    // After preparing again, the logged call carries the new counts 6 and 8, and input pin 5, past
    // the 2-channel buffer, arrives zeroed.
    EXPECT_EQ (calls[0].index, 6);
    EXPECT_EQ (calls[0].result, 8);
    EXPECT_EQ (calls[0].inputChannel (5), std::vector<double> (64, 0.0));
    EXPECT_TRUE (channelIs (processed, makeSignal<TypeParam> (2, 64), 1, this->engineGain()));
}

TYPED_TEST (Faults, EmptyBlocksKeepEventsInsideTheBlock)
{
    this->make();
    this->prepare (44100.0, 64);
    probe().clear();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 7);
    // A zero-length block: the event at 7 lies past its end and is clamped to 0 like the one at 0,
    // and the process call is still made.
    this->processSignal (midi, 0);

    const auto received = probe().events (EngineEventKind::midiIn, this->effect);
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].index, 0);
    EXPECT_EQ (received[1].index, 0);
    EXPECT_EQ (this->processCalls().size(), 1u);
}
