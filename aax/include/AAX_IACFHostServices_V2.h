#pragma once

#include "AAX_IACFHostServices.h"

/** The host's trace service, second version. */
class AAX_IACFHostServices_V2 : public AAX_IACFHostServices
{
public:
    /** 5: a trace with extra information; no caller in the library. */
    virtual AAX_Result TraceExtended (uint32_t priority, uint32_t flags, const char* message) = 0;

protected:
    ~AAX_IACFHostServices_V2() = default;
};

inline constexpr acfIID IID_IAAXHostServicesV2 = acfMakeUID ("{A207EE9E-B442-11E4-A71E-12E3F512A338}");
