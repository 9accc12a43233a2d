#include "adapter/CustomPlayHead.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace juce
{

namespace
{
    constexpr double initialTempo = 120.0;

    // Whole part of a double as an int64, or nothing when it does not fit.
    Optional<int64> wholePart (double value) noexcept
    {
        constexpr double limit = 9.0e15;   // well inside int64 and exact in a double

        if (! std::isfinite (value) || std::abs (value) >= limit)
            return {};

        return (int64) value;
    }

    bool sameBits (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }

    int truncateToInt (double value) noexcept
    {
        if (! std::isfinite (value))
            return 0;

        return (int) jlimit ((double) std::numeric_limits<int>::min(),
                             (double) std::numeric_limits<int>::max(), value);
    }
}

CustomPlayHead::CustomPlayHead()
{
    masterBpm.setLinkedValue (initialTempo);
    lastPosition.resetToDefault();
    lastTempo.store (lastPosition.bpm, std::memory_order_relaxed);
    lastNumerator.store (lastPosition.timeSigNumerator, std::memory_order_relaxed);

    if (masterBpm.learnerName.isEmpty())
        masterBpm.learnerName = "masterBpm";

    // Added after the value is set, so construction causes no valueChanged.
    masterBpm.addListener (this);
}

CustomPlayHead::~CustomPlayHead()
{
    masterBpm.removeListener (this);
}

int32 CustomPlayHead::computeSamplesPerBar (int numerator, double bpm) noexcept
{
    if (numerator < 1 || ! (bpm > 0.0) || ! std::isfinite (bpm))
        return 0;

    const auto barSeconds = (float) ((double) numerator / bpm);
    const auto samples = (double) barSeconds * 60.0 * barSampleRate;

    if (! std::isfinite (samples) || samples >= (double) std::numeric_limits<int32>::max())
        return 0;

    return (int32) samples;
}

void CustomPlayHead::valueChanged (Value&)
{
    tempoValueIsHostTempo.store (false, std::memory_order_relaxed);
    const auto tempo = (double) (float) static_cast<double> (masterBpm.getValue());
    lastTempo.store (tempo, std::memory_order_relaxed);
    samplesPerBar.store (computeSamplesPerBar (lastNumerator.load (std::memory_order_relaxed), tempo), std::memory_order_relaxed);
}

void CustomPlayHead::setTempo (float tempo)
{
    lastTempo.store ((double) tempo, std::memory_order_relaxed);
    samplesPerBar.store (computeSamplesPerBar (lastNumerator.load (std::memory_order_relaxed), (double) tempo), std::memory_order_relaxed);
}

void CustomPlayHead::updateFromHost (CurrentPositionInfo& info)
{
    // The position in its older record form: defaults plus whatever the host provides.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    if (auto* host = hostPlayHead.load (std::memory_order_acquire))
        host->getCurrentPosition (info);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    lastPosition = info;
    followHostPosition();
}

void CustomPlayHead::updateFromHost()
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    auto* host = hostPlayHead.load (std::memory_order_acquire);

    if (host == nullptr || ! host->getCurrentPosition (lastPosition))
        lastPosition.resetToDefault();
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    followHostPosition();
}

void CustomPlayHead::followHostPosition()
{
    const auto& info = lastPosition;
    lastTempo.store (info.bpm, std::memory_order_relaxed);
    lastNumerator.store (info.timeSigNumerator, std::memory_order_relaxed);

    if (! info.isPlaying)
        return;

    // The tempo value is set again only when the host tempo or the value itself changed
    // since the last set; the flag is raised first, so a change made meanwhile clears it.
    if (! tempoValueIsHostTempo.load (std::memory_order_relaxed) || ! sameBits (info.bpm, lastHostBpm))
    {
        tempoValueIsHostTempo.store (true, std::memory_order_relaxed);
        lastHostBpm = info.bpm;
        masterBpm.setLinkedValue (info.bpm);
    }

    if (info.timeSigNumerator != barLengthNumerator || ! sameBits (info.bpm, barLengthBpm))
    {
        barLength = computeSamplesPerBar (info.timeSigNumerator, info.bpm);
        barLengthNumerator = info.timeSigNumerator;
        barLengthBpm = info.bpm;
    }

    samplesPerBar.store (barLength, std::memory_order_relaxed);
    updateBarFigures (info.timeSigNumerator, info.ppqPosition);
}

void CustomPlayHead::updateBarFigures (int numerator, double ppq)
{
    const auto barSamples = samplesPerBar.load (std::memory_order_relaxed);

    // Inputs as last time and the fractions already settled: working them out again changes nothing.
    if (numerator == barFiguresNumerator && sameBits (ppq, barFiguresPpq)
         && barSamples == barFiguresSamplesPerBar && sameBits (barFraction, previousBarFraction))
        return;

    // A bar is `numerator` quarter notes; without a numerator there is no bar to be in.
    const auto wholeQuarters = wholePart (ppq);

    if (numerator < 1 || ! wholeQuarters.hasValue())
        return;

    barFiguresNumerator = numerator;
    barFiguresPpq = ppq;
    barFiguresSamplesPerBar = barSamples;

    const auto barStart = (float) (*wholeQuarters / numerator) * (float) numerator;

    previousBarFraction = barFraction;
    barFraction = (double) ((float) (ppq - (double) barStart) / (float) numerator);
    samplePositionInBar = (float) ((double) barSamples * barFraction);

    const auto beat = truncateToInt (numerator * barFraction);

    if (beat != truncateToInt (numerator * previousBarFraction))
        beatValue = beat;
}

Optional<AudioPlayHead::PositionInfo> CustomPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeSignature (TimeSignature { lastPosition.timeSigNumerator, lastPosition.timeSigDenominator });
    info.setLoopPoints (LoopPoints { lastPosition.ppqLoopStart, lastPosition.ppqLoopEnd });
    info.setFrameRate (lastPosition.frameRate);
    info.setTimeInSeconds (lastPosition.timeInSeconds);
    info.setPpqPositionOfLastBarStart (lastPosition.ppqPositionOfLastBarStart);
    info.setPpqPosition (lastPosition.ppqPosition);
    info.setEditOriginTime (lastPosition.editOriginTime);
    info.setBpm (lastTempo.load (std::memory_order_relaxed));
    info.setTimeInSamples (lastPosition.timeInSamples);
    info.setIsPlaying (lastPosition.isPlaying);
    info.setIsRecording (lastPosition.isRecording);
    info.setIsLooping (lastPosition.isLooping);
    return info;
}

AudioPlayHead::CurrentPositionInfo CustomPlayHead::getLastPosition() const
{
    auto position = lastPosition;
    position.bpm = lastTempo.load (std::memory_order_relaxed);
    return position;
}

} // namespace juce
