#pragma once

#include "AAX_IHostServices.h"
#include "AAX_IACFHostServices_V3.h"

/** The host's services, built once per process by ACFStartup.

    Holds one reference to each version of the host's trace service that the host
    provides; each operation answers without calling when its version is missing.
*/
class AAX_VHostServices : public AAX_IHostServices
{
public:
    /** Creates the services through the host's component factory.
        Throws the integer ACF_E_POINTER when the factory query succeeds with a null factory.
    */
    explicit AAX_VHostServices (IACFUnknown* host);
    ~AAX_VHostServices() override;

    AAX_Result ReportAssertFailure (const char* file, int32_t line, const char* condition, int32_t flags) override;
    AAX_Result Trace (uint32_t priority, const char* message) override;
    AAX_Result TraceExtended (uint32_t priority, uint32_t flags, const char* message) override;

private:
    AAX_IACFHostServices*    mIACFHostServices   = nullptr;
    AAX_IACFHostServices_V2* mIACFHostServicesV2 = nullptr;
    AAX_IACFHostServices_V3* mIACFHostServicesV3 = nullptr;

    AAX_VHostServices (const AAX_VHostServices&) = delete;
    AAX_VHostServices& operator= (const AAX_VHostServices&) = delete;
};
