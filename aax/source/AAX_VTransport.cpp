/*
 * Gives the plug-in the host's transport through up to three interface versions. All three are
 * queried from the same host object in the constructor and released in reverse order in the
 * destructor. Each query is a one-line forward, via AAX_FORWARD, to the version that carries it.
 * Calls on the first version answer AAX_ERROR_NULL_OBJECT when it is absent, while calls on the
 * second and third answer AAX_ERROR_UNIMPLEMENTED. A caller can thus tell a missing transport from
 * a host that only lacks the newer calls.
 */
#include "AAX_VTransport.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"

AAX_VTransport::AAX_VTransport (IACFUnknown* host)
{
    QueryInterfaceInto (host, IID_IAAXTransportV1, mITransport);
    QueryInterfaceInto (host, IID_IAAXTransportV2, mITransportV2);
    QueryInterfaceInto (host, IID_IAAXTransportV3, mITransportV3);
}

AAX_VTransport::~AAX_VTransport()
{
    ReleaseInterface (mITransportV3);
    ReleaseInterface (mITransportV2);
    ReleaseInterface (mITransport);
}

// Expands to a whole return statement, so it ends the function wherever it appears. The third
// argument is what the caller gets when the pointer is null.
#define AAX_FORWARD(field, call, missing) \
    return field != nullptr ? field->call : missing

AAX_Result AAX_VTransport::GetCurrentTempo (double* bpm) const                                { AAX_FORWARD (mITransport, GetCurrentTempo (bpm), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::GetCurrentMeter (int32_t* numerator, int32_t* denominator) const   { AAX_FORWARD (mITransport, GetCurrentMeter (numerator, denominator), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::IsTransportPlaying (bool* isPlaying) const                         { AAX_FORWARD (mITransport, IsTransportPlaying (isPlaying), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::GetCurrentTickPosition (int64_t* ticks) const                      { AAX_FORWARD (mITransport, GetCurrentTickPosition (ticks), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::GetCurrentLoopPosition (bool* enabled, int64_t* startTicks, int64_t* endTicks) const
{
    AAX_FORWARD (mITransport, GetCurrentLoopPosition (enabled, startTicks, endTicks), AAX_ERROR_NULL_OBJECT);
}
AAX_Result AAX_VTransport::GetCurrentNativeSampleLocation (int64_t* sampleLocation) const     { AAX_FORWARD (mITransport, GetCurrentNativeSampleLocation (sampleLocation), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::GetCustomTickPosition (int64_t* ticks, int64_t sampleLocation) const { AAX_FORWARD (mITransport, GetCustomTickPosition (ticks, sampleLocation), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::GetBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sampleLocation) const
{
    AAX_FORWARD (mITransport, GetBarBeatPosition (bars, beats, displayTicks, sampleLocation), AAX_ERROR_NULL_OBJECT);
}
AAX_Result AAX_VTransport::ForwardToV1Slot11() const                                          { AAX_FORWARD (mITransport, Slot11(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::ForwardToV1Slot12() const                                          { AAX_FORWARD (mITransport, Slot12(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VTransport::GetTimelineSelectionStartPosition (int64_t* sampleLocation) const  { AAX_FORWARD (mITransportV2, GetTimelineSelectionStartPosition (sampleLocation), AAX_ERROR_UNIMPLEMENTED); }
AAX_Result AAX_VTransport::GetTimeCodeInfo (AAX_EFrameRate* frameRate, int64_t* offset) const
{
    // Both outputs hold a defined value even when the host has no answer.
    if (frameRate != nullptr)
        *frameRate = AAX_eFrameRate_Undeclared;

    if (offset != nullptr)
        *offset = 0;

    // When the second version exists, the host's answer may overwrite the defaults written above.
    // When it does not, the caller gets AAX_ERROR_UNIMPLEMENTED with frameRate Undeclared and
    // offset 0.
    AAX_FORWARD (mITransportV2, GetTimeCodeInfo (frameRate, offset), AAX_ERROR_UNIMPLEMENTED);
}

AAX_Result AAX_VTransport::ForwardToV2Slot15() const                                          { AAX_FORWARD (mITransportV2, Slot15(), AAX_ERROR_UNIMPLEMENTED); }
AAX_Result AAX_VTransport::ForwardToV2Slot16() const                                          { AAX_FORWARD (mITransportV2, Slot16(), AAX_ERROR_UNIMPLEMENTED); }
// This is the only call that goes to the third version.
AAX_Result AAX_VTransport::ForwardToV3Slot17() const                                          { AAX_FORWARD (mITransportV3, Slot17(), AAX_ERROR_UNIMPLEMENTED); }

#undef AAX_FORWARD
