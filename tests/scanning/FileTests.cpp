// The format's questions about files and folders: the file test, whether a
// described plug-in still exists or has changed, and the default locations.

#include "ScanningTestSupport.h"

#include <cstdlib>
#include <optional>

using namespace hosttest;
using namespace scantest;

//==============================================================================
TEST (FileTest, AcceptsOnlyExistingFilesWithTheLibraryExtension)
{
    const ScratchFolder scratch;
    scratch.text ("Plugin.so");
    scratch.text ("Capital.SO");
    scratch.text ("Plugin.dll");
    scratch.text ("Plugin.so.txt");
    scratch.folder ("Bundle.so");

    struct Case { juce::String path; bool accepted; };

    const Case cases[] = {
        { scratch.path ("Plugin.so"),      true },
        { scratch.path ("Capital.SO"),     true },     // the extension ignores letter case
        { scratch.path ("Missing.so"),     false },
        { scratch.path ("Bundle.so"),      false },    // a folder
        { scratch.path ("Plugin.dll"),     false },
        { scratch.path ("Plugin.so.txt"),  false },
        { {},                              false },
    };

    VSTPluginFormat format;

    for (const auto& c : cases)
        EXPECT_EQ (format.fileMightContainThisPluginType (c.path), c.accepted) << c.path;
}

//==============================================================================
TEST (DescribedPlugin, StillExistsAndNeedsRescanningByItsFileAndModificationTime)
{
    const ScratchFolder scratch;
    const auto file = scratch.text ("Plugin.so");
    const auto folder = scratch.folder ("Folder");

    // Whole seconds: JUCE sets file times to the second here.
    const juce::Time fileTime (2021, 4, 17, 9, 30, 12, 0, false);
    const juce::Time folderTime (2019, 1, 2, 3, 4, 5, 0, false);
    ASSERT_TRUE (file.setLastModificationTime (fileTime));
    ASSERT_TRUE (folder.setLastModificationTime (folderTime));

    struct Case { juce::String path; juce::int64 recordedTime; bool exists; bool needsRescanning; };

    const Case cases[] = {
        { file.getFullPathName(),          fileTime.toMilliseconds(),     true,  false },
        { file.getFullPathName(),          fileTime.toMilliseconds() - 1, true,  true },
        { file.getFullPathName(),          0,                             true,  true },
        { folder.getFullPathName(),        folderTime.toMilliseconds(),   true,  false },  // a folder counts as existing
        { scratch.path ("Missing.so"),     0,                             false, false },  // unreadable reads as time 0
        { scratch.path ("Missing.so"),     fileTime.toMilliseconds(),     false, true },
        { {},                              0,                             false, false },
    };

    VSTPluginFormat format;

    for (const auto& c : cases)
    {
        juce::PluginDescription description;
        description.fileOrIdentifier = c.path;
        description.lastFileModTime = juce::Time (c.recordedTime);

        EXPECT_EQ (format.doesPluginStillExist (description), c.exists) << c.path;
        EXPECT_EQ (format.pluginNeedsRescanning (description), c.needsRescanning) << c.path << " " << c.recordedTime;
    }
}

//==============================================================================
namespace
{
    /** Sets an environment variable (or removes it) while it lives. */
    struct ScopedEnvironment
    {
        ScopedEnvironment (const char* n, std::optional<std::string> value) : name (n)
        {
            if (const char* old = std::getenv (name))
                previous = old;

            apply (value);
        }

        ~ScopedEnvironment()    { apply (previous); }

        void apply (const std::optional<std::string>& value)
        {
            if (value)
                ::setenv (name, value->c_str(), 1);
            else
                ::unsetenv (name);
        }

        const char* name;
        std::optional<std::string> previous;
    };
}

TEST (DefaultLocations, TheVstPathComesFirstThenTheStandardFoldersWithoutRedundancy)
{
    const ScopedEnvironment home ("HOME", "/home/scanner");
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    struct Case { std::optional<std::string> vstPath; juce::StringArray expected; };

    const Case cases[] = {
        { std::nullopt,      { "/home/scanner/.vst", "/usr/local/lib/vst", "/usr/lib/vst" } },
        { "",                { "/home/scanner/.vst", "/usr/local/lib/vst", "/usr/lib/vst" } },
        { "/opt/a:/opt/b",   { "/opt/a", "/opt/b", "/home/scanner/.vst", "/usr/local/lib/vst", "/usr/lib/vst" } },
        // Empty entries are skipped, "~" is the home folder, a relative entry is below the current folder,
        // and folders inside or equal to another entry go.
        { "::~/plugins:relative:/usr/lib/vst/extra:/usr/lib/vst:/opt/a:/opt/a",
                             { "/home/scanner/plugins", cwd.getChildFile ("relative").getFullPathName(),
                               "/usr/lib/vst", "/opt/a", "/home/scanner/.vst", "/usr/local/lib/vst" } },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironment vstPath ("VST_PATH", c.vstPath);

        VSTPluginFormat format;
        const auto paths = format.getDefaultLocationsToSearch();

        juce::StringArray found;

        for (int i = 0; i < paths.getNumPaths(); ++i)
            found.add (paths[i].getFullPathName());

        EXPECT_EQ (found, c.expected) << c.vstPath.value_or ("(unset)");
    }
}
