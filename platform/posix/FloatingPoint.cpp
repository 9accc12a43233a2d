#include "platform/FloatingPoint.h"

#include <cfenv>

#if defined (__x86_64__) || defined (__i386__)
 #include <xmmintrin.h>
#endif

namespace glimmerlath::platform
{

void resetFloatingPointState() noexcept
{
    fesetenv (FE_DFL_ENV);
}

void clearFloatingPointStatus() noexcept
{
   #if defined (__x86_64__) || defined (__i386__)
    // Called before every process call: clears the x87 and SSE exception flags
    // directly, without feclearexcept's slow round trip through the x87 environment.
    __asm__ __volatile__ ("fnclex");

    if (const auto csr = _mm_getcsr(); (csr & 0x3fu) != 0)
        _mm_setcsr (csr & ~0x3fu);
   #else
    feclearexcept (FE_ALL_EXCEPT);
   #endif
}

} // namespace glimmerlath::platform
