/*
 * Wraps the host's play head and keeps a position that always has the fields of the older record
 * form. Each block, updateFromHost pulls a position from the host, fills absent fields with the
 * record defaults, stores it as lastPosition, and passes tempo, numerator and quarter-note
 * position to followHostPosition. getPosition and getLastPosition hand that position out with
 * lastTempo as its tempo. Tempo also flows through masterBpm: while playing, the host tempo is
 * written into it, and a change made elsewhere arrives in valueChanged. Bar length in samples, bar
 * fraction, sample position in the bar and beat are derived from these inputs and cached while the
 * inputs stay the same.
 */
#include "adapter/CustomPlayHead.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace juce
{

// The byte copy in updateFromHost relies on this; if PositionInfo stops being trivially copyable,
// the build fails here.
static_assert (std::is_trivially_copyable_v<AudioPlayHead::PositionInfo>);

namespace
{
    constexpr double initialTempo = 120.0;

    // Whole part of a double as an int64, or nothing when it does not fit.
    Optional<int64> wholePart (double value) noexcept
    {
        constexpr double limit = 9.0e15;   // well inside int64 and exact in a double

        // Truncates toward zero, so -2.5 gives -2. NaN, infinities and magnitudes of 9e15 or more
        // give an empty Optional, so the cast cannot overflow.
        if (! std::isfinite (value) || std::abs (value) >= limit)
            return {};

        return (int64) value;
    }

    // Compares bit patterns, not values: a NaN equals a NaN with the same bits, while 0.0 and -0.0
    // differ. A cached input therefore counts as unchanged only when it is exactly the same
    // double.
    bool sameBits (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }

    int truncateToInt (double value) noexcept
    {
        // NaN and infinities become 0. Other values are clamped to the int range before the cast,
        // so 3e10 gives the int maximum.
        if (! std::isfinite (value))
            return 0;

        return (int) jlimit ((double) std::numeric_limits<int>::min(),
                             (double) std::numeric_limits<int>::max(), value);
    }
}

// The record defaults give lastPosition every field, so the unchecked dereferences here and in
// getLastPosition hold. lastTempo and lastNumerator start from those same defaults.
CustomPlayHead::CustomPlayHead()
{
    masterBpm.setLinkedValue (initialTempo);
    lastPosition = recordPosition ({});
    lastTempo.store (*lastPosition.getBpm(), std::memory_order_relaxed);
    lastNumerator.store (lastPosition.getTimeSignature()->numerator, std::memory_order_relaxed);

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
    // Gives 0 for a numerator below 1, for a tempo that is not a positive finite number, or for a
    // result too big for int32. Example: 4 beats at 120 bpm is 4/120 minutes, which is 2 seconds,
    // so the result is about twice barSampleRate. The quotient is rounded to float first.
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
    // Clearing the flag makes the next playing block write the host tempo back into masterBpm,
    // even if the host tempo is unchanged. The value passes through float first.
    tempoValueIsHostTempo.store (false, std::memory_order_relaxed);
    const auto tempo = (double) (float) static_cast<double> (masterBpm.getValue());
    lastTempo.store (tempo, std::memory_order_relaxed);
    samplesPerBar.store (computeSamplesPerBar (lastNumerator.load (std::memory_order_relaxed), tempo), std::memory_order_relaxed);
}

void CustomPlayHead::setTempo (float tempo)
{
    // Unlike valueChanged, this leaves masterBpm and the host-tempo flag alone. The next update
    // from the host overwrites lastTempo, and a playing update also overwrites samplesPerBar.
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

    lastPosition = positionOfRecord (info);
    followHostPosition (info.isPlaying, info.timeSigNumerator, info.bpm, info.ppqPosition);
}

void CustomPlayHead::updateFromHost()
{
    const auto* host = hostPlayHead.load (std::memory_order_acquire);

    // With no host, or a host that gives no position, the record defaults are used, so
    // followHostPosition sees the default tempo and numerator and a stopped transport.
    if (const auto position = host != nullptr ? host->getPosition() : Optional<PositionInfo>())
    {
        // A plain byte copy: the member-wise assignment costs measurably more per block.
        static_assert (std::is_trivially_copyable_v<PositionInfo>);
        std::memcpy (&lastPosition, &*position, sizeof (PositionInfo));
        fillRecordDefaults (lastPosition);
    }
    else
    {
        lastPosition = recordPosition ({});
    }

    followHostPosition (lastPosition.getIsPlaying(),
                        lastPosition.getTimeSignature()->numerator,
                        *lastPosition.getBpm(),
                        *lastPosition.getPpqPosition());
}

AudioPlayHead::PositionInfo CustomPlayHead::recordPosition (const PositionInfo& host) noexcept
{
    auto position = host;
    fillRecordDefaults (position);
    return position;
}

forcedinline void CustomPlayHead::fillRecordDefaults (PositionInfo& position) noexcept
{
    // Absent fields take the values of a default CurrentPositionInfo. Fields the host did provide
    // are kept as they are.
    const CurrentPositionInfo defaults;

    if (! position.getTimeSignature().hasValue())
        position.setTimeSignature (TimeSignature { defaults.timeSigNumerator, defaults.timeSigDenominator });

    if (! position.getLoopPoints().hasValue())
        position.setLoopPoints (LoopPoints { defaults.ppqLoopStart, defaults.ppqLoopEnd });

    if (! position.getFrameRate().hasValue())
        position.setFrameRate (defaults.frameRate);

    if (! position.getTimeInSeconds().hasValue())
        position.setTimeInSeconds (defaults.timeInSeconds);

    if (! position.getPpqPositionOfLastBarStart().hasValue())
        position.setPpqPositionOfLastBarStart (defaults.ppqPositionOfLastBarStart);

    if (! position.getPpqPosition().hasValue())
        position.setPpqPosition (defaults.ppqPosition);

    if (! position.getEditOriginTime().hasValue())
        position.setEditOriginTime (defaults.editOriginTime);

    if (! position.getBpm().hasValue())
        position.setBpm (defaults.bpm);

    if (! position.getTimeInSamples().hasValue())
        position.setTimeInSamples (defaults.timeInSamples);

    // The record has no place for these.
    position.setBarCount (nullopt);
    position.setHostTimeNs (nullopt);
}

AudioPlayHead::PositionInfo CustomPlayHead::positionOfRecord (const CurrentPositionInfo& record) noexcept
{
    // Every field is set, so each value and flag in the record counts as present.
    PositionInfo position;
    position.setTimeSignature (TimeSignature { record.timeSigNumerator, record.timeSigDenominator });
    position.setLoopPoints (LoopPoints { record.ppqLoopStart, record.ppqLoopEnd });
    position.setFrameRate (record.frameRate);
    position.setTimeInSeconds (record.timeInSeconds);
    position.setPpqPositionOfLastBarStart (record.ppqPositionOfLastBarStart);
    position.setPpqPosition (record.ppqPosition);
    position.setEditOriginTime (record.editOriginTime);
    position.setBpm (record.bpm);
    position.setTimeInSamples (record.timeInSamples);
    position.setIsPlaying (record.isPlaying);
    position.setIsRecording (record.isRecording);
    position.setIsLooping (record.isLooping);
    return position;
}

forcedinline void CustomPlayHead::followHostPosition (bool playing, int numerator, double bpm, double ppq)
{
    // These are stored even while stopped, so a tempo set through masterBpm lasts only until the
    // next update from the host.
    lastTempo.store (bpm, std::memory_order_relaxed);
    lastNumerator.store (numerator, std::memory_order_relaxed);

    if (! playing)
        return;

    // The tempo value is set again only when the host tempo or the value itself changed
    // since the last set; the flag is raised first, so a change made meanwhile clears it.
    if (! tempoValueIsHostTempo.load (std::memory_order_relaxed) || ! sameBits (bpm, lastHostBpm))
    {
        tempoValueIsHostTempo.store (true, std::memory_order_relaxed);
        lastHostBpm = bpm;
        masterBpm.setLinkedValue (bpm);
    }

    // barLength is cached on numerator and tempo, so computeSamplesPerBar runs only when either of
    // them changes.
    if (numerator != barLengthNumerator || ! sameBits (bpm, barLengthBpm))
    {
        barLength = computeSamplesPerBar (numerator, bpm);
        barLengthNumerator = numerator;
        barLengthBpm = bpm;
    }

    // While playing, this overwrites any bar length set by valueChanged or setTempo.
    samplesPerBar.store (barLength, std::memory_order_relaxed);
    updateBarFigures (numerator, ppq);
}

forcedinline void CustomPlayHead::updateBarFigures (int numerator, double ppq)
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

    // The bar start comes from integer division of the whole quarters. For numerator 4 and ppq
    // 9.5: 9 / 4 is 2, so the start is 8 and barFraction is (9.5 - 8) / 4 = 0.375.
    // samplePositionInBar is then 0.375 of the bar's samples, and the beat is 1.
    const auto barStart = (float) (*wholeQuarters / numerator) * (float) numerator;

    previousBarFraction = barFraction;
    barFraction = (double) ((float) (ppq - (double) barStart) / (float) numerator);
    samplePositionInBar = (float) ((double) barSamples * barFraction);

    const auto beat = truncateToInt (numerator * barFraction);

    // beatValue is written only when the beat index moves. For example, in a bar of 4 it changes
    // from 1 to 2 as the fraction passes 0.5.
    if (beat != truncateToInt (numerator * previousBarFraction))
        beatValue = beat;
}

