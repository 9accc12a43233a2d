#include "platform/FloatingPoint.h"

#include <float.h>

namespace glimmerlath::platform
{

void resetFloatingPointState() noexcept
{
    _fpreset();
}

void clearFloatingPointStatus() noexcept
{
    _clearfp();
}

} // namespace glimmerlath::platform
