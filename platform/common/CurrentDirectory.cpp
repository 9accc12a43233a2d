/*
 * Remembers the working directory on construction and restores it on destruction, using
 * setCurrentDirectory both ways.
 */
#include "platform/CurrentDirectory.h"

namespace glimmerlath::platform
{

ScopedCurrentDirectory::ScopedCurrentDirectory (const juce::File& folder)
    : previous (juce::File::getCurrentWorkingDirectory())
{
    setCurrentDirectory (folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    setCurrentDirectory (previous);
}

} // namespace glimmerlath::platform
