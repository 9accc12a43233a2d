#pragma once

#include "AAX.h"

/** Trace priorities the library uses. */
enum AAX_ETracePriority : uint32_t
{
    AAX_eTracePriority_Warning = 0x4000000,   // a refused checked result
    AAX_eTracePriority_Error   = 0x8000000    // every error report
};

/** Formats a message (at most 511 characters are kept) and sends it to the host's trace service.

    Returns 0 without sending while there are no host services, AAX_ERROR_TRACE_FORMAT_FAILED
    when formatting fails, AAX_ERROR_NULL_OBJECT when the host gave no trace interface,
    otherwise the host's answer.
*/
AAX_Result AAX_Trace (uint32_t priority, const char* format, ...) __attribute__ ((format (printf, 2, 3)));
