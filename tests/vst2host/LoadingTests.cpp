// Loading an effect library and creating an instance through the format:
// log lines, failures, shared libraries, the current directory, and the
// answers the host callback gives before an instance exists.

#include "HostTestSupport.h"

#include <cstring>

using namespace hosttest;
using engine::EngineEventKind;

namespace
{
    // This is the error text every failed VST-2 load is expected to report.
    const juce::String loadError ("Unable to load VST-2 plug-in file");

    /** A scratch folder that is the current directory while it lives, put back afterwards. */
    struct ScratchDirectory
    {
        // The folder is created before it is made current. The destructor restores the previous
        // directory before deleting the folder, so it is never removed while it is current.
        ScratchDirectory()  { folder.createDirectory(); folder.setAsCurrentWorkingDirectory(); }
        ~ScratchDirectory() { previous.setAsCurrentWorkingDirectory(); folder.deleteRecursively(); }

        // previous is declared before folder, so it captures the working directory before the
        // constructor body changes it.
        const juce::File previous { juce::File::getCurrentWorkingDirectory() };
        // A fresh Uuid makes the folder name unique for each use, so nested or repeated scratch
        // folders do not collide.
        const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("glimmerlath-host-" + juce::Uuid().toString()) };
    };
}

//==============================================================================
class Loading : public HostTest {};

TEST_F (Loading, EngineLoadsAndTheStepsAreLoggedInOrder)
{
    // The logger is installed for the whole test and removed when it goes out of scope.
    const CapturingLogger log;
    const auto file = engineFile();

    auto created = create (file, 48000.0, 256);

    ASSERT_NE (created.instance, nullptr);
    EXPECT_EQ (created.error, "");
    EXPECT_EQ (created.callbacks, 1);

    auto* effect = effectOf (*created.instance);
    ASSERT_NE (effect, nullptr);
    // A created instance is registered in the effect's resvd2, so host callbacks from the effect
    // find it.
    EXPECT_EQ (effect->resvd2, reinterpret_cast<vst2::IntPtr> (created.instance.get()));
    EXPECT_EQ (created.instance->getSampleRate(), 48000.0);
    EXPECT_EQ (created.instance->getBlockSize(), 256);

    // Exactly these three lines are logged, in this order: the load attempt with the full path,
    // instance creation, and initialisation with the name and version.
    EXPECT_EQ (log.lines(), juce::StringArray ("Attempting to load VST: " + file.getFullPathName(),
                                               "Creating VST instance: Glimmerlath",
                                               "Initialising VST: Glimmerlath (1.0.1.0)"));
    EXPECT_EQ (probe().loadedLibraries(), 1);
}

// This variant exports its entry point only under the name main, and it must still load.
TEST_F (Loading, EntryExportedOnlyAsMainLoads)
{
    auto created = create (engineFile (engine::variants::mainOnly));

    ASSERT_NE (created.instance, nullptr);
    EXPECT_EQ (created.error, "");
    EXPECT_EQ (probe().loadedLibraries (engine::variants::mainOnly), 1);
}

//==============================================================================
struct FailureCase
{
    const char* name;
    // This builds the file to load, inside the per-test scratch folder when it needs one.
    std::function<juce::File (const juce::File& scratch)> file;
    // This is optional, and null leaves the engine settings untouched.
    std::function<void (engine::EngineSettings&)> configure;
};

// The case name is printed instead of the raw struct bytes in test output.
void PrintTo (const FailureCase& c, std::ostream* os)   { *os << c.name; }

class LoadFailure : public HostTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure must give the load error through exactly one callback. It must also leave the
// scratch folder current, no module open and no library loaded.
TEST_P (LoadFailure, GivesTheErrorTextAndLeavesNothingBehind)
{
    const ScratchDirectory scratch;
    const auto& failure = GetParam();

    // The case's settings change is applied through the probe's configure hook, so it takes effect
    // when the engine is set up during loading.
    if (failure.configure != nullptr)
        probe().setConfigure ([&] (const std::string&, engine::EngineSettings& s) { failure.configure (s); });

    const auto file = failure.file (scratch.folder);
    auto created = create (file);

    EXPECT_EQ (created.instance, nullptr);
    EXPECT_EQ (created.error, loadError);
    EXPECT_EQ (created.callbacks, 1);
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), scratch.folder);
    EXPECT_EQ (ModuleHandle::openModules().size(), 0);
    EXPECT_EQ (probe().loadedLibraries(), 0);
}

