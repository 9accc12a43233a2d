// The time record the effect reads through audioMasterGetTime: its defaults
// at prepareToPlay and its update from the play head in every block.

#include "ProcessingTestSupport.h"

#include <limits>
#include <thread>

using namespace proctest;
using namespace vst2;

using PositionInfo = juce::AudioPlayHead::PositionInfo;
using FrameRate = juce::AudioPlayHead::FrameRate;

// Every test starts from an instance prepared at 48 kHz with 64-sample blocks and with the
// scripted play head attached.
class TimeInfo : public ProcessingTest
{
protected:
    void SetUp() override
    {
        ProcessingTest::SetUp();
        make();
        prepare (48000.0, 64);
        instance->setPlayHead (&playHead);
    }

    void TearDown() override
    {
        // Detached before the base TearDown, so the instance holds no pointer to the fixture's
        // play head while it is destroyed.
        instance->setPlayHead (nullptr);
        ProcessingTest::TearDown();
    }

    /** Processes one block; the record the engine read during it. */
    VstTimeInfo processBlock()
    {
        // 64 samples matches the prepared block size.
        auto buffer = makeSignal<float> (2, 64);
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        // lastTimeInfo fails the test if the engine made no audioMasterGetTime call during the
        // block.
        return lastTimeInfo();
    }

    ScriptedPlayHead playHead;
};

namespace
{
    // Both automation bits appear in every record these tests see.
    constexpr int32_t automationFlags = kVstAutomationReading | kVstAutomationWriting;

    /** The record without its clock, for comparing blocks. */
    VstTimeInfo withoutClock (VstTimeInfo info)
    {
        // Zeroing the clock lets whole records from different blocks be compared byte for byte.
        info.nanoSeconds = 0.0;
        return info;
    }

    bool sameRecord (const VstTimeInfo& a, const VstTimeInfo& b)
    {
        // A byte comparison, so every field and flag must match exactly.
        return std::memcmp (&a, &b, sizeof (VstTimeInfo)) == 0;
    }
}

//==============================================================================
TEST_F (TimeInfo, PrepareSetsDefaultsAndWithoutAPositionOnlyTheClockMoves)
{
    // This first part runs without any play head.
    instance->setPlayHead (nullptr);
    const auto first = processBlock();

    // Every field starts at zero apart from these defaults set by prepareToPlay.
    VstTimeInfo expected {};
    expected.tempo = 120.0;
    expected.timeSigNumerator = 4;
    expected.timeSigDenominator = 4;
    expected.sampleRate = 48000.0;
    expected.flags = kVstNanosValid | automationFlags;
    EXPECT_TRUE (sameRecord (withoutClock (first), expected));

    // The clock is the system millisecond counter in nanoseconds.
    const auto now = (double) juce::Time::getMillisecondCounter();
    // A millisecond count times 1e6 is a whole number of millions; for example, 1234 ms gives
    // 1.234e9 ns.
    EXPECT_EQ (std::fmod (first.nanoSeconds, 1.0e6), 0.0);
    EXPECT_NEAR (first.nanoSeconds / 1.0e6, now, 1000.0);

    // Sleeping lets the millisecond counter move on, so the second clock is strictly greater.
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    const auto second = processBlock();
    EXPECT_GT (second.nanoSeconds, first.nanoSeconds);
    EXPECT_TRUE (sameRecord (withoutClock (second), withoutClock (first)));

    // A play head without a position changes nothing either, and is asked once per block.
    instance->setPlayHead (&playHead);
    EXPECT_TRUE (sameRecord (withoutClock (processBlock()), withoutClock (first)));
    EXPECT_TRUE (sameRecord (withoutClock (processBlock()), withoutClock (first)));
    // The play head is asked once for each of the two blocks, even though it gives no position.
    EXPECT_EQ (playHead.calls, 2);
}

