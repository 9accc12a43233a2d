/*
 * Lists VST plug-in folders: those named in VST_PATH, and a fixed default set.
 */
#include "platform/PluginSearchLocations.h"

namespace glimmerlath::platform
{

juce::Array<juce::File> readVstPluginsPath()
{
    juce::StringArray entries;
    // VST_PATH is split at colons and empty entries are removed: "a::/b" gives the folder a under
    // the working directory, then /b.
    entries.addTokens (juce::SystemStats::getEnvironmentVariable ("VST_PATH", {}), ":", {});
    entries.removeEmptyStrings (false);

    juce::Array<juce::File> folders;

    // File::isAbsolutePath counts "~/..." as absolute; File expands it to the home folder.
    for (const auto& entry : entries)
        folders.add (juce::File::isAbsolutePath (entry) ? juce::File (entry)
                                                        : juce::File::getCurrentWorkingDirectory().getChildFile (entry));

    return folders;
}

juce::Array<juce::File> getDefaultVstPluginFolders()
{
    // The user's own folder comes before the two system-wide ones.
    return { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst"),
             juce::File ("/usr/local/lib/vst"),
             juce::File ("/usr/lib/vst") };
}

} // namespace glimmerlath::platform
