#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's trace service, first version. */
class AAX_IACFHostServices : public IACFUnknown
{
public:
    /** 3: not used by the library. */
    virtual ACFRESULT Slot3() = 0;
    /** 4: shows a trace message of a priority. */
    virtual AAX_Result Trace (uint32_t priority, const char* message) = 0;

protected:
    ~AAX_IACFHostServices() = default;
};

inline constexpr acfIID IID_IAAXHostServicesV1 = acfMakeUID ("{96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}");

/** Class of the host-services object, created through the host's component factory. */
inline constexpr acfCLSID AAXCompatibleHostServicesClassID = acfMakeUID ("{88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}");
