#pragma once

#include "AAX_IACFController.h"

/** The host's controller, second version. */
class AAX_IACFController_V2 : public AAX_IACFController
{
public:
    /** 20 to 23: not used by the system. */
    virtual AAX_Result Slot20 (AAX_CTypeID type, uint32_t first, uint32_t second) = 0;
    virtual AAX_Result Slot21() = 0;
    virtual AAX_Result Slot22 (int64_t* result) = 0;
    virtual AAX_Result Slot23() = 0;

protected:
    ~AAX_IACFController_V2() = default;
};

inline constexpr acfIID IID_IAAXControllerV2 = acfMakeUID ("{4C59AA0E-D7C0-4205-8B6C-32468D42D202}");
