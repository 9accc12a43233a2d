#include "EngineSystem.h"

#include <unistd.h>

// The hooks stay null unless the program that loads the library defines them.
#pragma weak glimmerlathEngineObserver
#pragma weak glimmerlathEngineConfigure

namespace glimmerlath::engine
{

void bindProbeHooks() noexcept
{
    probeHooks.observer = glimmerlathEngineObserver;
    probeHooks.configure = glimmerlathEngineConfigure;
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd (buffer, sizeof (buffer)) != nullptr ? std::string (buffer) : std::string();
}

} // namespace glimmerlath::engine
