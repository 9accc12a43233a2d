/*
 * Changes the process's working directory; true only when Windows accepts the folder's full path.
 */
#include "platform/CurrentDirectory.h"

#include "Win32Headers.h"

namespace glimmerlath::platform
{

bool setCurrentDirectory (const juce::File& folder)
{
    return SetCurrentDirectoryW (folder.getFullPathName().toWideCharPointer()) != 0;
}

} // namespace glimmerlath::platform