static juce::File variantFile (const char* variant)
{
    return engineFile (variant);
}

static void throwOn (engine::EngineSettings& settings, int32_t opcode)
{
    settings.throwOnOpcode = opcode;
}

// The cases cover a missing file, a text file with the library name, a folder with that name, and
// a real library under the other system's extension. They also cover broken engine variants and a
// normal engine that throws on one of the opening calls. The last lambda names each instantiation
// after its case.
INSTANTIATE_TEST_SUITE_P (, LoadFailure, ::testing::Values (
    FailureCase { "MissingFile",     [] (const juce::File& s) { return s.getChildFile (libraryName ("Glimmerlath")); }, nullptr },
    FailureCase { "NotALibrary",     [] (const juce::File& s) { auto f = s.getChildFile (libraryName ("Glimmerlath"));
                                                                f.replaceWithText ("not a library"); return f; }, nullptr },
    FailureCase { "Folder",          [] (const juce::File& s) { auto f = s.getChildFile (libraryName ("Folder"));
                                                                f.createDirectory(); return f; }, nullptr },
    FailureCase { "OtherExtension",  [] (const juce::File& s) { auto f = s.getChildFile ("Glimmerlath" + foreignLibraryExtension());
                                                                variantFile (engine::variants::normal).copyFileTo (f); return f; }, nullptr },
    FailureCase { "NoEntryPoint",    [] (const juce::File&) { return variantFile (engine::variants::noEntry); }, nullptr },
    FailureCase { "NullEffect",      [] (const juce::File&) { return variantFile (engine::variants::nullEntry); }, nullptr },
    FailureCase { "BadMagic",        [] (const juce::File&) { return variantFile (engine::variants::badMagic); }, nullptr },
    FailureCase { "EntryThrows",     [] (const juce::File&) { return variantFile (engine::variants::throwingEntry); }, nullptr },
    FailureCase { "OpenThrows",      [] (const juce::File&) { return variantFile (engine::variants::throwingOpen); }, nullptr },
    FailureCase { "IdentifyThrows",  [] (const juce::File&) { return variantFile (engine::variants::normal); },
                                     [] (engine::EngineSettings& s) { throwOn (s, vst2::effIdentify); } },
    FailureCase { "SampleRateThrows", [] (const juce::File&) { return variantFile (engine::variants::normal); },
                                      [] (engine::EngineSettings& s) { throwOn (s, vst2::effSetSampleRate); } },
    FailureCase { "BlockSizeThrows", [] (const juce::File&) { return variantFile (engine::variants::normal); },
                                     [] (engine::EngineSettings& s) { throwOn (s, vst2::effSetBlockSize); } }),
    [] (const auto& info) { return std::string (info.param.name); });

// The second creation fails at effOpen but uses the same library as the live first instance. The
// library and its single module must stay, and the first instance must still answer calls.
TEST_F (Loading, FailedCreationKeepsTheLibraryOfALiveInstance)
{
    auto first = create (engineFile());
    ASSERT_NE (first.instance, nullptr);

    probe().setConfigure ([] (const std::string&, engine::EngineSettings& s) { s.throwOnOpcode = vst2::effOpen; });
    auto second = create (engineFile());

    EXPECT_EQ (second.instance, nullptr);
    EXPECT_EQ (second.error, loadError);
    EXPECT_EQ (probe().loadedLibraries(), 1);
    EXPECT_EQ (ModuleHandle::openModules().size(), 1);
    EXPECT_EQ (first.instance->getCurrentProgram(), 0);

    // Only when the last live instance goes does the library unload.
    first.instance.reset();
    EXPECT_EQ (probe().loadedLibraries(), 0);
}

TEST_F (Loading, TheFormatManagerPicksTheFormatByExactNameAndTheFileTest)
{
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new VSTPluginFormat());

    struct Case { const char* formatName; juce::String path; bool loads; const char* error; };

    // The format name must match "VST" exactly, since lower case finds no format. A missing file
    // fails the format's file test, which gives the manager's error. A bad magic file passes the
    // file test and fails in loading, which gives the VST-2 load error.
    const Case cases[] = {
        { "VST", engineFile().getFullPathName(),                  true,  "" },
        { "vst", engineFile().getFullPathName(),                  false, "No compatible plug-in format exists for this plug-in" },
        { "VST", engineFile().getSiblingFile (libraryName ("Missing")).getFullPathName(), false, "No compatible plug-in format exists for this plug-in" },
        { "VST", engineFile (engine::variants::badMagic).getFullPathName(),   false, "Unable to load VST-2 plug-in file" },
    };

    for (const auto& c : cases)
    {
        auto description = describe (c.path);
        description.pluginFormatName = c.formatName;

        juce::String error;
        auto instance = manager.createPluginInstance (description, 44100.0, 512, error);

        EXPECT_EQ (instance != nullptr, c.loads) << c.formatName << " " << c.path;
        EXPECT_EQ (error, c.error) << c.formatName << " " << c.path;
    }
}

