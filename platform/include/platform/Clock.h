#pragma once

#include <cstdint>

namespace glimmerlath::platform
{

/** The system millisecond counter (timeGetTime); 32 bits, wraps around. */
uint32_t getSystemMilliseconds() noexcept;

} // namespace glimmerlath::platform
