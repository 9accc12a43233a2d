// Readying, stopping and resetting the effect: the opcodes prepareToPlay,
// releaseResources and reset send, their order and their arguments.

#include "ProcessingTestSupport.h"

using namespace proctest;
using namespace vst2;

// Adds nothing to ProcessingTest; each test builds its own instance with make(), and the base
// destroys it in TearDown.
class PrepareRelease : public ProcessingTest {};

TEST_F (PrepareRelease, PrepareSendsItsOpcodesInOrderAndReportsTheLatency)
{
    make();
    // initialDelay is written on the AEffect after creation, so a latency of 32 below can only
    // come from prepareToPlay reading the field again.
    effect->initialDelay = 32;      // changed without telling the host
    // Drops the dispatches made while creating the instance, so calls[0] is the first call that
    // prepare sent.
    probe().clear();

    prepare (48000.0, 256);

    const auto calls = probe().events (EngineEventKind::dispatch, effect);
    std::vector<int32_t> opcodes;

    for (const auto& call : calls)
        opcodes.push_back (call.opcode);

    const std::vector<int32_t> expected { effSetSpeakerArrangement, effSetSampleRate, effSetBlockSize,
                                          effSetProcessPrecision, effMainsChanged, effStartProcess };
    // ASSERT rather than EXPECT, because the checks below index calls[0] to calls[4] and must not
    // run on a shorter list.
    ASSERT_EQ (opcodes, expected);

    // Stereo in, stereo out: type 1 with speakers Left (1) and Right (2) each way.
    std::vector<int32_t> arrangement (calls[0].data.size() / sizeof (int32_t));
    // The recorded payload is raw bytes read back as int32 words, so the eight expected words mean
    // 32 bytes were recorded.
    std::memcpy (arrangement.data(), calls[0].data.data(), calls[0].data.size());
    EXPECT_EQ (arrangement, (std::vector<int32_t> { 1, 2, 1, 2, 1, 2, 1, 2 }));

    // The sample rate travels in the float argument; 48000 is exact in float, so plain equality
    // holds.
    EXPECT_EQ (calls[1].opt, 48000.0f);
    EXPECT_EQ (calls[2].value, 256);
    // The instance was left at its default precision, so the 32-bit value is sent.
    EXPECT_EQ (calls[3].value, kVstProcessPrecision32);
    // effMainsChanged with value 1 switches the effect on; it comes after the setup calls and
    // before effStartProcess.
    EXPECT_EQ (calls[4].value, 1);

    EXPECT_EQ (instance->getSampleRate(), 48000.0);
    EXPECT_EQ (instance->getBlockSize(), 256);
    EXPECT_EQ (instance->getLatencySamples(), 32);
}

TEST_F (PrepareRelease, PreparingAgainKeepsThePowerOnAndSizesForTheNewBlock)
{
    make();
    prepare (44100.0, 64);

    // Each case pairs the block size asked for with the one the effect is told: 8 is raised to 16,
    // while 16 and 2048 pass unchanged.
    const struct { int blockSize; int64_t sentBlockSize; } cases[] = { { 8, 16 }, { 16, 16 }, { 2048, 2048 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        probe().clear();
        prepare (44100.0, c.blockSize);

        // effMainsChanged is in the filter, so the single expected entry also proves the power is
        // not cycled while it is already on.
        EXPECT_EQ (callsOf ({ effSetBlockSize, effMainsChanged }),
                   (std::vector<std::pair<int32_t, int64_t>> { { effSetBlockSize, c.sentBlockSize } }));

        // A full block of the new size is processed.
        auto buffer = makeSignal<float> (2, c.blockSize);
        // processBlock works in place, so the input is copied first to compare against.
        const auto input = buffer;
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        // Only channel 1 is compared, over the whole block of c.blockSize samples, against the
        // input scaled by the engine's gain.
        EXPECT_TRUE (channelIs (buffer, input, 1, engineGain()));
    }
}

TEST_F (PrepareRelease, ProcessPrecisionIsSentOnlyToEffectsWithBothReplacingForms)
{
    // Precision goes out as 0 for 32-bit and 1 for 64-bit, and only to the normal variant that can
    // do double replacing; without that capability, or for the accumulating variant, no call is
    // sent.
    const struct
    {
        const char* variant;
        bool canDoubleReplacing;
        juce::AudioProcessor::ProcessingPrecision precision;
        std::vector<std::pair<int32_t, int64_t>> sent;
    } cases[] = {
        { engine::variants::normal,       true,  juce::AudioProcessor::singlePrecision, { { effSetProcessPrecision, 0 } } },
        { engine::variants::normal,       true,  juce::AudioProcessor::doublePrecision, { { effSetProcessPrecision, 1 } } },
        { engine::variants::normal,       false, juce::AudioProcessor::singlePrecision, {} },
        { engine::variants::accumulating, true,  juce::AudioProcessor::singlePrecision, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.variant) + (c.canDoubleReplacing ? " double" : " single")
                      + (c.precision == juce::AudioProcessor::doublePrecision ? ", 64-bit" : ", 32-bit"));

        make ([&c] (engine::EngineSettings& s) { s.canDoubleReplacing = c.canDoubleReplacing; }, c.variant);
        // Precision is set before prepare, because prepare is where effSetProcessPrecision is
        // sent.
        instance->setProcessingPrecision (c.precision);
        probe().clear();
        prepare();

        EXPECT_EQ (callsOf ({ effSetProcessPrecision }), c.sent);
        // Destroys this case's instance before the next make creates another.
        instance.reset();
    }
}

