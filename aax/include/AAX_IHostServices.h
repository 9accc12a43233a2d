#pragma once

#include "AAX.h"

/** The library's view of the host's trace and assertion services. */
class AAX_IHostServices
{
public:
    virtual ~AAX_IHostServices() {}

    /** Reports a failed assertion (file, line, condition text, flags). */
    virtual AAX_Result ReportAssertFailure (const char* file, int32_t line, const char* condition, int32_t flags) = 0;
    /** Sends a trace message of a priority. */
    virtual AAX_Result Trace (uint32_t priority, const char* message) = 0;
    /** Sends an extended trace. */
    virtual AAX_Result TraceExtended (uint32_t priority, uint32_t flags, const char* message) = 0;
};
