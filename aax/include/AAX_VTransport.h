/*
 * Stands for the host's transport and keeps a pointer to each of up to three versions of its
 * interface. Each override answers one AAX_ITransport query: tempo, meter, play state, positions
 * in ticks, samples or bars and beats, loop range, selection start and time code. The
 * using-declaration below brings back the base class's inline GetTimeCodeInfo with a 32-bit
 * offset. Without it, overriding the 64-bit form here would hide that overload.
 */
#pragma once

#include "AAX_ITransport.h"
#include "AAX_IACFTransport_V3.h"

/** The host's transport in every version the host provides, asked once at construction. */
class AAX_VTransport : public AAX_ITransport
{
public:
    explicit AAX_VTransport (IACFUnknown* host);
    ~AAX_VTransport() override;

    AAX_Result GetCurrentTempo (double* bpm) const override;
    AAX_Result GetCurrentMeter (int32_t* numerator, int32_t* denominator) const override;
    AAX_Result IsTransportPlaying (bool* isPlaying) const override;
    AAX_Result GetCurrentTickPosition (int64_t* ticks) const override;
    AAX_Result GetCurrentLoopPosition (bool* enabled, int64_t* startTicks, int64_t* endTicks) const override;
    AAX_Result GetCurrentNativeSampleLocation (int64_t* sampleLocation) const override;
    AAX_Result GetCustomTickPosition (int64_t* ticks, int64_t sampleLocation) const override;
    AAX_Result GetBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sampleLocation) const override;
    /* Going by the names, slots 11 and 12 are in the first version, 15 and 16 in the second, and
       17 in the third. */
    AAX_Result ForwardToV1Slot11() const override;
    AAX_Result ForwardToV1Slot12() const override;
    AAX_Result GetTimelineSelectionStartPosition (int64_t* sampleLocation) const override;
    AAX_Result GetTimeCodeInfo (AAX_EFrameRate* frameRate, int64_t* offset) const override;
    AAX_Result ForwardToV2Slot15() const override;
    AAX_Result ForwardToV2Slot16() const override;
    AAX_Result ForwardToV3Slot17() const override;

    using AAX_ITransport::GetTimeCodeInfo;

private:
    /* Each pointer starts as null and stays null for a version the host does not provide. */
    AAX_IACFTransport*    mITransport   = nullptr;
    AAX_IACFTransport_V2* mITransportV2 = nullptr;
    AAX_IACFTransport_V3* mITransportV3 = nullptr;

    /* Copying is disabled so that only one object holds these interface pointers. */
    AAX_VTransport (const AAX_VTransport&) = delete;
    AAX_VTransport& operator= (const AAX_VTransport&) = delete;
};
