/*
 * Keeps a single host-services wrapper for the module: a non-null host creates it if none exists,
 * and a null host deletes it.
 */
#include "AAX_ACFModule.h"
#include "AAX_VHostServices.h"

namespace AAX
{
    AAX_VHostServices* hostServices = nullptr;
    std::atomic<int32_t> liveObjectCount { 0 };
}

void StartupHostServices (IACFUnknown* host)
{
    if (AAX::hostServices == nullptr)
    {
        if (host != nullptr)
            AAX::hostServices = new AAX_VHostServices (host);
    }
    else if (host == nullptr)
    {
        delete AAX::hostServices;
        AAX::hostServices = nullptr;
    }
}
