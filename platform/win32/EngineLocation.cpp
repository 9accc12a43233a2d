/*
 * Reads a per-user VST folder setting from the registry and converts it from the ANSI code page to
 * UTF-8, and gives fixed default-folder and library-extension strings.
 */
#include "platform/EngineLocation.h"

#include "Win32Headers.h"

#include <vector>

namespace glimmerlath::platform
{

bool readUserVstPath (char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;

    // Every failure leaves an empty string in the buffer.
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

    // With a buffer of 8, stored "abc" without a terminator gives size 3 and buffer[3] becomes 0;
    // eight non-zero bytes count as absent.
    if (size < bufferSize)
        buffer[size] = 0;

    return true;
}

std::string userVstPathAsUtf8 (const char* text)
{
    if (text == nullptr || *text == 0)
        return {};

    // The -1 length makes both counts include the terminator, which resize drops at the end: "abc"
    // gives 4, and a result of length 3.
    const auto wideLength = MultiByteToWideChar (CP_ACP, 0, text, -1, nullptr, 0);

    if (wideLength <= 0)
        return {};

    std::vector<wchar_t> wide ((size_t) wideLength);
    MultiByteToWideChar (CP_ACP, 0, text, -1, wide.data(), wideLength);

    const auto length = WideCharToMultiByte (CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);

    if (length <= 0)
        return {};

    std::string utf8 ((size_t) length, '\0');
    WideCharToMultiByte (CP_UTF8, 0, wide.data(), -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize ((size_t) length - 1);
    return utf8;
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