TEST_F (TimeInfo, PositionFieldsSetTheirValidBitsAndAbsentOnesClearThem)
{
    PositionInfo full;
    full.setTimeInSamples (4410);
    full.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
    full.setPpqPosition (12.5);
    full.setPpqPositionOfLastBarStart (12.0);
    full.setHostTimeNs (123u);
    full.setBpm (133.0);
    full.setIsPlaying (true);
    full.setIsRecording (true);
    full.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 8.0 });
    full.setIsLooping (true);
    playHead.position = full;

    // Every field is present, so each sets its valid bit; kVstTransportChanged also appears
    // because playing and recording differ from the prepared stopped state.
    const auto seen = processBlock();
    EXPECT_EQ (seen.samplePos, 4410.0);
    EXPECT_EQ (seen.timeSigNumerator, 3);
    EXPECT_EQ (seen.timeSigDenominator, 8);
    EXPECT_EQ (seen.ppqPos, 12.5);
    EXPECT_EQ (seen.barStartPos, 12.0);
    EXPECT_EQ (seen.tempo, 133.0);
    EXPECT_EQ (seen.cycleStartPos, 4.0);
    EXPECT_EQ (seen.cycleEndPos, 8.0);
    EXPECT_EQ (seen.sampleRate, 48000.0);
    EXPECT_EQ (seen.flags, automationFlags | kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid
                             | kVstCyclePosValid | kVstTimeSigValid | kVstTransportChanged | kVstTransportPlaying
                             | kVstTransportRecording | kVstTransportCycleActive);

    // Absent values keep the fields and clear their bits.
    playHead.position = PositionInfo();
    const auto empty = processBlock();
    auto kept = seen;
    // An empty position keeps each old field but clears every valid bit, including the nanoseconds
    // bit since no host time is given; TransportChanged marks the stop of playing and recording.
    kept.flags = automationFlags | kVstTransportChanged;
    EXPECT_TRUE (sameRecord (withoutClock (empty), withoutClock (kept)));

    // Every prepareToPlay starts from the defaults again; other fields keep their values.
    prepare (44100.0, 64);
    // Detached so that the block reports the restored record, with nothing taken from a position.
    instance->setPlayHead (nullptr);
    const auto reset = processBlock();
    EXPECT_EQ (reset.flags, kVstNanosValid | automationFlags);
    EXPECT_EQ (reset.tempo, 120.0);
    EXPECT_EQ (reset.timeSigNumerator, 4);
    EXPECT_EQ (reset.timeSigDenominator, 4);
    EXPECT_EQ (reset.samplePos, 0.0);
    EXPECT_EQ (reset.sampleRate, 44100.0);
    // ppqPos is not among the defaults, so the 12.5 from the full position survives.
    EXPECT_EQ (reset.ppqPos, 12.5);
}

TEST_F (TimeInfo, TransportChangedStandsOnlyInTheBlockOfTheChange)
{
    // TransportChanged is set only when playing or recording differs from the block before; block
    // 0 matches the prepared stopped state, so it has no change bit.
    const struct { bool playing, recording; int32_t transport; } blocks[] = {
        { false, false, 0 },
        { true,  false, kVstTransportChanged | kVstTransportPlaying },
        { true,  false, kVstTransportPlaying },
        { true,  true,  kVstTransportChanged | kVstTransportPlaying | kVstTransportRecording },
        { false, true,  kVstTransportChanged | kVstTransportRecording },
        { false, true,  kVstTransportRecording },
        { false, false, kVstTransportChanged },
        { false, false, 0 },
    };

    for (size_t i = 0; i < std::size (blocks); ++i)
    {
        SCOPED_TRACE ("block " + std::to_string (i));
        PositionInfo position;
        position.setIsPlaying (blocks[i].playing);
        position.setIsRecording (blocks[i].recording);
        playHead.position = position;

        const auto seen = processBlock();
        // Only the three transport bits are compared, since the other bits follow the mostly empty
        // position.
        EXPECT_EQ (seen.flags & (kVstTransportChanged | kVstTransportPlaying | kVstTransportRecording), blocks[i].transport);
    }
}

