#pragma once

#include "AAX_Enums.h"

/** The host's transport as the effect sees it. */
class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() {}

    /** Tempo in beats per minute. */
    virtual AAX_Result GetCurrentTempo (double* bpm) const = 0;
    /** Time signature. */
    virtual AAX_Result GetCurrentMeter (int32_t* numerator, int32_t* denominator) const = 0;
    /** Whether the transport plays. */
    virtual AAX_Result IsTransportPlaying (bool* isPlaying) const = 0;
    /** Position in ticks. */
    virtual AAX_Result GetCurrentTickPosition (int64_t* ticks) const = 0;
    /** Loop state and range in ticks. */
    virtual AAX_Result GetCurrentLoopPosition (bool* enabled, int64_t* startTicks, int64_t* endTicks) const = 0;
    /** Position in samples. */
    virtual AAX_Result GetCurrentNativeSampleLocation (int64_t* sampleLocation) const = 0;
    /** Ticks at a sample position. */
    virtual AAX_Result GetCustomTickPosition (int64_t* ticks, int64_t sampleLocation) const = 0;
    /** Bars, beats and display ticks at a sample position. */
    virtual AAX_Result GetBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sampleLocation) const = 0;
    /** Host slots 11 and 12; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot11() const = 0;
    virtual AAX_Result ForwardToV1Slot12() const = 0;
    /** Start of the timeline selection in samples. */
    virtual AAX_Result GetTimelineSelectionStartPosition (int64_t* sampleLocation) const = 0;
    /** Time-code frame rate and offset. */
    virtual AAX_Result GetTimeCodeInfo (AAX_EFrameRate* frameRate, int64_t* offset) const = 0;
    /** Host second version slots 15 and 16, third version slot 17; no caller in the system. */
    virtual AAX_Result ForwardToV2Slot15() const = 0;
    virtual AAX_Result ForwardToV2Slot16() const = 0;
    virtual AAX_Result ForwardToV3Slot17() const = 0;

    /** Time-code information for a caller that keeps the offset in 32 bits; the host's offset is narrowed. */
    AAX_Result GetTimeCodeInfo (AAX_EFrameRate* frameRate, int32_t* offset) const
    {
        int64_t wideOffset = 0;
        const auto result = GetTimeCodeInfo (frameRate, &wideOffset);

        if (offset != nullptr)
            *offset = (int32_t) wideOffset;

        return result;
    }
};
