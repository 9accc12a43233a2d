#include "platform/EngineLocation.h"

#include "Win32Headers.h"

namespace glimmerlath::platform
{

bool readUserVstPath (char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;

    buffer[0] = 0;
    HKEY key = nullptr;

    if (RegOpenKeyExA (HKEY_CURRENT_USER, "SOFTWARE\\Quillmoor\\Glimmerlath", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;

    auto size = (DWORD) bufferSize;
    const auto status = RegQueryValueExA (key, "VST Path", nullptr, nullptr, (LPBYTE) buffer, &size);
    RegCloseKey (key);

    // The stored data need not end in a terminator: one that fits is added,
    // and a value that leaves no room for it counts as absent.
    if (status != ERROR_SUCCESS || size > bufferSize
         || (size == bufferSize && buffer[size - 1] != 0))
    {
        buffer[0] = 0;
        return false;
    }

    if (size < bufferSize)
        buffer[size] = 0;

    return true;
}

const char* getDefaultMakerFolder() noexcept
{
    return "C:\\Program Files\\Steinberg\\VSTplugins\\Quillmoor";
}

const char* getLibraryExtension() noexcept
{
    return ".dll";
}

} // namespace glimmerlath::platform
