/*
 * Milliseconds from timeGetTime as an unsigned 32-bit count, which wraps around.
 */
#include "platform/Clock.h"

#include "Win32Headers.h"
#include <mmsystem.h>

namespace glimmerlath::platform
{

uint32_t getSystemMilliseconds() noexcept
{
    return (uint32_t) timeGetTime();
}

} // namespace glimmerlath::platform
