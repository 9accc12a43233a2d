#include "platform/CurrentDirectory.h"

#include "Win32Headers.h"

namespace glimmerlath::platform
{

bool setCurrentDirectory (const juce::File& folder)
{
    return SetCurrentDirectoryW (folder.getFullPathName().toWideCharPointer()) != 0;
}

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
