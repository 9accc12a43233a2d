// The play head the engine reads: the host position copied per block, the
// tempo value it follows and its own bar and beat figures.

#include "AdapterTestSupport.h"

#include <adapter/CustomPlayHead.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace adaptertest;
using PositionInfo = juce::AudioPlayHead::PositionInfo;
using CurrentPositionInfo = juce::AudioPlayHead::CurrentPositionInfo;

namespace
{
    // Acts as the host: it returns whatever position the test last assigned, and an empty Optional
    // means the host gives none.
    struct HostPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> position;
        juce::Optional<PositionInfo> getPosition() const override     { return position; }
    };

    // Only the playing flag, a numerator over a quarter-note denominator, the tempo and the
    // quarter position are set; every other field stays absent.
    PositionInfo transport (bool playing, int numerator, double bpm, double ppq)
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, 4 });
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        return info;
    }

    // One block as processBlock runs it: a default record, refreshed from the host.
    void runBlock (juce::CustomPlayHead& playHead)
    {
        // A fresh default record each block, so nothing from a previous block can leak into the
        // record.
        CurrentPositionInfo info;
        playHead.updateFromHost (info);
    }
}

TEST (CustomPlayHead, BarAndBeatFiguresWhilePlaying)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* name;
        int numerator;
        double bpm;
        double ppq;
        int samplesPerBar;
        double barFraction;
        float samplePositionInBar;
        int beat;                       // -100: beatValue never set
    };

    // For 4/4 at 120, a bar is 2 s and 88200 samples. ppq 5.5 is 5.5 / 4 = 1.375 bars, giving a
    // fraction of 0.375, 0.375 × 88200 = 33075 samples into the bar, and beat (int) (0.375 × 4) =
    // 1. At −1.5 the fraction keeps its sign and the beat truncates toward zero, giving −1. In 3/4
    // the fraction is computed in single precision.
    const Case cases[] =
    {
        { "4/4 at 120, ppq 5.5",        4, 120.0,        5.5,    88200,  0.375,                   33075.0f,      1 },
        { "4/4 at 120, ppq 6",          4, 120.0,        6.0,    88200,  0.5,                     44100.0f,      2 },
        { "3/4: bars of 3 quarters",    3, 120.0,        5.5,    66150,  (double) (2.5f / 3.0f),  55125.0f,      2 },
        { "7/8 at 133.333333",          7, 133.333333,   100.25, 138914, 0.3214285671710968,      44650.9296875f, 2 },
        { "before the start",           4, 120.0,       -1.5,    88200, -0.375,                  -33075.0f,     -1 },
        // No numerator: no bar, and no division by it.
        { "numerator 0",                0, 120.0,        5.5,    0,      0.0,                     0.0f,       -100 },
        { "negative numerator",        -3, 120.0,        5.5,    0,      0.0,                     0.0f,       -100 },
        // No tempo: no bar length, the position inside the bar still counts.
        { "tempo 0",                    4, 0.0,          5.5,    0,      0.375,                   0.0f,          1 },
        { "tempo too small for a bar",  4, 1.0e-300,     5.5,    0,      0.375,                   0.0f,          1 },
        { "tempo not a number",         4, nan,          5.5,    0,      0.375,                   0.0f,          1 },
        // A position that gives no whole quarter count leaves the figures alone.
        { "ppq not a number",           4, 120.0,        nan,    88200,  0.0,                     0.0f,       -100 },
        { "ppq out of range",           4, 120.0,        1.0e300, 88200, 0.0,                     0.0f,       -100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostPlayHead host;
        host.position = transport (true, c.numerator, c.bpm, c.ppq);

        juce::CustomPlayHead playHead;
        playHead.setHostPlayHead (&host);
        runBlock (playHead);

        EXPECT_EQ (playHead.getSamplesPerBar(), c.samplesPerBar);
        EXPECT_EQ (playHead.getBarFraction(), c.barFraction);
        EXPECT_EQ (playHead.getSamplePositionInBar(), c.samplePositionInBar);

        // The value −100 marks cases where no bar could be formed, so the beat value must still
        // hold nothing.
        if (c.beat == -100)
            EXPECT_TRUE (playHead.getBeatValue().getValue().isVoid());
        else
            EXPECT_EQ ((int) playHead.getBeatValue().getValue(), c.beat);
    }
}

