/*
 * Changes the working directory with chdir on the folder's UTF-8 path; true only when chdir
 * succeeds.
 */
#include "platform/CurrentDirectory.h"

#include <unistd.h>

namespace glimmerlath::platform
{

bool setCurrentDirectory (const juce::File& folder)
{
    return chdir (folder.getFullPathName().toRawUTF8()) == 0;
}

} // namespace glimmerlath::platform
