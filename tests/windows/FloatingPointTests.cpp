#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <xmmintrin.h>

using namespace glimmerlath::platform;

namespace
{
    constexpr unsigned int sseDefault      = 0x1f80;  // all exceptions masked, round to nearest
    constexpr unsigned int sseStatusBits   = 0x003f;
    constexpr unsigned int sseRoundUp      = 0x4000;
    constexpr unsigned int sseFlushToZero  = 0x8000;

    unsigned short x87StatusWord()
    {
        unsigned short status = 0;
        __asm__ __volatile__ ("fnstsw %0" : "=m" (status));
        return status;
    }

    void x87DivideByZero()
    {
        __asm__ __volatile__ ("fld1; fldz; fdivrp; fstp %%st(0)" ::: "st");
    }
}

// An engine that leaves the SSE unit rounding upwards and flushing denormals
// must not leave the host that way: float arithmetic runs there on x86-64.
TEST (FloatingPointWin32, ResetRestoresTheSseDefaults)
{
    _mm_setcsr (sseDefault | sseRoundUp | sseFlushToZero);
    resetFloatingPointState();
    EXPECT_EQ (_mm_getcsr() & ~sseStatusBits, sseDefault);
    EXPECT_EQ (std::fegetround(), FE_TONEAREST);
}

TEST (FloatingPointWin32, ClearDropsSseAndX87Flags)
{
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void) r;
    x87DivideByZero();
    ASSERT_NE (_mm_getcsr() & sseStatusBits, 0u);
    ASSERT_NE (x87StatusWord() & 0x3f, 0);

    clearFloatingPointStatus();
    EXPECT_EQ (_mm_getcsr() & sseStatusBits, 0u);
    EXPECT_EQ (x87StatusWord() & 0x3f, 0);
}
