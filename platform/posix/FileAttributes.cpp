/*
 * Fills FileAttributes from stat; a failed stat leaves the defaults, which mean the path does not
 * exist.
 */
#include "platform/FileAttributes.h"

#include <sys/stat.h>

namespace glimmerlath::platform
{

FileAttributes getFileAttributes (const juce::File& file)
{
    struct stat info {};
    FileAttributes result;

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return result;

    result.exists = true;
    result.isDirectory = S_ISDIR (info.st_mode);
    // Whole seconds become milliseconds and nanoseconds are cut to milliseconds: 12 s and
    // 345678901 ns give 12345 ms.
    result.modificationTimeMs = (juce::int64) info.st_mtim.tv_sec * 1000
                              + (juce::int64) info.st_mtim.tv_nsec / 1000000;
    return result;
}

} // namespace glimmerlath::platform
