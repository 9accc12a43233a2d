// Searching folder trees for candidate files and scanning them the way a host
// does (JUCE's PluginDirectoryScanner into a KnownPluginList): nested folders,
// a folder named like a library, links out of the tree and back into it.

#include "ScanningTestSupport.h"

#include <set>

using namespace hosttest;
using namespace scantest;

namespace
{
    /** The tree every test here searches:

        root/Glimmerlath.so                 the stand-in engine
        root/Broken.so                      text with the library extension
        root/readme.txt
        root/Dangling.so -> Nowhere.so      a link to nothing
        root/Bundle.so/TestShell.so         a folder named like a library, holding the duplicate shell
        root/nested/deeper/Shell.so         the engine's shell variant
        root/nested/deeper/up -> ../..      back to root
        root/nested/self -> .               its own folder
        root/outside -> <outside>/plugins   out of the tree
        <outside>/plugins/Extra.so          the stand-in engine again
        <outside>/plugins/back -> root      back into the tree
    */
    struct PluginTree
    {
        PluginTree()
        {
            tree.copy (engineFile(), "Glimmerlath.so");
            tree.text ("Broken.so");
            tree.text ("readme.txt");
            tree.link ("Dangling.so", "Nowhere.so");
            tree.copy (shellLibrary ("duplicate"), "Bundle.so/TestShell.so");
            tree.copy (engineFile (engine::variants::shell), "nested/deeper/Shell.so");
            tree.link ("nested/deeper/up", "../..");
            tree.link ("nested/self", ".");

            outside.copy (engineFile(), "plugins/Extra.so");
            outside.link ("plugins/back", tree.root.getFullPathName());
            tree.link ("outside", outside.path ("plugins"));
        }

        juce::FileSearchPath searchPath() const     { return juce::FileSearchPath (tree.root.getFullPathName()); }

        ScratchFolder tree, outside;
    };

    std::set<juce::String> asSet (const juce::StringArray& list)
    {
        return { list.begin(), list.end() };
    }
}

class Search : public HostTest {};

TEST_F (Search, ListsCandidateFilesOnceEvenThroughLinkLoops)
{
    const PluginTree plugins;
    const auto& tree = plugins.tree;

    VSTPluginFormat format;

    const auto flat = format.searchPathsForPlugins (plugins.searchPath(), false);
    EXPECT_EQ (asSet (flat), (std::set<juce::String> { tree.path ("Glimmerlath.so"), tree.path ("Broken.so") }));
    EXPECT_EQ (flat.size(), 2);

    const auto recursive = format.searchPathsForPlugins (plugins.searchPath(), true);
    EXPECT_EQ (asSet (recursive), (std::set<juce::String> { tree.path ("Glimmerlath.so"),
                                                            tree.path ("Broken.so"),
                                                            tree.path ("Bundle.so/TestShell.so"),
                                                            tree.path ("nested/deeper/Shell.so"),
                                                            tree.path ("outside/Extra.so") }));
    EXPECT_EQ (recursive.size(), 5) << recursive.joinIntoString ("\n");
}

TEST_F (Search, AHostScanFindsEveryPluginAndRescansOnlyChangedFiles)
{
    const PluginTree plugins;
    const auto& tree = plugins.tree;

    VSTPluginFormat format;
    juce::KnownPluginList list;

    const auto scanAll = [&]
    {
        juce::PluginDirectoryScanner scanner (list, format, plugins.searchPath(), true, juce::File());
        juce::String name;

        while (scanner.scanNextFile (true, name)) {}

        return scanner.getFailedFiles();
    };

    EXPECT_EQ (scanAll(), juce::StringArray (tree.path ("Broken.so")));

    struct Expected { const char* name; int uid; const char* file; bool shared; };

    const Expected expected[] = {
        { "Glimmerlath",        vst2::fourCharCode ("VKTN"), "Glimmerlath.so",         false },
        { "Extra",              vst2::fourCharCode ("VKTN"), "outside/Extra.so",       false },
        { "Glimmerlath Mono",   engine::kShellMonoUid,       "nested/deeper/Shell.so", true },
        { "Glimmerlath Stereo", engine::kShellStereoUid,     "nested/deeper/Shell.so", true },
        { "Sub 5",              5,                           "Bundle.so/TestShell.so", true },
        { "Sub 7",              7,                           "Bundle.so/TestShell.so", true },
    };

    const auto types = list.getTypes();
    EXPECT_EQ (types.size(), (int) std::size (expected));

    for (const auto& e : expected)
    {
        const auto* found = std::find_if (types.begin(), types.end(), [&] (const juce::PluginDescription& d)
                                          { return d.uniqueId == e.uid && d.fileOrIdentifier == tree.path (e.file); });

        ASSERT_NE (found, types.end()) << e.name;
        EXPECT_EQ (found->name, e.name);
        EXPECT_EQ (found->deprecatedUid, e.uid);
        EXPECT_EQ (found->hasSharedContainer, e.shared) << e.name;
        EXPECT_EQ (found->pluginFormatName, "VST");
    }

    // Nothing changed: no library is loaded again.
    probe().clear();
    scanAll();
    EXPECT_TRUE (probe().events (engine::EngineEventKind::libraryLoaded).empty());

    // A newer engine file is scanned again, and only that one.
    const auto engineCopy = tree.root.getChildFile ("Glimmerlath.so");
    ASSERT_TRUE (engineCopy.setLastModificationTime (engineCopy.getLastModificationTime() + juce::RelativeTime::seconds (10)));

    probe().clear();
    scanAll();
    EXPECT_EQ (probe().events (engine::EngineEventKind::libraryLoaded).size(), 1u);
    EXPECT_EQ (list.getTypes().size(), (int) std::size (expected));
    EXPECT_TRUE (list.isListingUpToDate (engineCopy.getFullPathName(), format));
}