TEST (CustomPlayHead, BeatValueChangesOnlyWithTheBeat)
{
    HostPlayHead host;
    juce::CustomPlayHead playHead;
    playHead.setHostPlayHead (&host);

    // Each step's previous fraction is the fraction from the step before: 5.9 / 4 gives 0.475. At
    // 8.1 a new bar starts with fraction 0.025, so the beat is 0.
    const struct { double ppq; double previousBarFraction; int beat; } steps[] =
    {
        { 5.5, 0.0,   1 },
        { 5.9, 0.375, 1 },
        { 6.0, 0.475, 2 },
        { 8.1, 0.5,   0 },     // next bar
    };

    for (const auto& step : steps)
    {
        host.position = transport (true, 4, 120.0, step.ppq);
        runBlock (playHead);
        EXPECT_NEAR (playHead.getPreviousBarFraction(), step.previousBarFraction, 1.0e-6);
        EXPECT_EQ ((int) playHead.getBeatValue().getValue(), step.beat);
    }
}

TEST (CustomPlayHead, UnchangedBlocksSettleTheFiguresAndKeepTheTempoValueOnTheHostTempo)
{
    HostPlayHead host;
    juce::CustomPlayHead playHead;
    playHead.setHostPlayHead (&host);

    // The same position again: the previous fraction catches up once, then all holds.
    host.position = transport (true, 4, 120.0, 5.5);

    for (int block = 0; block < 3; ++block)
    {
        playHead.updateFromHost();
        // The previous fraction starts at 0, takes the repeated 0.375 on the second block, and
        // then stays there.
        EXPECT_EQ (playHead.getPreviousBarFraction(), block == 0 ? 0.0 : 0.375);
        EXPECT_EQ (playHead.getBarFraction(), 0.375);
        EXPECT_EQ (playHead.getSamplesPerBar(), 88200);
    }

    // A tempo value set from elsewhere returns to the host tempo with the next block.
    playHead.getMasterBpm().setLinkedValue (100.0);
    // The tempo value's change reaches the play head only through the message thread, so the loop
    // waits for it instead of reading the value at once.
    ASSERT_TRUE (pumpUntil ([&] { return playHead.getLastPosition().bpm == 100.0; }));
    EXPECT_EQ (playHead.getSamplesPerBar(), 105839);   // 4 / 100 minutes, the bar time in single precision

    // A host block overwrites the tempo value with the host tempo, which also brings the bar
    // length back to 88200.
    playHead.updateFromHost();
    EXPECT_EQ ((double) playHead.getMasterBpm().getValue(), 120.0);
    EXPECT_EQ (playHead.getSamplesPerBar(), 88200);

    // Moving on after the settled blocks.
    host.position = transport (true, 4, 120.0, 6.0);
    playHead.updateFromHost();
    EXPECT_EQ (playHead.getPreviousBarFraction(), 0.375);
    EXPECT_EQ (playHead.getBarFraction(), 0.5);
    EXPECT_EQ ((int) playHead.getBeatValue().getValue(), 2);

    // No position from the host: the defaults, as a stopped transport.
    host.position = {};
    // With no position from the host, the play head falls back to a stopped transport at 120 BPM.
    playHead.updateFromHost();
    EXPECT_FALSE (playHead.getLastPosition().isPlaying);
    EXPECT_EQ (playHead.getLastPosition().bpm, 120.0);
}

