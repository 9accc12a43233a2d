// Blocks through the effect in both sample types: the channel mapping onto
// the effect's pins, spare channels, the accumulating process form, and the
// host's bypass with and without the effect's own.

#include "ProcessingTestSupport.h"

using namespace proctest;
using namespace vst2;

namespace
{
    /** Stands in for an effect's process function: records what it was given, writes 1.0 to every output. */
    template <typename FloatType>
    struct FillingProcess
    {
        // Runs float and double blocks through the VST2 effect wrapper and checks several things:
        // how buffer channels map onto the effect's input and output pins, that spare pins get
        // zeroed memory each block, that the accumulating process form writes into cleared
        // outputs, and how the host's bypass meets the effect's own. FillingProcess replaces the
        // engine's process function; run clears seenInputs, copies numSamples of each input pin
        // into it, and fills every output pin with 1. patchProcess installs it in the slot for the
        // sample type. Each test builds an engine with make, prepares it, clears the probe, then
        // reads what the probe logged.
        static void run (vst2::AEffect* e, FloatType** inputs, FloatType** outputs, int32_t numSamples)
        {
            seenInputs.clear();

            for (int32_t ch = 0; ch < e->numInputs; ++ch)
                seenInputs.emplace_back (inputs[ch], inputs[ch] + numSamples);

            for (int32_t ch = 0; ch < e->numOutputs; ++ch)
                std::fill (outputs[ch], outputs[ch] + numSamples, FloatType (1));
        }

        // Inline static storage is per sample type, so float and double runs keep separate
        // records; a record stays until the next run call clears it.
        static inline std::vector<std::vector<FloatType>> seenInputs;
    };

    template <typename FloatType>
    void patchProcess (vst2::AEffect* e, void (*process) (vst2::AEffect*, FloatType**, FloatType**, int32_t))
    {
        // Chosen at compile time, because each function pointer type fits only one slot, and the
        // discarded branch must not be compiled.
        if constexpr (std::is_same_v<FloatType, float>)
            e->processReplacing = process;
        else
            e->processDoubleReplacing = process;
    }

    // The opcode the probe logs for a process call of the replacing form that matches the sample
    // type.
    constexpr int32_t kindOf (bool isDouble)
    {
        return (int32_t) (isDouble ? engine::ProcessKind::doubleReplacing : engine::ProcessKind::replacing);
    }
}

template <typename FloatType>
class AudioPath : public ProcessingTest
{
protected:
    // Lets the typed tests pick the expected process kind without repeating the type check.
    static constexpr bool isDouble = std::is_same_v<FloatType, double>;
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (AudioPath, SampleTypes);

//==============================================================================
TYPED_TEST (AudioPath, ChannelsMapOntoTheEffectsPins)
{
    // Each case sets the effect's pin counts and the host buffer's channel count independently,
    // covering more pins than channels and more channels than pins.
    const struct { int32_t inputs, outputs; int bufferChannels; } cases[] = {
        { 2, 2, 2 },
        { 2, 6, 2 },    // outputs 2-5 land on spare channels and are discarded
        { 6, 6, 2 },    // inputs 2-5 are silent spare channels
        { 2, 2, 8 },    // buffer channels 2-7 are not the effect's
        { 1, 1, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.inputs) + " in, " + std::to_string (c.outputs) + " out, "
                      + std::to_string (c.bufferChannels) + " buffer channels");

        // A fresh engine per case; the instance.reset at the end of the loop drops it before the
        // next make.
        this->make ([&c] (engine::EngineSettings& s) { s.numInputs = c.inputs; s.numOutputs = c.outputs; });
        this->prepare (44100.0, 128);
        // Cleared after prepare, so the log holds only this block's calls.
        probe().clear();

        auto buffer = makeSignal<TypeParam> (c.bufferChannels, 128);
        // A copy of the unprocessed signal, since processBlock works in place.
        const auto input = buffer;
        juce::MidiBuffer midi;
        this->instance->processBlock (buffer, midi);

        const auto calls = this->processCalls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].opcode, kindOf (this->isDouble));
        EXPECT_EQ (calls[0].value, 128);

        // Input pins beyond the buffer's channels must arrive as zeros.
        for (int ch = 0; ch < c.inputs; ++ch)
        {
            const auto seen = calls[0].inputChannel (ch);
            ASSERT_EQ (seen.size(), 128u);

            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (seen[(size_t) i], ch < c.bufferChannels ? (double) input.getSample (ch, i) : 0.0) << "input " << ch;
        }

        // For example, 1 in, 1 out with 2 buffer channels gives processed 1 and mapped 1: channel
        // 0 carries the effect's gained output and channel 1, at or past mapped, must equal the
        // input. With 6 in, 6 out and 2 channels, both channels are below processed and come back
        // gained.
        const auto processed = std::min (c.inputs, c.outputs);
        const auto mapped = std::max (c.inputs, c.outputs);

        for (int ch = 0; ch < c.bufferChannels; ++ch)
        {
            if (ch < processed)
                EXPECT_TRUE (channelIs (buffer, input, ch, this->engineGain()));
            else if (ch >= mapped)
                EXPECT_TRUE (channelIs (buffer, input, ch));
            else
                EXPECT_TRUE (isSilent (buffer, ch)) << "channel " << ch;
        }

        this->instance.reset();
    }
}

