#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** The host's transport, first version. */
class AAX_IACFTransport : public IACFUnknown
{
public:
    /** 3: tempo in beats per minute. */
    virtual AAX_Result GetCurrentTempo (double* bpm) = 0;
    /** 4: time signature. */
    virtual AAX_Result GetCurrentMeter (int32_t* numerator, int32_t* denominator) = 0;
    /** 5: whether the transport plays. */
    virtual AAX_Result IsTransportPlaying (bool* isPlaying) = 0;
    /** 6: position in ticks. */
    virtual AAX_Result GetCurrentTickPosition (int64_t* ticks) = 0;
    /** 7: loop state and range in ticks. */
    virtual AAX_Result GetCurrentLoopPosition (bool* enabled, int64_t* startTicks, int64_t* endTicks) = 0;
    /** 8: position in samples. */
    virtual AAX_Result GetCurrentNativeSampleLocation (int64_t* sampleLocation) = 0;
    /** 9: ticks at a sample position. */
    virtual AAX_Result GetCustomTickPosition (int64_t* ticks, int64_t sampleLocation) = 0;
    /** 10: bars, beats and display ticks at a sample position. */
    virtual AAX_Result GetBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sampleLocation) = 0;
    /** 11, 12: not used by the system. */
    virtual AAX_Result Slot11() = 0;
    virtual AAX_Result Slot12() = 0;

protected:
    ~AAX_IACFTransport() = default;
};

inline constexpr acfIID IID_IAAXTransportV1 = acfMakeUID ("{5CEE4EF4-6337-4359-B63B-FE58DC36543A}");