TEST (CustomPlayHead, StoppedTransportOnlyRefreshesThePosition)
{
    HostPlayHead host;
    juce::CustomPlayHead playHead;
    playHead.setHostPlayHead (&host);

    host.position = transport (true, 4, 120.0, 5.5);
    runBlock (playHead);

    host.position = transport (false, 3, 90.0, 9.0);
    runBlock (playHead);

    // The last position takes the stopped block's tempo, numerator and quarter position.
    const auto last = playHead.getLastPosition();
    EXPECT_FALSE (last.isPlaying);
    EXPECT_EQ (last.bpm, 90.0);
    EXPECT_EQ (last.timeSigNumerator, 3);
    EXPECT_EQ (last.ppqPosition, 9.0);

    // The tempo value, bar length, fraction and beat still hold the playing block's figures, not
    // those from 90 BPM in 3/4.
    EXPECT_EQ ((double) playHead.getMasterBpm().getValue(), 120.0);
    EXPECT_EQ (playHead.getSamplesPerBar(), 88200);
    EXPECT_EQ (playHead.getBarFraction(), 0.375);
    EXPECT_EQ ((int) playHead.getBeatValue().getValue(), 1);
}

TEST (CustomPlayHead, TempoValueChangeRoundsTheTempoUntilTheNextBlock)
{
    HostPlayHead host;
    juce::CustomPlayHead playHead;
    // Before any host block, the tempo value defaults to 120 and there is no bar length.
    EXPECT_EQ ((double) playHead.getMasterBpm().getValue(), 120.0);
    EXPECT_EQ (playHead.getMasterBpm().learnerName, "masterBpm");

    // Construction itself causes no change message.
    pump (20);
    EXPECT_EQ (playHead.getLastPosition().bpm, 120.0);
    EXPECT_EQ (playHead.getSamplesPerBar(), 0);

    playHead.setHostPlayHead (&host);
    host.position = transport (true, 4, 133.333333, 1.0);
    runBlock (playHead);
    EXPECT_EQ (playHead.getPosition()->getBpm(), 133.333333);
    // The bar length follows the host's double tempo at first.
    EXPECT_EQ (playHead.getSamplesPerBar(), 79379);

    // The tempo value's change reaches the play head on the message thread.
    const auto rounded = (double) 133.333333f;
    ASSERT_TRUE (pumpUntil ([&] { return playHead.getLastPosition().bpm != 133.333333; }));
    EXPECT_EQ (playHead.getLastPosition().bpm, rounded);
    EXPECT_EQ (playHead.getPosition()->getBpm(), rounded);
    EXPECT_EQ (playHead.getSamplesPerBar(), 79380);

    // The next host block restores the exact double tempo.
    runBlock (playHead);
    EXPECT_EQ (playHead.getPosition()->getBpm(), 133.333333);
}

TEST (CustomPlayHead, PositionAlwaysCarriesTheRecordFields)
{
    HostPlayHead host;
    juce::CustomPlayHead playHead;
    playHead.setHostPlayHead (&host);

    // First a full position, then a host that has one without any field, then none at all.
    auto full = transport (true, 5, 140.0, 12.0);
    full.setTimeInSamples (96000);
    full.setTimeInSeconds (2.0);
    full.setPpqPositionOfLastBarStart (10.0);
    full.setEditOriginTime (0.5);
    full.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, 8.0 });
    full.setFrameRate (juce::AudioPlayHead::fps25);
    full.setIsRecording (true);
    full.setIsLooping (true);
    full.setBarCount (3);
    full.setHostTimeNs (12345u);

    host.position = full;
    runBlock (playHead);

    // The position keeps every field the host gave except the bar count and the host time, which
    // it drops even when the host supplies them.
    auto position = playHead.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getTimeInSamples(), 96000);
    EXPECT_EQ (*position->getTimeInSeconds(), 2.0);
    EXPECT_EQ (*position->getPpqPosition(), 12.0);
    EXPECT_EQ (*position->getPpqPositionOfLastBarStart(), 10.0);
    EXPECT_EQ (*position->getEditOriginTime(), 0.5);
    EXPECT_EQ (*position->getBpm(), 140.0);
    EXPECT_EQ (position->getTimeSignature()->numerator, 5);
    EXPECT_EQ (position->getLoopPoints()->ppqEnd, 8.0);
    EXPECT_EQ (position->getFrameRate()->getBaseRate(), 25);
    EXPECT_TRUE (position->getIsPlaying() && position->getIsRecording() && position->getIsLooping());
    EXPECT_FALSE (position->getBarCount().hasValue());
    EXPECT_FALSE (position->getHostTimeNs().hasValue());

    // An empty host position and no host position must both give the same defaults: zero times,
    // 120 BPM, 4/4, a 23.976 frame rate, a stopped transport, and no bar count or host time.
    for (const auto& hostPosition : { juce::Optional<PositionInfo> (PositionInfo{}), juce::Optional<PositionInfo>() })
    {
        host.position = hostPosition;
        runBlock (playHead);

        position = playHead.getPosition();
        ASSERT_TRUE (position.hasValue());
        EXPECT_EQ (*position->getTimeInSamples(), 0);
        EXPECT_EQ (*position->getTimeInSeconds(), 0.0);
        EXPECT_EQ (*position->getPpqPosition(), 0.0);
        EXPECT_EQ (*position->getBpm(), 120.0);
        EXPECT_EQ (position->getTimeSignature()->numerator, 4);
        EXPECT_EQ (position->getTimeSignature()->denominator, 4);
        EXPECT_EQ (position->getLoopPoints()->ppqStart, 0.0);
        EXPECT_EQ (position->getFrameRate()->getType(), juce::AudioPlayHead::fps23976);
        EXPECT_FALSE (position->getIsPlaying());
        EXPECT_FALSE (position->getBarCount().hasValue());
        EXPECT_FALSE (position->getHostTimeNs().hasValue());
    }
}

