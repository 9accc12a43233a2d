#include "platform/CurrentDirectory.h"

#include <unistd.h>

namespace glimmerlath::platform
{

bool setCurrentDirectory (const juce::File& folder)
{
    return chdir (folder.getFullPathName().toRawUTF8()) == 0;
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
