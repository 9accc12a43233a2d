// Searching folder trees for candidate files and scanning them the way a host
// does (JUCE's PluginDirectoryScanner into a KnownPluginList): nested folders,
// a folder named like a library, links out of the tree and back into it.

#include "ScanningTestSupport.h"

#include <set>
#include <vector>

using namespace hosttest;
using namespace scantest;

namespace
{
    /** The tree every test here searches (".so" stands for the system's library extension):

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

        Wine makes no symbolic links (CreateSymbolicLinkW fails there), so the
        Windows tree has none of the links and nothing found through them.
    */
   #if JUCE_WINDOWS
    constexpr bool treeHasLinks = false;
   #else
    constexpr bool treeHasLinks = true;
   #endif

    struct PluginTree
    {
        PluginTree()
        {
            tree.copy (engineFile(), mainEngine);
            tree.text (broken);
            tree.text ("readme.txt");
            tree.copy (shellLibrary ("duplicate"), bundled);
            tree.copy (engineFile (engine::variants::shell), shell);

            if (! treeHasLinks)
                return;

            tree.link (libraryName ("Dangling"), libraryName ("Nowhere"));
            tree.link ("nested/deeper/up", "../..");
            tree.link ("nested/self", ".");

            outside.copy (engineFile(), "plugins/" + libraryName ("Extra"));
            outside.link ("plugins/back", tree.root.getFullPathName());
            tree.link ("outside", outside.path ("plugins"));
        }

        const juce::String mainEngine = libraryName ("Glimmerlath");
        const juce::String broken     = libraryName ("Broken");
        const juce::String bundled    = libraryName ("Bundle") + "/" + libraryName ("TestShell");
        const juce::String shell      = "nested/deeper/" + libraryName ("Shell");
        const juce::String extra      = "outside/" + libraryName ("Extra");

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
    EXPECT_EQ (asSet (flat), (std::set<juce::String> { tree.path (plugins.mainEngine), tree.path (plugins.broken) }));
    EXPECT_EQ (flat.size(), 2);

    std::set<juce::String> expected { tree.path (plugins.mainEngine),
                                      tree.path (plugins.broken),
                                      tree.path (plugins.bundled),
                                      tree.path (plugins.shell) };

    if (treeHasLinks)
        expected.insert (tree.path (plugins.extra));

    const auto recursive = format.searchPathsForPlugins (plugins.searchPath(), true);
    EXPECT_EQ (asSet (recursive), expected);
    EXPECT_EQ (recursive.size(), (int) expected.size()) << recursive.joinIntoString ("\n");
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

    EXPECT_EQ (scanAll(), juce::StringArray (tree.path (plugins.broken)));

    struct Expected { const char* name; int uid; juce::String file; bool shared; };

    std::vector<Expected> expected {
        { "Glimmerlath",        vst2::fourCharCode ("VKTN"), plugins.mainEngine, false },
        { "Glimmerlath Mono",   engine::kShellMonoUid,       plugins.shell,      true },
        { "Glimmerlath Stereo", engine::kShellStereoUid,     plugins.shell,      true },
        { "Sub 5",              5,                           plugins.bundled,    true },
        { "Sub 7",              7,                           plugins.bundled,    true },
    };

    if (treeHasLinks)
        expected.push_back ({ "Extra", vst2::fourCharCode ("VKTN"), plugins.extra, false });

    const auto types = list.getTypes();
    EXPECT_EQ (types.size(), (int) expected.size());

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
    const auto engineCopy = tree.root.getChildFile (plugins.mainEngine);
    ASSERT_TRUE (engineCopy.setLastModificationTime (engineCopy.getLastModificationTime() + juce::RelativeTime::seconds (10)));

    probe().clear();
    scanAll();
    EXPECT_EQ (probe().events (engine::EngineEventKind::libraryLoaded).size(), 1u);
    EXPECT_EQ (list.getTypes().size(), (int) expected.size());
    EXPECT_TRUE (list.isListingUpToDate (engineCopy.getFullPathName(), format));
}
