#pragma once

// What the engine needs from the system it runs on, one implementation file per system.

#include "Engine.h"

#include <string>

namespace glimmerlath::engine
{

/** Fills probeHooks from the program that loaded the library; called once at library load. */
void bindProbeHooks() noexcept;

/** The current directory as UTF-8; empty when it cannot be read. */
std::string currentDirectory();

} // namespace glimmerlath::engine
