#pragma once

#include "AAX_IACFHostServices_V2.h"

/** The host's trace service, third version: assertion reports. */
class AAX_IACFHostServices_V3 : public AAX_IACFHostServices_V2
{
public:
    /** 6: reports a failed assertion. */
    virtual AAX_Result HandleAssertFailure (const char* file, int32_t line, const char* condition, int32_t flags) = 0;

protected:
    ~AAX_IACFHostServices_V3() = default;
};

inline constexpr acfIID IID_IAAXHostServicesV3 = acfMakeUID ("{12BEA399-9A4F-4353-8098-3916FA71898D}");
