// Where the adapter looks for the engine: the three candidate files and the
// user's "VST Path" setting they partly come from.

#include "AdapterTestSupport.h"

#include <adapter/EngineCandidates.h>
#include <platform/EngineLocation.h>

#include <gtest/gtest.h>

using namespace adaptertest;

TEST (EngineCandidates, FormedFromModulePathAndVstPath)
{
    struct Case
    {
        const char* modulePath;
        const char* vstPath;
        const char* sibling;        // A
        const char* bundle;         // B
        const char* makerEngine;    // C
    };

#if JUCE_WINDOWS
    const Case cases[] =
    {
        // A bundle: A beside it, B inside it; no "VST Path": the default maker folder.
        { "C:\\VST3\\Glimmerlath.vst3", "",
          "C:\\VST3\\Glimmerlath.dll",
          "C:\\VST3\\Glimmerlath.vst3\\Contents\\Resources\\Glimmerlath.dll",
          "C:\\Program Files\\Steinberg\\VSTplugins\\Quillmoor\\Glimmerlath\\Glimmerlath.dll" },
        // No extension in the file name: the last "." of the whole path is in a folder name.
        { "D:\\A.B\\X", "D:\\VST",
          "D:\\A.dll",
          "D:\\A.B\\X\\Contents\\Resources\\Glimmerlath.dll",
          "D:\\VST\\Glimmerlath\\Glimmerlath.dll" },
        // No "." anywhere: A is the whole path plus the extension.
        { "C:\\plugins\\Glimmerlath", "D:\\Audio\\Quillmoor\\Effects\\Old",
          "C:\\plugins\\Glimmerlath.dll",
          "C:\\plugins\\Glimmerlath\\Contents\\Resources\\Glimmerlath.dll",
          "D:\\Audio\\Quillmoor\\Glimmerlath\\Glimmerlath.dll" },
        // The maker's name twice: cut after the second; inside a longer name it still cuts.
        { "E:\\x\\Glimmerlath.aaxdll", "C:\\a\\Quillmoor\\b\\Quillmoor\\c",
          "E:\\x\\Glimmerlath.dll",
          "E:\\x\\Glimmerlath.aaxdll\\Contents\\Resources\\Glimmerlath.dll",
          "C:\\a\\Quillmoor\\b\\Quillmoor\\Glimmerlath\\Glimmerlath.dll" },
        { "C:\\x\\y.vst3", "C:\\opt\\QuillmoorAudio\\vst",
          "C:\\x\\y.dll",
          "C:\\x\\y.vst3\\Contents\\Resources\\Glimmerlath.dll",
          "C:\\opt\\Quillmoor\\Glimmerlath\\Glimmerlath.dll" },
        // The maker's name is compared with its letter case.
        { "C:\\x\\y.vst3", "C:\\opt\\quillmoor",
          "C:\\x\\y.dll",
          "C:\\x\\y.vst3\\Contents\\Resources\\Glimmerlath.dll",
          "C:\\opt\\quillmoor\\Glimmerlath\\Glimmerlath.dll" },
    };
#else
    const Case cases[] =
    {
        // A bundle: A beside it, B inside it; no "VST Path": the default maker folder.
        { "/c/VST3/Glimmerlath.vst3", "",
          "/c/VST3/Glimmerlath.so",
          "/c/VST3/Glimmerlath.vst3/Contents/Resources/Glimmerlath.so",
          "/usr/lib/vst/Quillmoor/Glimmerlath/Glimmerlath.so" },
        // No extension in the file name: the last "." of the whole path is in a folder name.
        { "/d/A.B/X", "/d/VST",
          "/d/A.so",
          "/d/A.B/X/Contents/Resources/Glimmerlath.so",
          "/d/VST/Glimmerlath/Glimmerlath.so" },
        // No "." anywhere: A is the whole path plus the extension.
        { "/plugins/Glimmerlath", "/d/Audio/Quillmoor/Effects/Old",
          "/plugins/Glimmerlath.so",
          "/plugins/Glimmerlath/Contents/Resources/Glimmerlath.so",
          "/d/Audio/Quillmoor/Glimmerlath/Glimmerlath.so" },
        // The maker's name twice: cut after the second; inside a longer name it still cuts.
        { "/x/Glimmerlath.aaxdll", "/a/Quillmoor/b/Quillmoor/c",
          "/x/Glimmerlath.so",
          "/x/Glimmerlath.aaxdll/Contents/Resources/Glimmerlath.so",
          "/a/Quillmoor/b/Quillmoor/Glimmerlath/Glimmerlath.so" },
        { "/x/y.vst3", "/opt/QuillmoorAudio/vst",
          "/x/y.so",
          "/x/y.vst3/Contents/Resources/Glimmerlath.so",
          "/opt/Quillmoor/Glimmerlath/Glimmerlath.so" },
        // The maker's name is compared with its letter case.
        { "/x/y.vst3", "/opt/quillmoor",
          "/x/y.so",
          "/x/y.vst3/Contents/Resources/Glimmerlath.so",
          "/opt/quillmoor/Glimmerlath/Glimmerlath.so" },
    };
#endif

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.modulePath) + " | " + c.vstPath);
        const auto candidates = EngineCandidates::make (c.modulePath, c.vstPath);
        EXPECT_EQ (candidates.siblingEnginePath, c.sibling);
        EXPECT_EQ (candidates.bundleEnginePath, c.bundle);
        EXPECT_EQ (candidates.makerFolderEnginePath, c.makerEngine);
    }
}

