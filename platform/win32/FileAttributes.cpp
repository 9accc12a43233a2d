/*
 * Reads whether a path exists, whether it is a folder and its last-write time in milliseconds
 * since the Unix epoch; a failed lookup gives the default-constructed result.
 */
#include "platform/FileAttributes.h"

#include "Win32Headers.h"

namespace glimmerlath::platform
{

namespace
{
    // FILETIME counts 100 ns ticks since 1601-01-01.
    constexpr juce::int64 ticksPerMillisecond = 10000;
    constexpr juce::int64 millisecondsFrom1601To1970 = 11644473600000LL;
}

FileAttributes getFileAttributes (const juce::File& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    FileAttributes result;

    if (! GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &data))
        return result;

    const auto ticks = (juce::int64) (((juce::uint64) data.ftLastWriteTime.dwHighDateTime << 32)
                                      | data.ftLastWriteTime.dwLowDateTime);

    result.exists = true;
    result.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Ticks become milliseconds since 1601, then the offset moves the origin: 116444736000000000
    // ticks give 0.
    result.modificationTimeMs = ticks / ticksPerMillisecond - millisecondsFrom1601To1970;
    return result;
}

} // namespace glimmerlath::platform