TYPED_TEST (AudioPath, SpareChannelsAreClearedForEveryBlock)
{
    this->make ([] (engine::EngineSettings& s) { s.numInputs = 4; s.numOutputs = 4; });
    this->prepare (44100.0, 64);
    // Swapped in after prepare; 4 pins against a 2-channel buffer put pins 2 and 3 on spare
    // channels.
    patchProcess<TypeParam> (this->effect, &FillingProcess<TypeParam>::run);

    // Two blocks, because FillingProcess writes 1 into every output, so zero spare inputs in the
    // second block show the clearing happens for each block, not only at prepare.
    for (int block = 0; block < 2; ++block)
    {
        SCOPED_TRACE (block);
        auto buffer = makeSignal<TypeParam> (2, 64);
        juce::MidiBuffer midi;
        this->instance->processBlock (buffer, midi);

        const auto& seen = FillingProcess<TypeParam>::seenInputs;
        ASSERT_EQ (seen.size(), 4u);
        EXPECT_EQ (seen[2], std::vector<TypeParam> (64, TypeParam (0)));
        EXPECT_EQ (seen[3], std::vector<TypeParam> (64, TypeParam (0)));
        // Output pin 1 maps back onto buffer channel 1, so the value the effect wrote reaches the
        // host.
        EXPECT_EQ (buffer.getSample (1, 63), TypeParam (1));
    }

    // A longer block than prepared grows the spare channels.
    auto buffer = makeSignal<TypeParam> (1, 1000);
    juce::MidiBuffer midi;
    this->instance->processBlock (buffer, midi);
    // 1000 samples is longer than the 64 prepared, and the spare pin still reads 1000 zeros.
    EXPECT_EQ (FillingProcess<TypeParam>::seenInputs[3], std::vector<TypeParam> (1000, TypeParam (0)));
}

TEST_F (ProcessingTest, AccumulatingEffectsAddIntoClearedOutputsOfTheirOwn)
{
    // The accumulating variant adds into its outputs, so any stale output content would show up in
    // the result.
    make ([] (engine::EngineSettings& s) { s.numOutputs = 4; }, engine::variants::accumulating);
    prepare (44100.0, 256);

    // Blocks of changing length, each a fresh sum: nothing of the previous block may remain.
    for (const auto numSamples : { 256, 256, 100, 300 })
    {
        SCOPED_TRACE (numSamples);
        probe().clear();

        auto buffer = makeSignal<float> (4, numSamples);
        const auto input = buffer;
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        const auto calls = processCalls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].opcode, (int32_t) engine::ProcessKind::accumulating);

        // Channels 0 and 1 must hold a single gained copy of the input, not the input plus the
        // effect's sum; channels 2 and 3 must come back silent.
        EXPECT_TRUE (channelIs (buffer, input, 0, engineGain()));
        EXPECT_TRUE (channelIs (buffer, input, 1, engineGain()));
        EXPECT_TRUE (isSilent (buffer, 2));
        EXPECT_TRUE (isSilent (buffer, 3));
    }
}