Optional<AudioPlayHead::PositionInfo> CustomPlayHead::getPosition() const
{
    // The tempo reported is lastTempo, which after a masterBpm change can differ from the host's
    // until the next update.
    auto position = lastPosition;
    position.setBpm (lastTempo.load (std::memory_order_relaxed));
    return position;
}

AudioPlayHead::CurrentPositionInfo CustomPlayHead::getLastPosition() const
{
    CurrentPositionInfo record;
    const auto signature = *lastPosition.getTimeSignature();
    const auto loop = *lastPosition.getLoopPoints();
    record.timeSigNumerator = signature.numerator;
    record.timeSigDenominator = signature.denominator;
    record.ppqLoopStart = loop.ppqStart;
    record.ppqLoopEnd = loop.ppqEnd;
    record.frameRate = *lastPosition.getFrameRate();
    record.timeInSeconds = *lastPosition.getTimeInSeconds();
    record.ppqPositionOfLastBarStart = *lastPosition.getPpqPositionOfLastBarStart();
    record.ppqPosition = *lastPosition.getPpqPosition();
    record.editOriginTime = *lastPosition.getEditOriginTime();
    record.bpm = lastTempo.load (std::memory_order_relaxed);
    record.timeInSamples = *lastPosition.getTimeInSamples();
    record.isPlaying = lastPosition.getIsPlaying();
    record.isRecording = lastPosition.getIsRecording();
    record.isLooping = lastPosition.getIsLooping();
    return record;
}

} // namespace juce
