#pragma once

#include <juce_core/juce_core.h>

namespace glimmerlath::platform
{

/** Sets the process's current directory (SetCurrentDirectoryW). */
bool setCurrentDirectory (const juce::File& folder);

/** Makes a folder the process's current directory for its lifetime and puts
    the former one back when it ends, on every path out of the scope.
*/
class ScopedCurrentDirectory
{
public:
    explicit ScopedCurrentDirectory (const juce::File& folder);
    ~ScopedCurrentDirectory();

private:
    juce::File previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedCurrentDirectory)
};

} // namespace glimmerlath::platform
