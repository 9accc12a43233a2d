#pragma once

#include <juce_core/juce_core.h>

namespace glimmerlath::platform
{

/** What the file system says about one path (GetFileAttributes and its times). */
struct FileAttributes
{
    bool exists = false;
    bool isDirectory = false;
    juce::int64 modificationTimeMs = 0;   // milliseconds since 1970
};

FileAttributes getFileAttributes (const juce::File& file);

} // namespace glimmerlath::platform