TEST (CustomPlayHead, HostPositionReadDirectlyMatchesTheRecordForm)
{
    auto full = transport (true, 7, 133.0, 21.75);
    full.setTimeInSamples (-480);
    full.setTimeInSeconds (-0.01);
    full.setPpqPositionOfLastBarStart (21.0);
    full.setEditOriginTime (3.5);
    full.setLoopPoints (juce::AudioPlayHead::LoopPoints { 16.0, 24.0 });
    full.setFrameRate (juce::AudioPlayHead::FrameRate().withBaseRate (30).withDrop().withPullDown());
    full.setIsRecording (true);
    full.setIsLooping (true);
    full.setBarCount (5);
    full.setHostTimeNs (777u);

    // Values left behind in fields the host then marked absent must not count.
    auto stale = full;
    stale.setTimeSignature (juce::nullopt);
    stale.setLoopPoints (juce::nullopt);
    stale.setFrameRate (juce::nullopt);
    stale.setTimeInSeconds (juce::nullopt);
    stale.setPpqPositionOfLastBarStart (juce::nullopt);
    stale.setPpqPosition (juce::nullopt);
    stale.setEditOriginTime (juce::nullopt);
    stale.setBpm (juce::nullopt);
    stale.setTimeInSamples (juce::nullopt);

    PositionInfo flagsOnly;
    flagsOnly.setIsPlaying (true);
    flagsOnly.setIsLooping (true);

    // Reading the host directly with updateFromHost() must give the same position, record and bar
    // figures as the record overload that processBlock uses.
    const struct { const char* name; juce::Optional<PositionInfo> position; } cases[] =
    {
        { "every field",            full },
        { "a playing transport",    transport (true, 4, 128.0, 17.25) },
        { "stale absent fields",    stale },
        { "only flags",             flagsOnly },
        { "an empty position",      PositionInfo() },
        { "no position",            juce::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostPlayHead host;
        host.position = c.position;

        juce::CustomPlayHead direct, recorded;
        direct.setHostPlayHead (&host);
        recorded.setHostPlayHead (&host);

        direct.updateFromHost();
        runBlock (recorded);

        // Besides the equality checks, a time signature must always be present and a bar count
        // never, in every case including no host position.
        EXPECT_TRUE (*direct.getPosition() == *recorded.getPosition());
        EXPECT_TRUE (direct.getLastPosition() == recorded.getLastPosition());
        EXPECT_EQ (direct.getLastPosition().timeInSeconds, recorded.getLastPosition().timeInSeconds);
        EXPECT_EQ (direct.getSamplesPerBar(), recorded.getSamplesPerBar());
        EXPECT_EQ (direct.getBarFraction(), recorded.getBarFraction());
        EXPECT_TRUE (direct.getPosition()->getTimeSignature().hasValue());
        EXPECT_FALSE (direct.getPosition()->getBarCount().hasValue());
    }
}
