#include "EngineSystem.h"

#include <windows.h>

#include <vector>

namespace glimmerlath::engine
{

// No weak symbols across modules here: the test program exports the hooks and
// the library looks them up in the program's own module.
void bindProbeHooks() noexcept
{
    const auto program = GetModuleHandleW (nullptr);

    probeHooks.observer = reinterpret_cast<decltype (probeHooks.observer)> (
        reinterpret_cast<void*> (GetProcAddress (program, "glimmerlathEngineObserver")));
    probeHooks.configure = reinterpret_cast<decltype (probeHooks.configure)> (
        reinterpret_cast<void*> (GetProcAddress (program, "glimmerlathEngineConfigure")));
}

std::string currentDirectory()
{
    const auto length = GetCurrentDirectoryW (0, nullptr);

    if (length == 0)
        return {};

    std::vector<wchar_t> wide (length + 1);
    const auto written = GetCurrentDirectoryW ((DWORD) wide.size(), wide.data());

    if (written == 0 || written >= wide.size())
        return {};

    const auto bytes = WideCharToMultiByte (CP_UTF8, 0, wide.data(), (int) written, nullptr, 0, nullptr, nullptr);
    std::string text ((size_t) bytes, '\0');
    WideCharToMultiByte (CP_UTF8, 0, wide.data(), (int) written, text.data(), bytes, nullptr, nullptr);
    return text;
}

} // namespace glimmerlath::engine
