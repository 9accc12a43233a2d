/*
 * Reads the user's VST path setting from a line-based settings file standing in for the registry
 * key, and supplies a fixed default folder and extension. The file is found through
 * XDG_CONFIG_HOME, or else HOME/.config. The first line starting with the key wins.
 */
#include "platform/EngineLocation.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace glimmerlath::platform
{

namespace
{
    // The registry key HKCU\SOFTWARE\Quillmoor\Glimmerlath lives in this file.
    std::string getSettingsFilePath()
    {
        std::string folder;

        // A variable that is set but empty counts as unset.
        if (const char* config = std::getenv ("XDG_CONFIG_HOME"); config != nullptr && *config != 0)
            folder = config;
        else if (const char* home = std::getenv ("HOME"); home != nullptr && *home != 0)
            folder = std::string (home) + "/.config";
        else
            return {};

        return folder + "/Quillmoor/Glimmerlath.conf";
    }

    constexpr char vstPathKey[] = "VST Path=";
}

bool readUserVstPath (char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return false;

    buffer[0] = 0;
    const auto path = getSettingsFilePath();

    if (path.empty())
        return false;

    std::ifstream file (path, std::ios::binary);
    std::string line;

    while (std::getline (file, line))
    {
        // Matches the key at the start of the line; "VST Path=/opt/vst" yields the value
        // "/opt/vst".
        if (line.compare (0, sizeof (vstPathKey) - 1, vstPathKey) != 0)
            continue;

        auto value = line.substr (sizeof (vstPathKey) - 1);

        // Strips a trailing carriage return so files with CRLF line ends read the same.
        if (! value.empty() && value.back() == '\r')
            value.pop_back();

        // The terminator has to fit as well, as with a registry read of bufferSize bytes.
        if (value.size() >= bufferSize)
            return false;

        // With bufferSize 256, a 255-character value plus its terminator fits, while a
        // 256-character value was refused above.
        std::memcpy (buffer, value.c_str(), value.size() + 1);
        return true;
    }

    // Reached when no line has the key, or when the file could not be opened and getline fails at
    // once.
    return false;
}

std::string userVstPathAsUtf8 (const char* text)
{
    // The file already holds UTF-8, so the text passes through; null gives an empty string.
    return text != nullptr ? text : "";
}

const char* getDefaultMakerFolder() noexcept
{
    return "/usr/lib/vst/Quillmoor";
}

const char* getLibraryExtension() noexcept
{
    return ".so";
}

} // namespace glimmerlath::platform