TEST (EngineCandidates, ModuleInsideABundleStandsForTheBundle)
{
    const struct { const char* moduleFile; const char* ownPath; } cases[] =
    {
#if JUCE_WINDOWS
        { "C:\\VST3\\Glimmerlath.vst3\\Contents\\x86_64-win\\Glimmerlath.vst3", "C:\\VST3\\Glimmerlath.vst3" },
        { "C:\\p\\Other.vst3\\Contents\\x86-win\\Glimmerlath.vst3",             "C:\\p\\Other.vst3" },
        { "C:\\VST3\\Glimmerlath.vst3",                                          "C:\\VST3\\Glimmerlath.vst3" },
        { "C:\\p\\Glimmerlath.aaxdll",                                           "C:\\p\\Glimmerlath.aaxdll" },
        { "C:\\p\\Glimmerlath.vst3\\Contents\\Resources\\Glimmerlath.dll",       "C:\\p\\Glimmerlath.vst3\\Contents\\Resources\\Glimmerlath.dll" },
        { "C:\\p\\Glimmerlath\\Contents\\x86_64-win\\Glimmerlath.vst3",           "C:\\p\\Glimmerlath\\Contents\\x86_64-win\\Glimmerlath.vst3" },
#else
        { "/home/u/.vst3/Glimmerlath.vst3/Contents/x86_64-linux/Glimmerlath.so", "/home/u/.vst3/Glimmerlath.vst3" },
        { "/p/Glimmerlath.vst3/Contents/x86_64-win/Glimmerlath.vst3",            "/p/Glimmerlath.vst3" },
        { "/p/Other.vst3/Contents/aarch64-linux/Glimmerlath.so",                 "/p/Other.vst3" },
        { "/p/Glimmerlath.aaxdll",                                               "/p/Glimmerlath.aaxdll" },
        { "/p/Glimmerlath.vst3/Contents/Resources/Glimmerlath.so",               "/p/Glimmerlath.vst3/Contents/Resources/Glimmerlath.so" },
        { "/p/Glimmerlath/Contents/x86_64-linux/Glimmerlath.so",                 "/p/Glimmerlath/Contents/x86_64-linux/Glimmerlath.so" },
#endif
    };

    for (const auto& c : cases)
        EXPECT_EQ (EngineCandidates::getModuleOwnPath (juce::File (c.moduleFile)).getFullPathName(), c.ownPath);
}

// The settings file stands in for the registry off Windows; the registry read
// itself is checked under Wine by tests/windows/UserSettingsTests.cpp.
#if ! JUCE_WINDOWS
TEST (UserVstPath, ReadFromTheSettingsFileWithTheBufferRule)
{
    const juce::String longest = juce::String::repeatedString ("p", 255);

    struct Case
    {
        const char* name;
        juce::String fileText;      // empty: no file
        bool present;
        juce::String value;
    };

    const Case cases[] =
    {
        { "no file",            {},                                              false, {} },
        { "no line",            "Other=1\nvst path=/lower\n",                    false, {} },
        { "empty value",        "VST Path=\n",                                   true,  {} },
        { "plain",              "# settings\nVST Path=/opt/My VST/Quillmoor\n",  true,  "/opt/My VST/Quillmoor" },
        { "first line wins",    "VST Path=/one\nVST Path=/two\n",                true,  "/one" },
        { "CRLF, no final EOL", "VST Path=/win\r",                               true,  "/win" },
        { "255 bytes fit",      "VST Path=" + longest + "\n",                    true,  longest },
        { "256 bytes do not",   "VST Path=" + longest + "q\n",                   false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        removeSettings();

        if (c.fileText.isNotEmpty())
        {
            testsupport::getUserSettingsFile().getParentDirectory().createDirectory();
            testsupport::getUserSettingsFile().replaceWithText (c.fileText);
        }

        char buffer[glimmerlath::platform::userVstPathBufferSize];
        std::memset (buffer, 'x', sizeof (buffer));

        EXPECT_EQ (glimmerlath::platform::readUserVstPath (buffer, sizeof (buffer)), c.present);
        EXPECT_EQ (juce::String::fromUTF8 (buffer), c.value);
    }

    removeSettings();
}

TEST (UserVstPath, FallsBackToHomeConfigWithoutXdgConfigHome)
{
    const auto savedConfig = testsupport::getConfigHome();
    const juce::String savedHome (std::getenv ("HOME"));
    const juce::TemporaryFile home;

    const auto file = home.getFile().getChildFile (".config/Quillmoor/Glimmerlath.conf");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("VST Path=/from/home\n");

    ::setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", "", 1);

    char buffer[glimmerlath::platform::userVstPathBufferSize];
    const auto found = glimmerlath::platform::readUserVstPath (buffer, sizeof (buffer));

    ::setenv ("HOME", savedHome.toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", savedConfig.getFullPathName().toRawUTF8(), 1);
    home.getFile().deleteRecursively();

    EXPECT_TRUE (found);
    EXPECT_STREQ (buffer, "/from/home");
}
#endif
