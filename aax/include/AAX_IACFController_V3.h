#pragma once

#include "AAX_IACFController_V2.h"

/** The host's controller, third version. */
class AAX_IACFController_V3 : public AAX_IACFController_V2
{
public:
    /** 24: not used by the system. */
    virtual AAX_Result Slot24() = 0;
    /** 25: whether the instance runs as AudioSuite (offline). */
    virtual AAX_Result GetIsAudioSuite (AAX_CBoolean* isAudioSuite) = 0;

protected:
    ~AAX_IACFController_V3() = default;
};

inline constexpr acfIID IID_IAAXControllerV3 = acfMakeUID ("{DD6F168C-DA86-44F8-B864-D6CD221926E7}");