//==============================================================================
TYPED_TEST (AudioPath, HostBypassDrivesTheEffectsOwnBypassOnTransitionsOnly)
{
    this->make();
    this->prepare (44100.0, 64);
    auto* bypass = this->instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // normal and bypassed each run a block; switchOn and switchOff only set the bypass parameter,
    // with no block run.
    enum Step { normal, bypassed, switchOn, switchOff };

    // sent lists the effSetBypass values expected during each step: a value is sent only when the
    // bypass state the effect was last given differs from what the step needs.
    const struct { Step step; std::vector<int64_t> sent; } steps[] = {
        { normal,    {} },
        { bypassed,  { 1 } },
        { bypassed,  {} },
        { normal,    { 0 } },
        { normal,    {} },
        { switchOn,  { 1 } },       // from outside: stays on through normal blocks
        { normal,    {} },
        { bypassed,  { 1 } },       // the previous block was not bypassed
        { switchOff, { 0 } },
        { bypassed,  { 1 } },       // switched off in between
        { normal,    { 0 } },
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        probe().clear();

        auto buffer = makeSignal<TypeParam> (2, 64);
        const auto input = buffer;
        juce::MidiBuffer midi;

        switch (steps[i].step)
        {
            case normal:    this->instance->processBlock (buffer, midi); break;
            case bypassed:  this->instance->processBlockBypassed (buffer, midi); break;
            case switchOn:  bypass->setValue (1.0f); break;
            case switchOff: bypass->setValue (0.0f); break;
        }

        std::vector<int64_t> sent;

        for (const auto& call : probe().dispatches (effSetBypass, this->effect))
            sent.push_back (call.value);

        EXPECT_EQ (sent, steps[i].sent);

        // The effect runs every block and does its own bypass.
        if (steps[i].step == bypassed)
        {
            // With the effect doing its own bypass, the block still makes its process call, and
            // channel 0 comes back equal to the input.
            EXPECT_EQ (this->processCalls().size(), 1u);
            EXPECT_TRUE (channelIs (buffer, input, 0));
            // The host-side parameter follows the state sent to the effect.
            EXPECT_EQ (bypass->getValue(), 1.0f);
        }
    }

    // The last step ran a normal block, which switched bypass back off.
    EXPECT_EQ (bypass->getValue(), 0.0f);
}

TYPED_TEST (AudioPath, HostBypassWithoutTheEffectsOwnSilencesOutputsBeyondTheMainInput)
{
    // With canDoBypass off there is no bypass parameter, and the wrapper has to bypass the block
    // itself.
    this->make ([] (engine::EngineSettings& s) { s.canDoBypass = false; s.numOutputs = 4; });
    this->prepare (44100.0, 64);
    ASSERT_EQ (this->instance->getBypassParameter(), nullptr);
    probe().clear();

    // Buffers with more channels than, as many as, and fewer than the 2-channel main input.
    for (const auto bufferChannels : { 4, 2, 1 })
    {
        SCOPED_TRACE (bufferChannels);
        auto buffer = makeSignal<TypeParam> (bufferChannels, 64);
        const auto input = buffer;

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 3);
        const auto sentMidi = eventsOf (midi);

        this->instance->processBlockBypassed (buffer, midi);

        // Channels 0 and 1 pass through unchanged; any channel past them is cleared.
        for (int ch = 0; ch < bufferChannels; ++ch)
        {
            if (ch < 2)
                EXPECT_TRUE (channelIs (buffer, input, ch));
            else
                EXPECT_TRUE (isSilent (buffer, ch)) << "channel " << ch;
        }

        // The MIDI buffer must come back exactly as given.
        EXPECT_EQ (eventsOf (midi), sentMidi);
    }

    // Checked once after all three blocks: no process call, no event list, no bypass opcode and no
    // time query back to the host.
    EXPECT_TRUE (this->processCalls().empty());
    EXPECT_TRUE (probe().dispatches (effProcessEvents, this->effect).empty());
    EXPECT_TRUE (probe().dispatches (effSetBypass, this->effect).empty());
    EXPECT_TRUE (probe().hostCalls (audioMasterGetTime, this->effect).empty());
}