TEST_F (PrepareRelease, EffectsWithoutAnEditorAreNudgedThroughTheirFirstParameter)
{
    make ([] (engine::EngineSettings& s) { s.hasEditor = false; });
    auto* first = instance->getParameters()[0];

    // In these cases a first parameter below one half is nudged to 1 and one at or above it to 0:
    // 0.3 gets 1.0, while 0.5 and 0.9 get 0.0.
    for (const auto [value, nudge] : { std::pair { 0.3f, 1.0f }, std::pair { 0.5f, 0.0f }, std::pair { 0.9f, 0.0f } })
    {
        SCOPED_TRACE (value);
        first->setValue (value);
        probe().clear();
        prepare();

        std::vector<std::pair<int32_t, float>> written;

        for (const auto& e : probe().events (EngineEventKind::setParameter, effect))
            written.emplace_back (e.index, e.opt);

        // Each prepare writes index 0 twice, first the nudge and then the value it held, so the
        // parameter ends where it started.
        EXPECT_EQ (written, (std::vector<std::pair<int32_t, float>> { { 0, nudge }, { 0, value } }));
        EXPECT_EQ (first->getValue(), value);
    }

    // An effect with its own editor keeps its parameters untouched.
    make();
    probe().clear();
    prepare();
    EXPECT_TRUE (probe().events (EngineEventKind::setParameter, effect).empty());
}

TEST_F (PrepareRelease, PowerFollowsPrepareReleaseAndReset)
{
    make();

    enum Step { doPrepare, doRelease, doReset };
    using Calls = std::vector<std::pair<int32_t, int64_t>>;

    // Expected power opcodes for each step, in order: a reset cycles the power only when it is on,
    // and a release sends stop and off whatever state came before.
    const struct { Step step; Calls sent; } steps[] = {
        { doReset,   {} },                                                          // never prepared: nothing
        { doRelease, { { effStopProcess, 0 }, { effMainsChanged, 0 } } },           // initialised, never prepared
        { doPrepare, { { effMainsChanged, 1 }, { effStartProcess, 0 } } },
        { doReset,   { { effMainsChanged, 0 }, { effMainsChanged, 1 } } },
        { doPrepare, { { effStartProcess, 0 } } },                                  // already on
        { doRelease, { { effStopProcess, 0 }, { effMainsChanged, 0 } } },
        { doReset,   {} },
        { doRelease, { { effStopProcess, 0 }, { effMainsChanged, 0 } } },           // whatever the power was
        { doPrepare, { { effMainsChanged, 1 }, { effStartProcess, 0 } } },
    };

    // All steps share one instance, so each expectation depends on the power state left by the
    // steps before it.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        probe().clear();

        switch (steps[i].step)
        {
            case doPrepare: prepare(); break;
            case doRelease: instance->releaseResources(); break;
            case doReset:   instance->reset(); break;
        }

        // Filtering on just the three power opcodes ignores the setup calls that prepare also
        // sends.
        EXPECT_EQ (callsOf ({ effMainsChanged, effStartProcess, effStopProcess }), steps[i].sent);
    }
}
