// Describing every plug-in of one library file: a normal effect, shells (the
// engine's shell variant and shells whose lists repeat or never end), files
// that cannot be described, and a scan from a thread other than the message thread.

#include "ScanningTestSupport.h"

#include <thread>

using namespace hosttest;
using namespace scantest;
using engine::EngineEventKind;

namespace
{
    // A new VSTPluginFormat is made for each call, so no format object is shared between scans;
    // the array holds whatever findAllTypesForFile appended, and stays empty when the file gave no
    // description.
    juce::OwnedArray<juce::PluginDescription> describeFile (const juce::String& path)
    {
        VSTPluginFormat format;
        juce::OwnedArray<juce::PluginDescription> results;
        format.findAllTypesForFile (results, path);
        return results;
    }

    /** The audioMasterCurrentId answers the entry points saw, in order. */
    std::vector<int64_t> entryUids()
    {
        // Each entryCalled event carries the audioMasterCurrentId answer as its value: 0 when the
        // library was asked for itself (a shell's root or a plain effect), otherwise the uid of
        // the sub-plug-in asked for.
        std::vector<int64_t> uids;

        for (const auto& e : probe().events (EngineEventKind::entryCalled))
            uids.push_back (e.value);

        return uids;
    }
}

class TypesForFile : public HostTest {};

TEST_F (TypesForFile, NormalEffectGivesOneFullDescriptionAndIsOpenedThreeTimesBeforeClosing)
{
    const ScratchFolder scratch;
    // The engine is copied into the scratch folder so that its modification time can be set
    // without touching the built file, and so lastFileModTime can be checked exactly.
    const auto file = scratch.copy (engineFile(), libraryName ("Glimmerlath"));
    const juce::Time fileTime (2022, 12, 21, 8, 15, 30, 0, false);
    ASSERT_TRUE (file.setLastModificationTime (fileTime));

    const auto results = describeFile (file.getFullPathName());

    ASSERT_EQ (results.size(), 1);
    const auto& d = *results[0];

    EXPECT_EQ (d.fileOrIdentifier, file.getFullPathName());
    EXPECT_EQ (d.name, "Glimmerlath");
    EXPECT_EQ (d.descriptiveName, "Glimmerlath");
    EXPECT_EQ (d.pluginFormatName, "VST");
    EXPECT_EQ (d.category, "Mastering");
    EXPECT_EQ (d.manufacturerName, "Quillmoor");
    EXPECT_EQ (d.version, "1.0.1.0");
    EXPECT_EQ (d.uniqueId, vst2::fourCharCode ("VKTN"));
    EXPECT_EQ (d.deprecatedUid, vst2::fourCharCode ("VKTN"));
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
    EXPECT_FALSE (d.hasSharedContainer);
    EXPECT_EQ (d.lastFileModTime, fileTime);

    // Only open and close dispatches are kept, so the expected order stays the same whatever other
    // opcodes the scan sends.
    std::vector<int32_t> openAndClose;

    for (const auto& e : probe().events (EngineEventKind::dispatch))
        if (e.opcode == vst2::effOpen || e.opcode == vst2::effClose)
            openAndClose.push_back (e.opcode);

    EXPECT_EQ (openAndClose, (std::vector<int32_t> { vst2::effOpen, vst2::effOpen, vst2::effOpen, vst2::effClose }));
    // One entry call, asked with 0, shows the effect was not treated as a shell and no sub-plug-in
    // was made.
    EXPECT_EQ (entryUids(), std::vector<int64_t> { 0 });
}

TEST_F (TypesForFile, ShellGivesOneDescriptionPerSubPluginNamedByItsList)
{
    const auto file = engineFile (engine::variants::shell);
    const auto results = describeFile (file.getFullPathName());

    struct Expected { const char* name; int32_t uid; int channels; };
    const Expected expected[] = { { "Glimmerlath Mono",   engine::kShellMonoUid,   1 },
                                  { "Glimmerlath Stereo", engine::kShellStereoUid, 2 } };

    // The descriptions follow the order of the shell's list, which is why expected is indexed in
    // step with results.
    ASSERT_EQ (results.size(), 2);

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& d = *results[(int) i];
        EXPECT_EQ (d.name, expected[i].name);
        EXPECT_EQ (d.uniqueId, expected[i].uid);
        EXPECT_EQ (d.deprecatedUid, expected[i].uid);
        EXPECT_TRUE (d.hasSharedContainer);
        EXPECT_EQ (d.fileOrIdentifier, file.getFullPathName());
        EXPECT_EQ (d.numInputChannels, expected[i].channels);
        EXPECT_EQ (d.numOutputChannels, expected[i].channels);
        EXPECT_EQ (d.pluginFormatName, "VST");
    }

    // The shell itself, then each sub-plug-in by the uid the shell listed.
    EXPECT_EQ (entryUids(), (std::vector<int64_t> { 0, engine::kShellMonoUid, engine::kShellStereoUid }));
    // Every effect the scan made, the shell and each sub-plug-in, has been closed again.
    EXPECT_TRUE (probe().liveEffects().empty());
}

//==============================================================================
struct ShellListCase
{
    const char* kind;
    std::vector<int> uids;              // of the descriptions, in order
    std::vector<int64_t> entries;       // uids asked for by the entry point, in order

    // Lets googletest print a case by its kind instead of its bytes.
    friend void PrintTo (const ShellListCase& c, std::ostream* os)  { *os << c.kind; }
};

