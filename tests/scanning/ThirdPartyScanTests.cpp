// Scanning the real VST2 plug-ins that Debian's packages install (dpf-plugins-vst
// and whatever else is there) under /usr/lib/vst, and a folder where such plug-ins
// sit beside a support library that is no plug-in.

#include "ScanningTestSupport.h"

#include <platform/DynamicLibrary.h>

#include <iostream>
#include <memory>
#include <set>
#include <vector>

using namespace hosttest;
using namespace scantest;

namespace
{
    /** The candidate files of a scan, by what describing them gave. */
    struct ScanOutcome
    {
        std::set<juce::String> described, refused;
    };

    /** Describes every candidate file below a folder. A file that gives no
        description (a library that is no plug-in) must leave nothing loaded;
        one that gives any is held to one sensible description.
    */
    ScanOutcome scanEveryFile (const juce::File& folder)
    {
        VSTPluginFormat format;
        ScanOutcome outcome;
        std::set<int> uids;

        for (const auto& file : format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true))
        {
            juce::OwnedArray<juce::PluginDescription> results;
            format.findAllTypesForFile (results, file);

            EXPECT_EQ (ModuleHandle::openModules().size(), 0) << file << " is still open";
            EXPECT_EQ (probe().loadedLibraries(), 0) << file << " is still loaded";

            if (results.isEmpty())
            {
                std::cout << "  no plug-in: " << file << std::endl;
                outcome.refused.insert (file);
                continue;
            }

            outcome.described.insert (file);

            EXPECT_EQ (results.size(), 1) << file;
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
        }

        return outcome;
    }

    // Third-party libraries keep caches in their globals until the process ends;
    // unloaded earlier, those caches would show as leaks of code that is gone.
    // Held for the whole run (on purpose never released).
    void keepResident (const juce::String& library)
    {
        static auto* held = new std::vector<std::unique_ptr<glimmerlath::platform::DynamicLibrary>>();
        auto lib = std::make_unique<glimmerlath::platform::DynamicLibrary>();

        if (lib->open (juce::File (library)))
            held->push_back (std::move (lib));
    }

    juce::File debianPlugin (const char* fileName)
    {
        const auto file = juce::File ("/usr/lib/vst").getChildFile (fileName);
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing: install Debian's dpf-plugins-vst";
        return file;
    }
}

class ThirdPartyScan : public HostTest {};

TEST_F (ThirdPartyScan, EveryInstalledPluginGivesOneSensibleDescriptionAndIsUnloaded)
{
    // The host layer still lets go of each file: none stays among its open modules.
    const juce::File folder ("/usr/lib/vst");

    for (const auto& file : VSTPluginFormat().searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true))
        keepResident (file);

    const auto outcome = scanEveryFile (folder);

    if (outcome.described.empty())
        GTEST_FAIL() << "no VST2 plug-ins under /usr/lib/vst: install Debian's dpf-plugins-vst to run this test";
}

TEST_F (ThirdPartyScan, ASupportLibraryBesidePluginsGivesNoDescriptionAndLeavesNothingLoaded)
{
    // As a package may install it: a plug-in on top, and a subfolder holding
    // another plug-in beside a library of its own without a VST2 entry point.
    const auto bitcrush = debianPlugin ("MaBitcrush-vst.so");
    const auto freeverb = debianPlugin ("MaFreeverb-vst.so");
    ASSERT_FALSE (testing::Test::HasFailure());

    const ScratchFolder folder;
    const auto top = folder.copy (bitcrush, bitcrush.getFileName());
    const auto inSuite = folder.copy (freeverb, "Suite/" + freeverb.getFileName());
    const auto support = folder.copy (engineFile (engine::variants::noEntry), "Suite/" + libraryName ("libSuiteSupport"));

    const auto outcome = scanEveryFile (folder.root);

    EXPECT_EQ (outcome.described, (std::set<juce::String> { top.getFullPathName(), inSuite.getFullPathName() }));
    EXPECT_EQ (outcome.refused, (std::set<juce::String> { support.getFullPathName() }));
    EXPECT_FALSE (probe().events (engine::EngineEventKind::libraryLoaded).empty()) << "the support library was never tried";
}
