// The format's questions about files and folders: the file test, whether a
// described plug-in still exists or has changed, and the default locations.

#include "ScanningTestSupport.h"

#include <cstdlib>
#include <string>
#include <variant>

using namespace hosttest;
using namespace scantest;

//==============================================================================
TEST (FileTest, AcceptsOnlyExistingFilesWithTheLibraryExtension)
{
    const ScratchFolder scratch;
    const auto plugin = libraryName ("Plugin");
    const auto capital = libraryName ("Capital").toUpperCase();
    const auto foreign = "Plugin" + foreignLibraryExtension();
    const auto text = plugin + ".txt";
    const auto bundle = libraryName ("Bundle");

    for (const auto& name : { plugin, capital, foreign, text })
        scratch.text (name);

    scratch.folder (bundle);

    struct Case { juce::String path; bool accepted; };

    const Case cases[] = {
        { scratch.path (plugin),                   true },
        { scratch.path (capital),                  true },     // the extension ignores letter case
        { scratch.path (libraryName ("Missing")),  false },
        { scratch.path (bundle),                   false },    // a folder
        { scratch.path (foreign),                  false },
        { scratch.path (text),                     false },
        { {},                                      false },
    };

    VSTPluginFormat format;

    for (const auto& c : cases)
        EXPECT_EQ (format.fileMightContainThisPluginType (c.path), c.accepted) << c.path;
}