//==============================================================================
TEST_F (Loading, LibraryCodeRunsInItsOwnFolderAndTheDirectoryIsRestored)
{
    const ScratchDirectory scratch;
    const auto folder = engineFile().getParentDirectory().getFullPathName();

    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);

    const auto loaded = probe().events (EngineEventKind::libraryLoaded);
    const auto entered = probe().events (EngineEventKind::entryCalled);
    ASSERT_EQ (loaded.size(), 1u);
    ASSERT_EQ (entered.size(), 1u);
    EXPECT_EQ (loaded[0].text, folder.toStdString());
    EXPECT_EQ (entered[0].text, folder.toStdString());
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), scratch.folder);
}

// Two instances of one file get different effects but share one module and one load, which is
// logged once. The library unloads only after the second instance is gone.
TEST_F (Loading, InstancesOfOneFileShareTheLibraryUntilTheLastIsGone)
{
    const CapturingLogger log;

    auto first = create (engineFile());
    auto second = create (engineFile());
    ASSERT_NE (first.instance, nullptr);
    ASSERT_NE (second.instance, nullptr);
    EXPECT_NE (effectOf (*first.instance), effectOf (*second.instance));

    EXPECT_EQ (probe().loadedLibraries(), 1);
    EXPECT_EQ (ModuleHandle::openModules().size(), 1);
    const auto lines = log.lines();
    EXPECT_EQ (std::count (lines.begin(), lines.end(), "Attempting to load VST: " + engineFile().getFullPathName()), 1);

    first.instance.reset();
    EXPECT_EQ (probe().loadedLibraries(), 1);

    second.instance.reset();
    EXPECT_EQ (probe().loadedLibraries(), 0);
}

// Two copies of the engine differ only in the case of their names. They count as two libraries
// only where file names are case-sensitive.
TEST_F (Loading, PathsThatDifferInLetterCaseAreOneLibraryOnlyWhereTheSystemIgnoresCase)
{
    // Windows file names ignore letter case; POSIX file systems tell them apart.
    const int libraries = juce::File::areFileNamesCaseSensitive() ? 2 : 1;

    const CapturingLogger log;
    const ScratchDirectory scratch;
    const auto lower = scratch.folder.getChildFile (libraryName ("glimmerlath"));
    const auto upper = scratch.folder.getChildFile (libraryName ("Glimmerlath"));
    ASSERT_TRUE (engineFile().copyFileTo (lower));
    ASSERT_TRUE (engineFile().copyFileTo (upper));

    auto a = create (lower);
    auto b = create (upper);
    ASSERT_NE (a.instance, nullptr);
    ASSERT_NE (b.instance, nullptr);

    EXPECT_EQ (ModuleHandle::openModules().size(), libraries);
    EXPECT_EQ (probe().loadedLibraries(), libraries);

    const auto lines = log.lines();
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const juce::String& line) { return line.startsWith ("Attempting to load VST: "); }),
               libraries);

    a.instance.reset();
    b.instance.reset();
}

// The library name is upper-cased, extension included, and it must still pass the file test and
// load.
TEST_F (Loading, TheLibraryExtensionIsMatchedIgnoringCase)
{
    const ScratchDirectory scratch;
    const auto file = scratch.folder.getChildFile (libraryName ("Engine").toUpperCase());
    ASSERT_TRUE (engineFile().copyFileTo (file));

    auto created = create (file);
    EXPECT_NE (created.instance, nullptr);
}

