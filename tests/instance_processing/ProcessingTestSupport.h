#pragma once

// Shared pieces of the processing tests: one stand-in engine instance made
// through the format, a play head that serves a scripted position, signal
// buffers and the probe's view of what the engine received.

#include "HostTestSupport.h"

#include <cmath>
#include <cstring>

namespace proctest
{

using namespace hosttest;
using engine::EngineEventKind;

/** Serves whatever position the test sets; counts the questions. */
struct ScriptedPlayHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++calls;
        return position;
    }

    juce::Optional<PositionInfo> position;
    mutable int calls = 0;
};

/** A deterministic test signal of small amplitude, so the engine's limiter stays idle. */
template <typename FloatType>
juce::AudioBuffer<FloatType> makeSignal (int numChannels, int numSamples, double amplitude = 0.1)
{
    juce::AudioBuffer<FloatType> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (FloatType) (amplitude * std::sin (0.05 * (i + 1) * (ch + 1)) + 0.01 * (ch + 1)));

    return buffer;
}

template <typename FloatType>
bool isSilent (const juce::AudioBuffer<FloatType>& buffer, int channel)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (channel, i) != 0)
            return false;

    return true;
}

/** Whether channel ch of actual equals gain times channel ch of expected. */
template <typename FloatType>
::testing::AssertionResult channelIs (const juce::AudioBuffer<FloatType>& actual, const juce::AudioBuffer<FloatType>& expected,
                                      int ch, double gain = 1.0)
{
    for (int i = 0; i < expected.getNumSamples(); ++i)
    {
        const auto want = gain * (double) expected.getSample (ch, i);
        const auto got = (double) actual.getSample (ch, i);

        if (std::abs (want - got) > 1.0e-6)
            return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << got << " instead of " << want;
    }

    return ::testing::AssertionSuccess();
}

inline std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
{
    return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
}

/** The events of a MIDI buffer as (sample position, bytes), in storage order. */
inline std::vector<std::pair<int, std::vector<juce::uint8>>> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::pair<int, std::vector<juce::uint8>>> events;

    for (const auto event : midi)
        events.emplace_back (event.samplePosition, std::vector<juce::uint8> (event.data, event.data + event.numBytes));

    return events;
}

//==============================================================================
/** One stand-in engine instance per test, destroyed before the base checks that every library is gone. */
class ProcessingTest : public HostTest
{
protected:
    void TearDown() override
    {
        instance.reset();
        HostTest::TearDown();
    }

    /** Creates the instance with settings changed for it (and for nothing created later). */
    void make (const std::function<void (engine::EngineSettings&)>& change = {}, const char* variant = engine::variants::normal)
    {
        if (change)
            probe().setConfigure ([change] (const std::string&, engine::EngineSettings& s) { change (s); });

        auto created = create (engineFile (variant));
        probe().resetConfigure();

        ASSERT_NE (created.instance, nullptr) << created.error;
        instance = std::move (created.instance);
        effect = effectOf (*instance);
    }

    void prepare (double sampleRate = 44100.0, int blockSize = 512)
    {
        instance->prepareToPlay (sampleRate, blockSize);
    }

    /** The engine's linear gain for its current "Gain" value. */
    double engineGain() const
    {
        return engine::gainForValue (instance->getParameters()[engine::kParamGain]->getValue());
    }

    std::vector<engine::EngineEvent> processCalls() const
    {
        return probe().events (EngineEventKind::process, effect);
    }

    /** Dispatcher calls of the given opcodes as (opcode, value), in order. */
    std::vector<std::pair<int32_t, int64_t>> callsOf (std::initializer_list<int32_t> opcodes) const
    {
        std::vector<std::pair<int32_t, int64_t>> calls;

        for (const auto& e : probe().events (EngineEventKind::dispatch, effect))
            if (std::find (opcodes.begin(), opcodes.end(), e.opcode) != opcodes.end())
                calls.emplace_back (e.opcode, e.value);

        return calls;
    }

    /** The time record the engine read in its latest process call. */
    vst2::VstTimeInfo lastTimeInfo() const
    {
        const auto reads = probe().hostCalls (vst2::audioMasterGetTime, effect);
        EXPECT_FALSE (reads.empty());
        return reads.empty() ? vst2::VstTimeInfo {} : reads.back().timeInfo().value_or (vst2::VstTimeInfo {});
    }

    /** Has the engine run an action at the start of its next process call. */
    void atNextProcess (engine::EngineAction action)
    {
        action.trigger = engine::ActionTrigger::nextProcess;
        ASSERT_NE (probe().perform (effect, action), 0);
    }

    std::unique_ptr<VSTPluginInstance> instance;
    vst2::AEffect* effect = nullptr;
};

} // namespace proctest
