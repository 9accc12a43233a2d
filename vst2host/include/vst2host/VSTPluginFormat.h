#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The VST2 plug-in format as JUCE's plug-in hosting sees it: the file test,
    instance creation and the scanner's operations. Stateless.
*/
class VSTPluginFormat : public juce::AudioPluginFormat
{
public:
    VSTPluginFormat() = default;
    ~VSTPluginFormat() override = default;

    juce::String getName() const override                       { return "VST"; }

    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                              const juce::String& fileOrIdentifier) override;

    /** An existing file (not a folder) with the platform's library extension, letter case ignored. */
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override;

    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning (const juce::PluginDescription&) override;
    bool doesPluginStillExist (const juce::PluginDescription&) override;
    bool canScanForPlugins() const override;
    bool isTrivialToScan() const override;

    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath& directoriesToSearch,
                                             bool recursive,
                                             bool allowPluginsWhichRequireAsynchronousInstantiation = false) override;

    juce::FileSearchPath getDefaultLocationsToSearch() override;

    /** Instances are created synchronously on the message thread. */
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override   { return false; }

    /** Hook for shell scanning; empty, and nothing calls it. */
    virtual void onShellPluginScan() {}

protected:
    /** Loads the description's library and creates an initialised instance.
        Runs on the message thread and calls the callback exactly once, before returning.
    */
    void createPluginInstance (const juce::PluginDescription& description,
                               double initialSampleRate,
                               int initialBufferSize,
                               PluginCreationCallback callback) override;

private:
    void recursiveFileSearch (juce::StringArray& results, const juce::File& folder, bool recursive);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSTPluginFormat)
};
