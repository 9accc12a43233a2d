// Scanning the real VST2 plug-ins that Debian's packages install (dpf-plugins-vst
// and whatever else is there) under /usr/lib/vst.

#include "ScanningTestSupport.h"

#include <iostream>
#include <set>

using namespace hosttest;

class ThirdPartyScan : public HostTest {};

TEST_F (ThirdPartyScan, EveryInstalledPluginGivesOneSensibleDescriptionAndIsUnloaded)
{
    VSTPluginFormat format;
    const auto files = format.searchPathsForPlugins (juce::FileSearchPath ("/usr/lib/vst"), true);

    if (files.isEmpty())
        GTEST_FAIL() << "no VST2 plug-ins under /usr/lib/vst: install Debian's dpf-plugins-vst to run this test";

    std::set<int> uids;

    for (const auto& file : files)
    {
        juce::OwnedArray<juce::PluginDescription> results;
        format.findAllTypesForFile (results, file);

        ASSERT_EQ (results.size(), 1) << file;
        const auto& d = *results[0];

        std::cout << "  " << d.name << ": " << d.descriptiveName << " by " << d.manufacturerName
                  << ", " << d.category << ", uid " << juce::String::toHexString (d.uniqueId)
                  << ", " << d.numInputChannels << " in / " << d.numOutputChannels << " out" << std::endl;

        EXPECT_EQ (d.fileOrIdentifier, file);
        EXPECT_EQ (d.name, juce::File (file).getFileNameWithoutExtension());
        EXPECT_TRUE (d.descriptiveName.trim().isNotEmpty()) << file;
        EXPECT_EQ (d.pluginFormatName, "VST");
        EXPECT_NE (d.uniqueId, 0) << file;
        EXPECT_EQ (d.deprecatedUid, d.uniqueId) << file;
        EXPECT_TRUE (uids.insert (d.uniqueId).second) << file << ": uid seen before";
        EXPECT_GT (d.numInputChannels + d.numOutputChannels, 0) << file;
        EXPECT_FALSE (d.hasSharedContainer) << file;
        EXPECT_FALSE (format.pluginNeedsRescanning (d)) << file;

        EXPECT_EQ (ModuleHandle::openModules().size(), 0) << file << " is still loaded";
    }
}
