/*
 * Sends formatted trace messages and failed assertions to the host through the global host
 * services; when no services are set, both return without doing anything.
 */
#include "AAX_Trace.h"
#include "AAX_Assert.h"
#include "AAX_ACFModule.h"
#include "AAX_Errors.h"
#include "AAX_VHostServices.h"

#include <cstdarg>
#include <cstdio>

AAX_Result AAX_Trace (uint32_t priority, const char* format, ...)
{
    auto* services = AAX::hostServices;

    if (services == nullptr)
        return AAX_SUCCESS;

    // Messages longer than 511 characters are cut off by vsnprintf; only a formatting failure
    // returns an error.
    char message[512];
    va_list arguments;
    va_start (arguments, format);
    const int written = std::vsnprintf (message, sizeof (message), format, arguments);
    va_end (arguments);

    if (written < 0)
        return AAX_ERROR_TRACE_FORMAT_FAILED;

    return services->Trace (priority, message);
}

void AAX_Assert (bool condition, const char* file, int32_t line, const char* conditionText)
{
    if (condition)
        return;

    // Without the host's assertion interface the report answers without calling anyone.
    if (auto* services = AAX::hostServices)
        services->ReportAssertFailure (file, line, conditionText, 1);
}