//==============================================================================
TEST (DescribedPlugin, StillExistsAndNeedsRescanningByItsFileAndModificationTime)
{
    const ScratchFolder scratch;
    const auto file = scratch.text (libraryName ("Plugin"));
    const auto folder = scratch.folder ("Folder");
    const auto missing = scratch.path (libraryName ("Missing"));

    // Whole seconds: JUCE sets file times to the second on POSIX systems.
    const juce::Time fileTime (2021, 4, 17, 9, 30, 12, 0, false);
    ASSERT_TRUE (file.setLastModificationTime (fileTime));

   #if JUCE_WINDOWS
    // JUCE sets no folder times here; the folder keeps its own, read to the millisecond.
    const auto folderTime = folder.getLastModificationTime();
   #else
    const juce::Time folderTime (2019, 1, 2, 3, 4, 5, 0, false);
    ASSERT_TRUE (folder.setLastModificationTime (folderTime));
   #endif

    struct Case { juce::String path; juce::int64 recordedTime; bool exists; bool needsRescanning; };

    const Case cases[] = {
        { file.getFullPathName(),          fileTime.toMilliseconds(),     true,  false },
        { file.getFullPathName(),          fileTime.toMilliseconds() - 1, true,  true },
        { file.getFullPathName(),          0,                             true,  true },
        { folder.getFullPathName(),        folderTime.toMilliseconds(),   true,  false },  // a folder counts as existing
        { missing,                         0,                             false, false },  // unreadable reads as time 0
        { missing,                         fileTime.toMilliseconds(),     false, true },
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
    /** A value of the machine's VST2 plug-in path setting: none, a text, or (where the
        setting can hold one) a 32-bit number.
    */
    using PathSetting = std::variant<std::monostate, std::string, juce::uint32>;

   #if JUCE_WINDOWS
    /** Gives the registry value a setting while it lives; the former text, if any, comes back. */
    struct ScopedPathSetting
    {
        explicit ScopedPathSetting (const PathSetting& setting)
        {
            if (juce::WindowsRegistry::valueExists (value))
                previous = juce::WindowsRegistry::getValue (value).toStdString();

            apply (setting);
        }

        ~ScopedPathSetting()    { apply (previous); }

        static void apply (const PathSetting& setting)
        {
            if (auto* text = std::get_if<std::string> (&setting))
                EXPECT_TRUE (juce::WindowsRegistry::setValue (value, juce::String (*text)));
            else if (auto* number = std::get_if<juce::uint32> (&setting))
                EXPECT_TRUE (juce::WindowsRegistry::setValue (value, *number));
            else if (juce::WindowsRegistry::valueExists (value))
                EXPECT_TRUE (juce::WindowsRegistry::deleteValue (value));
        }

        static constexpr const char* value = "HKEY_LOCAL_MACHINE\\Software\\VST\\VSTPluginsPath";
        PathSetting previous;
    };
   #else
    /** Sets an environment variable (or removes it) while it lives. */
    struct ScopedEnvironment
    {
        ScopedEnvironment (const char* n, const PathSetting& value) : name (n)
        {
            if (const char* old = std::getenv (name))
                previous = std::string (old);

            apply (value);
        }

        ~ScopedEnvironment()    { apply (previous); }

        void apply (const PathSetting& value)
        {
            if (auto* text = std::get_if<std::string> (&value))
                ::setenv (name, text->c_str(), 1);
            else
                ::unsetenv (name);
        }

        const char* name;
        PathSetting previous;
    };

    /** The VST_PATH environment variable while it lives. */
    struct ScopedPathSetting : ScopedEnvironment
    {
        explicit ScopedPathSetting (const PathSetting& setting) : ScopedEnvironment ("VST_PATH", setting) {}
    };
   #endif

    std::string settingText (const PathSetting& setting)
    {
        if (auto* text = std::get_if<std::string> (&setting))
            return "\"" + *text + "\"";

        if (auto* number = std::get_if<juce::uint32> (&setting))
            return std::to_string (*number);

        return "(unset)";
    }
}

TEST (DefaultLocations, TheVstPathComesFirstThenTheStandardFoldersWithoutRedundancy)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    struct Case { PathSetting setting; juce::StringArray expected; };

   #if JUCE_WINDOWS
    const auto programFiles = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getFullPathName();
    const auto steinberg = programFiles + "\\Steinberg\\VstPlugins";
    const auto vstPlugins = programFiles + "\\VstPlugins";

    const Case cases[] = {
        { {},                                           { steinberg, vstPlugins } },
        { std::string(),                                { steinberg, vstPlugins } },
        { std::string ("D:\\Audio\\VST"),             { "D:\\Audio\\VST", steinberg, vstPlugins } },
        // A number is its decimal text, a folder below the current one.
        { juce::uint32 (1234),                          { cwd.getChildFile ("1234").getFullPathName(), steinberg, vstPlugins } },
        // A standard folder in other letter case is that folder; one inside another goes.
        { steinberg.toUpperCase().toStdString(),        { steinberg.toUpperCase(), vstPlugins } },
        { (vstPlugins + "\\Extra").toStdString(),       { steinberg, vstPlugins } },
    };
   #else
    const ScopedEnvironment home ("HOME", std::string ("/home/scanner"));

    const Case cases[] = {
        { {},                           { "/home/scanner/.vst", "/usr/local/lib/vst", "/usr/lib/vst" } },
        { std::string(),                { "/home/scanner/.vst", "/usr/local/lib/vst", "/usr/lib/vst" } },
        { std::string ("/opt/a:/opt/b"), { "/opt/a", "/opt/b", "/home/scanner/.vst", "/usr/local/lib/vst", "/usr/lib/vst" } },
        // Empty entries are skipped, "~" is the home folder, a relative entry is below the current folder,
        // and folders inside or equal to another entry go.
        { std::string ("::~/plugins:relative:/usr/lib/vst/extra:/usr/lib/vst:/opt/a:/opt/a"),
                                        { "/home/scanner/plugins", cwd.getChildFile ("relative").getFullPathName(),
                                          "/usr/lib/vst", "/opt/a", "/home/scanner/.vst", "/usr/local/lib/vst" } },
    };
   #endif

    for (const auto& c : cases)
    {
        const ScopedPathSetting setting (c.setting);

        VSTPluginFormat format;
        const auto paths = format.getDefaultLocationsToSearch();

        juce::StringArray found;

        for (int i = 0; i < paths.getNumPaths(); ++i)
            found.add (paths[i].getFullPathName());

        EXPECT_EQ (found, c.expected) << settingText (c.setting);
    }
}
