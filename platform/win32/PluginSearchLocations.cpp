#include "platform/PluginSearchLocations.h"

namespace glimmerlath::platform
{

juce::Array<juce::File> readVstPluginsPath()
{
    // A string value as its text, a 32-bit number as its decimal text, anything else empty.
    const auto value = juce::WindowsRegistry::getValue ("HKEY_LOCAL_MACHINE\\Software\\VST\\VSTPluginsPath");

    if (value.isEmpty())
        return {};

    return { juce::File::isAbsolutePath (value) ? juce::File (value)
                                                : juce::File::getCurrentWorkingDirectory().getChildFile (value) };
}

juce::Array<juce::File> getDefaultVstPluginFolders()
{
    const auto programFiles = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory);

    return { programFiles.getChildFile ("Steinberg").getChildFile ("VstPlugins"),
             programFiles.getChildFile ("VstPlugins") };
}

} // namespace glimmerlath::platform
