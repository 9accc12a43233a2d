#include "platform/FloatingPoint.h"

#include <float.h>

// MinGW's start-up library defines its own _fpreset, which re-initialises the
// x87 unit only; the C run time's _fpreset puts the SSE unit, where float and
// double arithmetic runs on x86-64, back to its defaults. Both are needed.
extern "C" void (__cdecl* __imp__fpreset) (void);

namespace glimmerlath::platform
{

void resetFloatingPointState() noexcept
{
    __imp__fpreset();
    _fpreset();
}

void clearFloatingPointStatus() noexcept
{
    _clearfp();

    // _clearfp clears the SSE status on x86-64; code built by GCC may still use
    // the x87 unit for long double, so its flags go as well.
   #if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
    __asm__ __volatile__ ("fnclex");
   #endif
}

} // namespace glimmerlath::platform
