#include "platform/DynamicLibrary.h"

// The parts of DynamicLibrary that are the same on every system; open, close
// and findSymbol live in the system's own file.

namespace glimmerlath::platform
{

DynamicLibrary::~DynamicLibrary()
{
    close();
}

DynamicLibrary::DynamicLibrary (DynamicLibrary&& other) noexcept
    : handle (std::exchange (other.handle, nullptr)),
      lastError (std::move (other.lastError))
{
}

DynamicLibrary& DynamicLibrary::operator= (DynamicLibrary&& other) noexcept
{
    if (this != &other)
    {
        close();
        handle = std::exchange (other.handle, nullptr);
        lastError = std::move (other.lastError);
    }

    return *this;
}

} // namespace glimmerlath::platform