class ShellList : public HostTest, public ::testing::WithParamInterface<ShellListCase> {};

TEST_P (ShellList, RepeatsAreNotAddedAndTheListEnds)
{
    const auto& c = GetParam();
    const auto results = describeFile (shellLibrary (c.kind).getFullPathName());

    EXPECT_EQ (uidsOf (results), c.uids);
    EXPECT_EQ (entryUids(), c.entries);

    for (const auto* d : results)
    {
        // The shell library writes "Sub <uid>" for each uid it lists, so every name must match its
        // own uid.
        EXPECT_EQ (d->name, "Sub " + juce::String (d->uniqueId));
        EXPECT_TRUE (d->hasSharedContainer);
    }
}

// Duplicate traced: the list answers 5, 7, 9, then 0, so the entry point is asked for 0, 5, 7 and
// 9; sub-plug-in 9 reports uid 5, which is already there, leaving {5, 7}. Cycling: the answers 5,
// 7, then 5 again; that repeat stops the list before a third sub-plug-in is made, so the entries
// are 0, 5, 7.
INSTANTIATE_TEST_SUITE_P (, ShellList, ::testing::Values (
    // Sub-plug-in 9 turns out to be 5 again: described, not added.
    ShellListCase { "duplicate", { 5, 7 }, { 0, 5, 7, 9 } },
    // 5, 7, 5, 7, ...: each made once, and the list is left.
    ShellListCase { "cycling",   { 5, 7 }, { 0, 5, 7 } }),
    [] (const auto& info) { return std::string (info.param.kind); });

TEST_F (TypesForFile, ShellWhoseListNeverEndsIsCutOff)
{
    // Holds the log output for the length of this test.
    const CapturingLogger quiet;     // thousands of load lines
    const auto results = describeFile (shellLibrary ("endless").getFullPathName());

    // Cut off at a length no real shell comes near; each uid the list gave is there once, in order.
    ASSERT_GE (results.size(), 1000);
    EXPECT_LT (results.size(), 100000);

    // The endless list answers 1, 2, 3, ..., so description i must carry uid i + 1: none skipped,
    // reordered or added twice.
    for (int i = 0; i < results.size(); ++i)
        ASSERT_EQ (results[i]->uniqueId, i + 1);

    // One entry call for the root plus one per description: with 1000 descriptions that is 1001,
    // so no sub-plug-in was made and then dropped.
    EXPECT_EQ (entryUids().size(), (size_t) results.size() + 1);
    EXPECT_TRUE (probe().liveEffects().empty());
}

//==============================================================================
TEST_F (TypesForFile, FilesThatCannotBeDescribedAddNothingAndLeaveNothingLoaded)
{
    const ScratchFolder scratch;
    const auto textFile = scratch.text (libraryName ("Text"));
    const auto folder = scratch.folder (libraryName ("Folder"));

    struct Case { juce::String path; int descriptions; };

    // Loading failures, a failing entry point, bad magic and throwing calls all give nothing; a
    // text file, a folder, a missing path and an empty path are not libraries at all.
    const Case cases[] = {
        { engineFile (engine::variants::noEntry).getFullPathName(),       0 },
        { engineFile (engine::variants::nullEntry).getFullPathName(),     0 },
        { engineFile (engine::variants::badMagic).getFullPathName(),      0 },
        { engineFile (engine::variants::throwingEntry).getFullPathName(), 0 },
        { engineFile (engine::variants::throwingOpen).getFullPathName(),  0 },
        { engineFile (engine::variants::throwingClose).getFullPathName(), 1 },   // closing throws after it was described
        { textFile.getFullPathName(),                                      0 },
        { folder.getFullPathName(),                                        0 },
        { scratch.path (libraryName ("Missing")),                          0 },
        { {},                                                              0 },
    };

    for (const auto& c : cases)
    {
        // The checks after each case show that even when the entry point or a dispatch throws, the
        // module is closed and the library unloaded.
        EXPECT_EQ (describeFile (c.path).size(), c.descriptions) << c.path;
        EXPECT_EQ (ModuleHandle::openModules().size(), 0) << c.path;
        EXPECT_EQ (probe().loadedLibraries(), 0) << c.path;
    }
}

TEST_F (TypesForFile, ScanFromAnotherThreadCreatesOnTheMessageThreadAndGivesTheSameDescriptions)
{
    const auto path = engineFile (engine::variants::shell).getFullPathName();
    // The scan on the message thread gives the descriptions the worker's scan must match.
    const auto onMessageThread = describeFile (path);

    // Cleared so that the events checked below come only from the worker's scan.
    probe().clear();
    juce::OwnedArray<juce::PluginDescription> onWorker;
    runOnWorkerWhilePumping ([&] { onWorker = describeFile (path); });

    ASSERT_EQ (uidsOf (onWorker), uidsOf (onMessageThread));

    for (int i = 0; i < onWorker.size(); ++i)
    {
        EXPECT_EQ (onWorker[i]->name, onMessageThread[i]->name);
        EXPECT_EQ (onWorker[i]->hasSharedContainer, onMessageThread[i]->hasSharedContainer);
    }

    const auto entries = probe().events (EngineEventKind::entryCalled);
    // The shell itself and its two sub-plug-ins.
    EXPECT_EQ (entries.size(), 3u);

    // Each entry call must have run on this test's thread rather than on the worker.
    for (const auto& e : entries)
        EXPECT_EQ (e.thread, std::this_thread::get_id());

    EXPECT_TRUE (probe().liveEffects().empty());
}
