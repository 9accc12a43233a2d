// Scanning the real VST2 plug-ins that Debian's packages install (dpf-plugins-vst
// and whatever else is there) under /usr/lib/vst, and a folder where such plug-ins
// sit beside a support library that is no plug-in.

#include "ScanningTestSupport.h"

#include "../support/KeepResident.h"

#include <iostream>
#include <memory>
#include <set>
#include <vector>

using namespace hosttest;
using namespace scantest;

namespace
{
    /** The candidate files of a scan, by what describing them gave, and the uids found. */
    struct ScanOutcome
    {
        std::set<juce::String> described, refused;
        std::vector<int> uids;
    };

    /** Describes every candidate file below a folder. A file that gives no
        description (a library that is no plug-in) must leave nothing loaded;
        one that gives any is held to sensible descriptions: one named after the
        file, or those of a shell's sub-plug-ins, each with a uid of its own.
    */
    ScanOutcome scanEveryFile (const juce::File& folder)
    {
        VSTPluginFormat format;
        ScanOutcome outcome;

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
            std::set<int> uidsOfFile;

            for (const auto* d : results)
            {
                std::cout << "  " << d->name << ": " << d->descriptiveName << " by " << d->manufacturerName
                          << ", " << d->category << ", uid " << juce::String::toHexString (d->uniqueId)
                          << ", " << d->numInputChannels << " in / " << d->numOutputChannels << " out" << std::endl;

                if (d->hasSharedContainer)      // a shell's sub-plug-in, named by the shell
                {
                    EXPECT_TRUE (d->name.trim().isNotEmpty()) << file;
                }
                else
                {
                    EXPECT_EQ (results.size(), 1) << file;
                    EXPECT_EQ (d->name, juce::File (file).getFileNameWithoutExtension());
                }

                EXPECT_EQ (d->fileOrIdentifier, file);
                EXPECT_TRUE (d->descriptiveName.trim().isNotEmpty()) << file;
                EXPECT_EQ (d->pluginFormatName, "VST");
                EXPECT_NE (d->uniqueId, 0) << file;
                EXPECT_EQ (d->deprecatedUid, d->uniqueId) << file;
                EXPECT_TRUE (uidsOfFile.insert (d->uniqueId).second) << file << ": uid seen before";
                EXPECT_GT (d->numInputChannels + d->numOutputChannels, 0) << file;
                EXPECT_FALSE (format.pluginNeedsRescanning (*d)) << file;
                outcome.uids.push_back (d->uniqueId);
            }
        }

        return outcome;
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
        testsupport::keepResident (file);

    const auto outcome = scanEveryFile (folder);

    if (outcome.described.empty())
        GTEST_FAIL() << "no VST2 plug-ins under /usr/lib/vst: install Debian's dpf-plugins-vst to run this test";
}

TEST_F (ThirdPartyScan, ASupportLibraryBesidePluginsGivesNoDescriptionAndLeavesNothingLoaded)
{
    // As packages may install them: a plug-in on top, and a subfolder holding
    // another plug-in and a shell plug-in beside a library of their own without a
    // VST2 entry point.
    const auto bitcrush = debianPlugin ("MaBitcrush-vst.so");
    const auto freeverb = debianPlugin ("MaFreeverb-vst.so");
    ASSERT_FALSE (testing::Test::HasFailure());

    const ScratchFolder folder;
    const auto top = folder.copy (bitcrush, bitcrush.getFileName());
    const auto inSuite = folder.copy (freeverb, "Suite/" + freeverb.getFileName());
    const auto shell = folder.copy (engineFile (engine::variants::shell), "Suite/" + libraryName ("SuiteShell"));
    const auto support = folder.copy (engineFile (engine::variants::noEntry), "Suite/" + libraryName ("libSuiteSupport"));

    const auto outcome = scanEveryFile (folder.root);

    EXPECT_EQ (outcome.described, (std::set<juce::String> { top.getFullPathName(), inSuite.getFullPathName(), shell.getFullPathName() }));
    EXPECT_EQ (outcome.refused, (std::set<juce::String> { support.getFullPathName() }));
    EXPECT_EQ (probe().loadedLibraries (engine::variants::noEntry), 0);
    EXPECT_FALSE (probe().events (engine::EngineEventKind::libraryLoaded).empty()) << "the support library was never tried";

    // Two plug-ins and the shell's two sub-plug-ins, each with a uid of its own.
    EXPECT_EQ (std::set<int> (outcome.uids.begin(), outcome.uids.end()).size(), 4u);
}
