// Search and scanning of the VST2 format. Interim bodies: nothing on the
// system's own road calls these; the full scanner replaces this file.

#include <vst2host/VSTPluginFormat.h>

void VSTPluginFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>&, const juce::String&)
{
}

juce::String VSTPluginFormat::getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier)
{
    return fileOrIdentifier;
}

bool VSTPluginFormat::pluginNeedsRescanning (const juce::PluginDescription&)
{
    return false;
}

bool VSTPluginFormat::doesPluginStillExist (const juce::PluginDescription&)
{
    return false;
}

bool VSTPluginFormat::canScanForPlugins() const
{
    return true;
}

bool VSTPluginFormat::isTrivialToScan() const
{
    return false;
}

juce::StringArray VSTPluginFormat::searchPathsForPlugins (const juce::FileSearchPath&, bool, bool)
{
    return {};
}

juce::FileSearchPath VSTPluginFormat::getDefaultLocationsToSearch()
{
    return {};
}

void VSTPluginFormat::recursiveFileSearch (juce::StringArray&, const juce::File&, bool)
{
}
