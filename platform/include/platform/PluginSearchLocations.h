#pragma once

#include <juce_core/juce_core.h>

namespace glimmerlath::platform
{

/** The folders named by the machine's VST2 plug-in path setting, in its order
    (Windows: the registry value HKEY_LOCAL_MACHINE\Software\VST\VSTPluginsPath;
    POSIX: the ':'-separated environment variable VST_PATH). Empty entries are
    left out; an entry that is not an absolute path names a folder below the
    current directory. Empty when the setting is missing.
*/
juce::Array<juce::File> readVstPluginsPath();

/** The platform's standard VST2 plug-in folders, in the order they are searched. */
juce::Array<juce::File> getDefaultVstPluginFolders();

} // namespace glimmerlath::platform