// A vstxml file beside the library takes precedence over the resource. A file that is not XML
// falls back to the resource. A file that parses but describes no parameters leaves the engine's
// own name, even with a resource present.
TEST_F (Loading, TheParameterDescriptionIsTheFileBesideTheLibraryElseItsResource)
{
    // The engine's own name of parameter 0 is "Gain"; the resource names it
    // "Master Gain", the description file beside the library "Output Gain".
    const auto describedFile = engineFile (engine::variants::vstxmlFile).withFileExtension ("vstxml").loadFileAsString();
    ASSERT_TRUE (describedFile.contains ("Output Gain"));

    const struct { const char* name; const char* library; juce::String fileText; const char* gainName; } cases[] =
    {
        { "neither",                 engine::variants::normal,         {},              "Gain" },
        { "resource",                engine::variants::vstxmlResource, {},              "Master Gain" },
        { "file",                    engine::variants::normal,         describedFile,   "Output Gain" },
        { "both",                    engine::variants::vstxmlResource, describedFile,   "Output Gain" },
        { "file that is no XML",     engine::variants::vstxmlResource, "no XML at all", "Master Gain" },
        { "file describing nothing", engine::variants::vstxmlResource, "<Other/>",      "Gain" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh scratch folder, so a description file from an earlier case cannot
        // be found beside this library.
        const ScratchDirectory scratch;
        const auto file = scratch.folder.getChildFile (libraryName ("Glimmerlath"));
        ASSERT_TRUE (engineFile (c.library).copyFileTo (file));

        if (c.fileText.isNotEmpty())
            ASSERT_TRUE (file.withFileExtension ("vstxml").replaceWithText (c.fileText));

        auto created = create (file);
        ASSERT_NE (created.instance, nullptr);
        ASSERT_GT (created.instance->getParameters().size(), 0);
        EXPECT_EQ (created.instance->getParameters()[0]->getName (64), c.gainName);
    }
}

//==============================================================================
TEST_F (Loading, TheEntryPointSeesTheGeneralAnswersAndTheRequestedUid)
{
    // The entry point is asked for sample rate and block size before an instance exists. It gets
    // 44100 and 512, not the requested 96000 and 64. The current id is uniqueId when non-zero,
    // otherwise deprecatedUid: 1234 with 99 gives 1234, and 0 with -7 gives -7.
    struct Case { int uniqueId, deprecatedUid; int32_t expectedUid; };

    for (const auto& c : { Case { 1234, 99, 1234 }, Case { 0, -7, -7 } })
    {
        probe().clear();
        auto created = create (describe (engineFile().getFullPathName(), c.uniqueId, c.deprecatedUid), 96000.0, 64);
        ASSERT_NE (created.instance, nullptr);

        const auto firstAnswer = [] (int32_t opcode)
        {
            const auto calls = probe().hostCalls (opcode);
            return calls.empty() ? std::optional<int64_t>() : std::optional<int64_t> (calls.front().result);
        };

        EXPECT_EQ (firstAnswer (vst2::audioMasterGetSampleRate), 44100);
        EXPECT_EQ (firstAnswer (vst2::audioMasterGetBlockSize), 512);
        EXPECT_EQ (firstAnswer (vst2::audioMasterCurrentId), c.expectedUid);
        // After creation, the global requestedShellUid holds that same chosen id.
        EXPECT_EQ (requestedShellUid, c.expectedUid);
    }
}

//==============================================================================
struct GeneralCase
{
    int32_t opcode;
    // The text is copied into the buffer before the call.
    const char* text;           // handed as ptr (copied into a buffer), or null
    vst2::IntPtr expected;
    // When set, the buffer is handed even without text, so the answer can be written into it.
    const char* written;        // what the buffer must then start with, or null
};

void PrintTo (const GeneralCase& c, std::ostream* os)
{
    *os << "opcode " << c.opcode << (c.text != nullptr ? std::string (" \"") + c.text + "\"" : std::string());
}

class GeneralAnswers : public ::testing::TestWithParam<GeneralCase> {};

// Without an instance, audioMaster answers from general state. requestedShellUid is set to -5 so
// that the current id answer can be checked, and it is reset to 0 afterwards.
TEST_P (GeneralAnswers, AnswerWithoutAnInstance)
{
    const auto& c = GetParam();
    requestedShellUid = -5;

    char buffer[512];
    // Filling with 0x55 shows how far the answer wrote into the buffer.
    std::memset (buffer, 0x55, sizeof (buffer));

    if (c.text != nullptr)
        std::strcpy (buffer, c.text);

    // ptr is null when the case has neither text nor an expected written string. The string
    // queries must then still answer 1.
    void* ptr = (c.text != nullptr || c.written != nullptr) ? buffer : nullptr;

    // An effect not yet registered gets the same answers as no effect at all.
    vst2::AEffect unregistered {};
    // This effect has a valid magic but a zero resvd2, so no instance is registered for it.
    unregistered.magic = vst2::kEffectMagic;

    EXPECT_EQ (VSTPluginInstance::audioMaster (nullptr, c.opcode, 0, 0, ptr, 0.0f), c.expected);
    EXPECT_EQ (VSTPluginInstance::audioMaster (&unregistered, c.opcode, 0, 0, ptr, 0.0f), c.expected);

    if (c.written != nullptr)
    {
        EXPECT_STREQ (buffer, c.written);
        // The byte just past the written text's terminator must still be the fill value.
        EXPECT_EQ ((uint8_t) buffer[std::strlen (c.written) + 1], 0x55) << "only the text and its zero are written";
    }

    requestedShellUid = 0;
}

// Capability texts that differ in case or by a trailing space answer 0, as do an empty text and a
// null text. Unlisted opcodes such as 5, 11, 30, 45 and -1 answer 0. Every entry of hostCanDos
// answers 1.
static std::vector<GeneralCase> generalCases()
{
    std::vector<GeneralCase> cases {
        { vst2::audioMasterVersion,            nullptr, 2400, nullptr },
        { vst2::audioMasterCurrentId,          nullptr, -5, nullptr },
        { vst2::audioMasterGetSampleRate,      nullptr, 44100, nullptr },
        { vst2::audioMasterGetBlockSize,       nullptr, 512, nullptr },
        { vst2::audioMasterGetAutomationState, nullptr, 1, nullptr },
        { vst2::audioMasterGetVendorVersion,   nullptr, 257, nullptr },
        { vst2::audioMasterGetVendorString,    nullptr, 1, "QZLW" },
        { vst2::audioMasterGetVendorString,    nullptr, 1, nullptr },
        { vst2::audioMasterGetProductString,   nullptr, 1, "Orvantine" },
        { vst2::audioMasterGetProductString,   nullptr, 1, nullptr },
        { vst2::audioMasterCanDo,              "SizeWindow", 0, nullptr },
        { vst2::audioMasterCanDo,              "sizeWindow ", 0, nullptr },
        { vst2::audioMasterCanDo,              "", 0, nullptr },
        { vst2::audioMasterCanDo,              nullptr, 0, nullptr },
        { vst2::audioMasterIdle,               nullptr, 0, nullptr },
        { vst2::audioMasterGetTime,            nullptr, 0, nullptr },
        { 5,  nullptr, 0, nullptr },
        { 11, nullptr, 0, nullptr },
        { 30, nullptr, 0, nullptr },
        { 45, nullptr, 0, nullptr },
        { -1, nullptr, 0, nullptr },
    };

    for (auto* text : vst2::hostCanDos)
        cases.push_back ({ vst2::audioMasterCanDo, text, 1, nullptr });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (, GeneralAnswers, ::testing::ValuesIn (generalCases()));

//==============================================================================
TEST (ProductString, DependsOnTheHostKindAndItsExecutableName)
{
    // Paths written with '/', given with the system's separator.
    struct Case { bool reason, reaper; const char* path; const char* expected; };

    // When neither flag is set, some executable file names are used upper-cased, extension kept,
    // and other names, empty paths and paths ending in a separator give the default string. The
    // decision goes by the file name alone, not the folder. Each flag set picks its own fixed
    // string, and the second flag wins when both are set.
    const Case cases[] = {
        { false, false, "/usr/bin/bitwig-studio",          "Orvantine" },
        { false, false, "",                                "Orvantine" },
        { false, false, "/opt/hosts/",                     "Orvantine" },
        { false, false, "/opt/NI/Maschine 2",              "MASCHINE 2" },
        { false, false, "/opt/NI/Komplete Kontrol.bin",    "KOMPLETE KONTROL.BIN" },
        { false, false, "/opt/reaper/reaper64",            "REAPER64" },
        { false, false, "reasonable",                      "REASONABLE" },
        { false, false, "/opt/reason/Studio",              "Orvantine" },
        { false, true,  "/opt/daw/anything",               "REAPER" },
        { true,  false, "/opt/daw/Maschine",               "REASON" },
        { true,  true,  "/opt/daw/x",                      "REAPER" },
    };

    for (const auto& c : cases)
    {
        // The paths are written with '/', so they are converted to the system's separator before
        // being handed over.
        const auto path = juce::String (c.path).replaceCharacter ('/', juce::File::getSeparatorChar());
        EXPECT_EQ (VSTPluginInstance::chooseProductString (c.reason, c.reaper, path), c.expected) << path;
    }
}
