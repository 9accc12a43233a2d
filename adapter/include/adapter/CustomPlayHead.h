#pragma once

#include "adapter/MidiLinkedValueObject.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <limits>

namespace juce
{

/** The play head the engine reads: a copy of the host's position, refreshed
    at the start of every block, plus the play head's own tempo value and bar
    figures.

    The tempo and the bar length are also written from the message thread when
    the tempo value changes, so they are kept in atomics; each is a value on
    its own, so relaxed order suffices and the audio thread pays no fences.
*/
class CustomPlayHead  : public AudioPlayHead,
                        public Value::Listener
{
public:
    CustomPlayHead();
    ~CustomPlayHead() override;

    /** The latest host position; every field but the bar count and host time is present. */
    Optional<PositionInfo> getPosition() const override;

    /** Follows the tempo value: rounds it to single precision, stores it as the
        tempo of the latest position and recomputes the bar length.
    */
    void valueChanged (Value&) override;

    /** Asks the host play head for its position (info keeps its contents when
        the host has none), remembers it and, while playing, updates the tempo
        value and the bar figures. Audio thread, once per block.
    */
    void updateFromHost (CurrentPositionInfo& info);

    /** The same, for a caller that has no use for the position: the host's
        position goes straight into the play head, defaults when it has none.
    */
    void updateFromHost();

    /** Stores the tempo of the latest position and recomputes the bar length. */
    void setTempo (float tempo);

    void setHostPlayHead (AudioPlayHead* newHostPlayHead) noexcept    { hostPlayHead.store (newHostPlayHead, std::memory_order_release); }
    AudioPlayHead* getHostPlayHead() const noexcept                   { return hostPlayHead.load (std::memory_order_acquire); }

    /** The latest host position in the older record form, with the tempo as it stands now. */
    CurrentPositionInfo getLastPosition() const;

    int32  getSamplesPerBar() const noexcept           { return samplesPerBar.load (std::memory_order_relaxed); }
    float  getSamplePositionInBar() const noexcept     { return samplePositionInBar; }
    double getBarFraction() const noexcept             { return barFraction; }
    double getPreviousBarFraction() const noexcept     { return previousBarFraction; }
    const Value& getBeatValue() const noexcept         { return beatValue; }
    MidiLinkedValueObject& getMasterBpm() noexcept     { return masterBpm; }

    /** Bars are always counted at this rate, whatever the host's rate. */
    static constexpr double barSampleRate = 44100.0;

    /** Length of a bar of the given numerator at the given tempo, in samples at
        barSampleRate; 0 when either figure cannot give a bar.
    */
    static int32 computeSamplesPerBar (int numerator, double bpm) noexcept;

private:
    /** A host position as the older record form keeps it: every field of the
        record present, the fields the host lacks holding the record's defaults;
        no bar count or host time.
    */
    static PositionInfo recordPosition (const PositionInfo& host) noexcept;

    /** The same form, from a record. */
    static PositionInfo positionOfRecord (const CurrentPositionInfo& record) noexcept;

    // Per-block steps, inlined into updateFromHost.
    static inline void fillRecordDefaults (PositionInfo& position) noexcept;
    inline void followHostPosition (bool playing, int numerator, double bpm, double ppq);
    inline void updateBarFigures (int numerator, double ppq);

    std::atomic<int32> samplesPerBar { 0 };
    float samplePositionInBar = 0.0f;
    double barFraction = 0.0;
    double previousBarFraction = 0.0;
    Value beatValue;
    MidiLinkedValueObject masterBpm;
    PositionInfo lastPosition;      // every record field present; its tempo is lastTempo's

    // Audio thread only: what the figures were last worked out from.
    double lastHostBpm = 0.0;
    std::atomic<bool> tempoValueIsHostTempo { false };   // cleared by every change of the tempo value
    int barLengthNumerator = 0;
    double barLengthBpm = std::numeric_limits<double>::quiet_NaN();
    int32 barLength = 0;
    int barFiguresNumerator = 0;
    double barFiguresPpq = std::numeric_limits<double>::quiet_NaN();
    int32 barFiguresSamplesPerBar = 0;
    std::atomic<double> lastTempo { 120.0 };
    std::atomic<int> lastNumerator { 4 };
    std::atomic<AudioPlayHead*> hostPlayHead { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomPlayHead)
};

} // namespace juce
