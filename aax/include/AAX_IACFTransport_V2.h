#pragma once

#include "AAX_IACFTransport.h"

/** The host's transport, second version. */
class AAX_IACFTransport_V2 : public AAX_IACFTransport
{
public:
    /** 13: start of the timeline selection in samples. */
    virtual AAX_Result GetTimelineSelectionStartPosition (int64_t* sampleLocation) = 0;
    /** 14: time-code frame rate and offset. */
    virtual AAX_Result GetTimeCodeInfo (AAX_EFrameRate* frameRate, int64_t* offset) = 0;
    /** 15, 16: not used by the system. */
    virtual AAX_Result Slot15() = 0;
    virtual AAX_Result Slot16() = 0;

protected:
    ~AAX_IACFTransport_V2() = default;
};

inline constexpr acfIID IID_IAAXTransportV2 = acfMakeUID ("{203CBD9F-982C-4FE6-A827-07480257AEC3}");