TEST_F (TimeInfo, FrameRatesGiveSmpteCodesAndOffsets)
{
    constexpr auto int32Max = std::numeric_limits<int32_t>::max();
    constexpr auto int32Min = std::numeric_limits<int32_t>::min();

    // Offsets scale with time and rate: 1 s at 24 gives 1920, 10 s at 25 gives 20000, and
    // pull-down scales by 1000/1001 with rounding, so 1 s at 30 gives 2398 (2400 × 1000/1001 =
    // 2397.6).
    const struct
    {
        std::optional<FrameRate> rate;
        std::optional<double> seconds;
        int32_t code;
        bool valid;
        int32_t offset;
    } cases[] = {
        { FrameRate().withBaseRate (24),                                1.0,  kVstSmpte24fps,    true,  1920 },
        { FrameRate().withBaseRate (24).withPullDown(),                 1.0,  kVstSmpte239fps,   true,  1918 },
        { FrameRate().withBaseRate (25),                                10.0, kVstSmpte25fps,    true,  20000 },
        { FrameRate().withBaseRate (25).withPullDown(),                 1.0,  kVstSmpte249fps,   true,  1998 },
        { FrameRate().withBaseRate (30),                                1.0,  kVstSmpte30fps,    true,  2400 },
        { FrameRate().withBaseRate (30).withDrop(),                     1.0,  kVstSmpte30dfps,   true,  2400 },
        { FrameRate().withBaseRate (30).withPullDown(),                 1.0,  kVstSmpte2997fps,  true,  2398 },
        { FrameRate().withBaseRate (30).withDrop().withPullDown(),      1.0,  kVstSmpte2997dfps, true,  2398 },
        { std::nullopt,                                                 1.0,  0,                 false, 0 },
        { FrameRate().withBaseRate (60),                                1.0,  kVstSmpte60fps,    true,  4800 },
        { FrameRate().withBaseRate (60).withPullDown(),                 1.0,  kVstSmpte599fps,   true,  4795 },
        { FrameRate().withBaseRate (60).withDrop(),                     1.0,  kVstSmpte60fps,    true,  4800 },   // drop counts only at 30
        { FrameRate().withBaseRate (48),                                1.0,  0,                 false, 3840 },   // no code, offset still at 48
        { FrameRate().withBaseRate (48).withPullDown(),                 1.0,  0,                 false, 3836 },
        { FrameRate(),                                                  1.0,  0,                 false, 0 },
        { FrameRate().withBaseRate (25),                                std::nullopt, kVstSmpte25fps, true, 0 },
        { FrameRate().withBaseRate (60),                                1.0e9,  kVstSmpte60fps,  true,  int32Max },
        { FrameRate().withBaseRate (60),                                -1.0e9, kVstSmpte60fps,  true,  int32Min },
        { FrameRate().withBaseRate (25),                                std::nan (""), kVstSmpte25fps, true, 0 },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE ("case " + std::to_string (i));

        PositionInfo position;

        // Only the fields a case supplies are set, so std::nullopt tests an absent value.
        if (c.rate)
            position.setFrameRate (*c.rate);

        if (c.seconds)
            position.setTimeInSeconds (*c.seconds);

        playHead.position = position;
        const auto seen = processBlock();

        // Code, valid bit and offset are checked separately: 48 fps has an offset but no code or
        // valid bit, and a missing time still leaves a valid 25 fps code with offset 0.
        EXPECT_EQ (seen.smpteFrameRate, c.code);
        EXPECT_EQ ((seen.flags & kVstSmpteValid) != 0, c.valid);
        // ±1e9 s at 60 fps exceeds int32 and ends at its limits; NaN seconds gives 0.
        EXPECT_EQ (seen.smpteOffset, c.offset);
    }
}
