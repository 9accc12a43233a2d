#include "platform/FloatingPoint.h"

#include <cfenv>

namespace glimmerlath::platform
{

void resetFloatingPointState() noexcept
{
    fesetenv (FE_DFL_ENV);
}

void clearFloatingPointStatus() noexcept
{
    feclearexcept (FE_ALL_EXCEPT);
}

} // namespace glimmerlath::platform
