#pragma once

#include "IACFUnknown.h"

#include <atomic>

class AAX_VHostServices;

/** Process-wide state of the module behind its exports. */
namespace AAX
{
    /** The host's services from ACFStartup to ACFShutdown; null outside that window. */
    extern AAX_VHostServices* hostServices;

    /** Number of plug-in objects (effect parameters, GUIs) alive in the module. */
    extern std::atomic<int32_t> liveObjectCount;
}

/** Builds the host services on the first host, or deletes them when given null.
    Throws only what building AAX_VHostServices throws.
*/
void StartupHostServices (IACFUnknown* host);
