// What an instance says about its effect: version text, name, uid, the plug-in
// description, tail, capabilities and channels. Every answer comes from a real
// engine; a few odd answers are made by standing in for its dispatcher.

#include "InstanceTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

using namespace hosttest;
using namespace instancetest;

class Description : public HostTest {};

//==============================================================================
struct VersionCase
{
    // Value the engine returns when asked for its vendor version; the table's -1 and 0 rows make
    // the instance fall back to versionField instead.
    int32_t vendorVersion;      // effGetVendorVersion
    // Written into the effect record; the table only reaches it when vendorVersion gives nothing,
    // and -5 is read as 4294967291.
    int32_t versionField;       // AEffect::version
    // Text getVersionText must return; an empty string when both sources are 0.
    const char* expected;
};

class VersionText : public Description, public ::testing::WithParamInterface<VersionCase> {};

TEST_P (VersionText, FollowsTheRangeOfTheNumber)
{
    const auto& c = GetParam();
    // Must exist before create below, since the settings apply only to instances created while it
    // lives; its destructor resets the configuration when the test ends.
    const ConfiguredEngine configured ([&] (engine::EngineSettings& s) { s.vendorVersion = c.vendorVersion; s.version = c.versionField; });

    auto created = create (engineFile());
    // ASSERT ends the test here, so the dereference below never meets a null instance.
    ASSERT_NE (created.instance, nullptr);
    EXPECT_EQ (created.instance->getVersionText(), juce::String (c.expected));
}

// Traced from the table: from 65536 to 0x64ffff the number is read as bytes from the top, so
// 0x010203 gives 1.2.3.0. Above that the decimal digits split into the last three, then two, then
// two, then the rest: 12345678 gives 1|23|45|678, and 0x650000 = 6619136 gives 0|66|19|136. The
// 0x64ffff and 0x650000 rows sit on either side of that boundary.
INSTANTIATE_TEST_SUITE_P (, VersionText, ::testing::Values (
    VersionCase { 1,          0, "1.0.0.0" },
    VersionCase { 9,          0, "9.0.0.0" },
    VersionCase { 10,         0, "0.0.1.0" },
    VersionCase { 1234,       0, "1.2.3.4" },
    VersionCase { 9999,       0, "9.9.9.9" },
    VersionCase { 12345,      0, "1.2.3.4" },
    VersionCase { 65535,      0, "6.5.5.3" },
    VersionCase { 65536,      0, "1.0.0.0" },
    VersionCase { 1 * 65536 + 2 * 256 + 3, 0, "1.2.3.0" },
    VersionCase { 0x64ffff,   0, "100.255.255.0" },
    VersionCase { 0x650000,   0, "0.66.19.136" },
    VersionCase { 12345678,   0, "1.23.45.678" },
    VersionCase { 0x7fffffff, 0, "214.74.83.647" },
    VersionCase { -1,         1100, "1.1.0.0" },        // no vendor version: the record's field
    VersionCase { 0,          1100, "1.1.0.0" },
    VersionCase { 0,          -5, "429.49.67.291" },    // the field is read unsigned
    VersionCase { 0,          0, "" }));

//==============================================================================
struct NameCase
{
    // Used only to name each case in the test output.
    const char* name;
    // Return value of the product-string call; 0 counts as no answer, so the library name is used
    // even though bytes were written.
    vst2::IntPtr answer;
    std::vector<uint8_t> bytes;     // what the effect writes into the buffer
    // The decoded product string, or "Shimmer", the copied library's name, when the answer is 0 or
    // the text is empty.
    const juce::String expected;
};

class ProductName : public Description, public ::testing::WithParamInterface<NameCase> {};

TEST_P (ProductName, IsTheProductStringOrTheLibraryName)
{
    const auto& c = GetParam();
    // A private copy under a known name, so the fallback name can be checked.
    const EngineCopy copy (libraryName ("Shimmer"));
    auto created = create (copy.file);
    ASSERT_NE (created.instance, nullptr);

    int asked = 0;
    // Replaces this effect's dispatcher only while dispatcher lives; the override is held in one
    // static pointer, so only one may be active at a time.
    DispatcherOverride dispatcher (effectOf (*created.instance));
    dispatcher.answer (vst2::effGetProductString, [&] (int32_t, vst2::IntPtr, void* ptr)
    {
        ++asked;
        // The instance must pass at least 512 bytes, all zero, so text shorter than the buffer
        // needs no terminator from the effect.
        EXPECT_TRUE (std::all_of (static_cast<uint8_t*> (ptr), static_cast<uint8_t*> (ptr) + 512, [] (uint8_t b) { return b == 0; }));
        std::copy (c.bytes.begin(), c.bytes.end(), static_cast<uint8_t*> (ptr));
        return c.answer;
    });

    EXPECT_EQ (created.instance->getName(), c.expected);
    // The name is asked for exactly once per getName call, with no retry.
    EXPECT_EQ (asked, 1);
}

// Leaves out the terminating NUL, so an empty text gives an empty vector, as in the Empty case.
static std::vector<uint8_t> bytesOf (const char* text)  { return { text, text + std::strlen (text) }; }

// Text is kept unchanged, blanks included. An empty text or a 0 answer falls back to the library
// name. A full 512 bytes without a NUL are all kept. UTF-8 is decoded. After a 0xff 0xfe mark, the
// bytes are read as 16-bit units, low byte first.
INSTANTIATE_TEST_SUITE_P (, ProductName, ::testing::Values (
    NameCase { "Text",             1, bytesOf ("Glimmerlath Pro"), "Glimmerlath Pro" },
    NameCase { "BlanksUnchanged",  1, bytesOf ("   "), "   " },
    NameCase { "Empty",            1, {}, "Shimmer" },
    NameCase { "NotAnswered",      0, bytesOf ("Glimmerlath Pro"), "Shimmer" },
    NameCase { "FullBufferNoNul",  1, std::vector<uint8_t> (512, 'x'), juce::String::repeatedString ("x", 512) },
    NameCase { "Utf8",             1, bytesOf ("Gl\xc3\xa4nzer"), juce::String (juce::CharPointer_UTF8 ("Gl\xc3\xa4nzer")) },
    NameCase { "Utf16WithMark",    1, { 0xff, 0xfe, 'G', 0, 0xe4, 0, 'z', 0 }, juce::String (juce::CharPointer_UTF8 ("G\xc3\xa4z")) }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (Description, UidIsTheEffectsIdOrAHashOfThePathsCodePoints)
{
    // A non-ASCII name shows that the hash runs over code points, not UTF-8 bytes.
    const EngineCopy copy (libraryName (juce::CharPointer_UTF8 ("Sch\xc3\xbcmmer")));
    // The same name with a lower-case first letter; its different path must give a different uid.
    const auto sameNameOtherCase = copy.folder.getChildFile (libraryName (juce::CharPointer_UTF8 ("sch\xc3\xbcmmer")));
    ASSERT_TRUE (copy.file.copyFileTo (sameNameOtherCase));

    {
        // With default settings the effect has its own id, which wins over any hash; the block
        // destroys this instance before the engine is reconfigured.
        auto withId = create (copy.file);
        ASSERT_NE (withId.instance, nullptr);
        EXPECT_EQ (withId.instance->getEffectUid(), vst2::fourCharCode ("VKTN"));
    }

    // With uniqueID 0 the effect offers no id, so the instance derives its uid from its path.
    const ConfiguredEngine configured ([] (engine::EngineSettings& s) { s.uniqueID = 0; });

    // Returns 0 after a failed creation, so the comparisons below still run and fail instead of
    // dereferencing null.
    const auto uidOf = [] (const juce::File& file)
    {
        auto created = create (file);
        EXPECT_NE (created.instance, nullptr);
        return created.instance != nullptr ? created.instance->getEffectUid() : 0;
    };

    const auto path = copy.file.getFullPathName();
    const auto uid = uidOf (copy.file);

    // juce::String::hashCode is the same 31-hash over code points, written independently.
    EXPECT_EQ (uid, path.hashCode());
    // A second creation from the same path gives the same uid, so the value depends only on the
    // path.
    EXPECT_EQ (uidOf (copy.file), uid);
    // A path differing only in letter case gives a different uid.
    EXPECT_NE (uidOf (sameNameOtherCase), uid);
}

//==============================================================================
namespace
{
    /** Gives a file a modification time of a whole second plus the given milliseconds;
        returns that time in milliseconds since 1970.
    */
    juce::int64 setModificationMilliseconds (const juce::File& file, int milliseconds)
    {
        // A fixed local time; the milliseconds are in this Time value, but the block below is what
        // puts them on the file.
        const juce::Time time (2022, 5, 14, 10, 20, 30, milliseconds, false);
        EXPECT_TRUE (file.setLastModificationTime (time));

       #if ! JUCE_WINDOWS
        // JUCE writes whole seconds here: the standard library adds the milliseconds.
        namespace fs = std::filesystem;
        // u8path decodes the UTF-8 text, so non-ASCII paths reach the file system intact.
        const auto path = fs::u8path (file.getFullPathName().toRawUTF8());
        // Adds the milliseconds to the whole-second time already written, so the file ends at the
        // same instant as time.
        fs::last_write_time (path, fs::last_write_time (path) + std::chrono::milliseconds (milliseconds));
       #endif

        // The caller compares this with lastFileModTime, so it only matches if the file really
        // holds the milliseconds.
        return time.toMilliseconds();
    }
}

TEST_F (Description, IsFilledFromTheEffectAndTheLibraryFile)
{
    const EngineCopy copy (libraryName ("Shimmer"));
    // 123 ms checks that lastFileModTime keeps sub-second precision.
    const auto modified = setModificationMilliseconds (copy.file, 123);

    const ConfiguredEngine configured ([] (engine::EngineSettings& s)
    {
        // The leading blanks, trailing blank and tab must all be trimmed in descriptiveName.
        std::strcpy (s.effectName, "  Shimmer Master \t");
        std::strcpy (s.vendorString, " Quillmoor ");
        // Code 2 must read as "Synth", the third entry of the category table tested further down.
        s.category = 2;
        s.vendorVersion = 2301;
        // isSynth is what sets isInstrument; the fallback test leaves it off and expects false.
        s.isSynth = true;
        s.numInputs = 1;
        s.numOutputs = 2;
    });

    auto created = create (copy.file);
    ASSERT_NE (created.instance, nullptr);

    juce::PluginDescription description;
    description.hasSharedContainer = true;          // not the instance's to change
    // Both flags are set before the call, so the final checks show fillInPluginDescription leaves
    // them as they were.
    description.hasARAExtension = true;

    // before and after bracket the call, so lastInfoUpdateTime must be stamped during it.
    const auto before = juce::Time::getCurrentTime();
    created.instance->fillInPluginDescription (description);
    const auto after = juce::Time::getCurrentTime();

    // name is the library file's name; the effect's own name goes to descriptiveName.
    EXPECT_EQ (description.name, "Shimmer");
    EXPECT_EQ (description.descriptiveName, "Shimmer Master");
    EXPECT_EQ (description.fileOrIdentifier, copy.file.getFullPathName());
    // uniqueId and deprecatedUid both carry the effect's id.
    EXPECT_EQ (description.uniqueId, vst2::fourCharCode ("VKTN"));
    EXPECT_EQ (description.deprecatedUid, vst2::fourCharCode ("VKTN"));
    EXPECT_EQ (description.lastFileModTime.toMilliseconds(), modified);
    EXPECT_GE (description.lastInfoUpdateTime, before);
    EXPECT_LE (description.lastInfoUpdateTime, after);
    EXPECT_EQ (description.pluginFormatName, "VST");
    EXPECT_EQ (description.category, "Synth");
    EXPECT_EQ (description.manufacturerName, "Quillmoor");
    EXPECT_EQ (description.version, "2.3.0.1");
    EXPECT_EQ (description.numInputChannels, 1);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (description.hasSharedContainer);
    EXPECT_TRUE (description.hasARAExtension);
}

TEST_F (Description, FallsBackToTheLibraryNameAndAnUnknownFileTime)
{
    const EngineCopy copy (libraryName ("Shimmer"));
    // A name of blanks trims to nothing, so descriptiveName falls back to the library file's name.
    const ConfiguredEngine configured ([] (engine::EngineSettings& s) { std::strcpy (s.effectName, "   "); });

    auto created = create (copy.file);
    ASSERT_NE (created.instance, nullptr);

    // The library stays loaded; only its file has moved away (Windows deletes no loaded library).
    ASSERT_TRUE (copy.file.moveFileTo (copy.file.getSiblingFile ("Moved")));

    juce::PluginDescription description;
    created.instance->fillInPluginDescription (description);

    EXPECT_EQ (description.descriptiveName, "Shimmer");
    // fileOrIdentifier keeps the path the instance was created from, though no file is there now.
    EXPECT_EQ (description.fileOrIdentifier, copy.file.getFullPathName());
    // With the file gone, its time cannot be read and lastFileModTime is 0 ms.
    EXPECT_EQ (description.lastFileModTime.toMilliseconds(), 0);
    EXPECT_FALSE (description.isInstrument);
}

TEST_F (Description, CategoryIsTheTextOfTheEffectsCode)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    // The record of this one instance; changeSettings below reconfigures it between calls without
    // creating a new instance.
    auto* effect = effectOf (*created.instance);

    const char* const texts[] = { "Unknown", "Effect", "Synth", "Analysis", "Mastering", "Spacial", "Reverb",
                                  "Surround", "Restoration", "Offline Process", "Shell", "Tone generation" };

    const auto categoryFor = [&] (int32_t code)
    {
        probe().changeSettings (effect, [code] (engine::EngineSettings& s) { s.category = code; });
        juce::PluginDescription description;
        created.instance->fillInPluginDescription (description);
        return description.category;
    };

    // Codes 0 to 11 map in order onto texts.
    for (int32_t code = 0; code < (int32_t) std::size (texts); ++code)
        EXPECT_EQ (categoryFor (code), texts[code]) << code;

    // 12 is one past the table and -1 is before it; both give an empty category.
    EXPECT_EQ (categoryFor (12), "");
    EXPECT_EQ (categoryFor (-1), "");
}

//==============================================================================
struct TailCase
{
    const char* name;
    // 64 bits wide, so values past 32 bits can be tested; 0x100000000 is expected to read as
    // infinite.
    int64_t tailSize;
    double sampleRate;
    // When set, the instance must report 0 without asking the effect for its tail.
    bool noSoundInStop;
    double expected;
};

class TailLength : public Description, public ::testing::WithParamInterface<TailCase> {};

TEST_P (TailLength, IsTheEffectsTailInSeconds)
{
    const auto& c = GetParam();
    const ConfiguredEngine configured ([&] (engine::EngineSettings& s) { s.tailSize = c.tailSize; s.noSoundInStop = c.noSoundInStop; });

    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    // Tail seconds are samples divided by this rate, so the rate must be set first; a rate of 0
    // gives 0.
    created.instance->setRateAndBufferSizeDetails (c.sampleRate, 512);
    // Clears recorded dispatches, so the count below covers only getTailLengthSeconds.
    probe().clear();

    EXPECT_DOUBLE_EQ (created.instance->getTailLengthSeconds(), c.expected);
    EXPECT_EQ (probe().dispatches (vst2::effGetTailSize).size(), c.noSoundInStop ? 0u : 1u);
}

// 44100 / 48000 = 0.91875. 0x7ffffffe is the largest finite tail. 0x7fffffff and anything past 32
// bits are infinite. A negative size gives 0.
INSTANTIATE_TEST_SUITE_P (, TailLength, ::testing::Values (
    TailCase { "Samples",            44100, 48000.0, false, 0.91875 },
    TailCase { "LargestFinite",      0x7ffffffe, 48000.0, false, 0x7ffffffe / 48000.0 },
    TailCase { "Infinite",           0x7fffffff, 48000.0, false, HUGE_VAL },
    TailCase { "Beyond32Bits",       0x100000000, 48000.0, false, HUGE_VAL },
    TailCase { "Negative",           -1, 48000.0, false, 0.0 },
    TailCase { "NoSampleRate",       44100, 0.0, false, 0.0 },
    TailCase { "NoSoundInStop",      44100, 48000.0, true, 0.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct CapabilityCase
{
    const char* name;
    // Applied to the engine settings before creation.
    std::function<void (engine::EngineSettings&)> configure;
    // Picks which engine build engineFile loads.
    const char* variant;
    bool acceptsMidi, producesMidi, supportsMPE, doublePrecision, hasEditor, bypass;
};

class Capabilities : public Description, public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P (Capabilities, FollowTheFlagsAndTheCapabilityAnswers)
{
    const auto& c = GetParam();
    // The function is copied into the configuration, which stays active through create below.
    const ConfiguredEngine configured (c.configure);

    auto created = create (engineFile (c.variant));
    ASSERT_NE (created.instance, nullptr);
    auto& instance = *created.instance;

    EXPECT_EQ (instance.acceptsMidi(), c.acceptsMidi);
    EXPECT_EQ (instance.producesMidi(), c.producesMidi);
    EXPECT_EQ (instance.supportsMPE(), c.supportsMPE);
    EXPECT_EQ (instance.supportsDoublePrecisionProcessing(), c.doublePrecision);
    EXPECT_EQ (instance.hasEditor(), c.hasEditor);
    // A bypass parameter exists only when the effect answers yes to bypass.
    EXPECT_EQ (instance.getBypassParameter() != nullptr, c.bypass);
}

// Defaults give every capability but MPE. Mpe gains MPE and loses MIDI output. A synth still
// accepts MIDI without a receive answer. Without double replacing, or in the accumulating build,
// double precision is off. In the third case every yes becomes a no, bypass included.
INSTANTIATE_TEST_SUITE_P (, Capabilities, ::testing::Values (
    CapabilityCase { "Defaults", [] (auto&) {}, engine::variants::normal, true, true, false, true, true, true },
    CapabilityCase { "Mpe", [] (auto& s) { s.canDoMpe = true; s.canDoSendMidi = false; },
                     engine::variants::normal, true, false, true, true, true, true },
    // a yes whose low 32 bits are 0 is a no
    CapabilityCase { "YesBeyond32Bits", [] (auto& s) { s.yesAnswer = 0x100000000; s.canDoMpe = true; },
                     engine::variants::normal, false, false, false, true, true, false },
    CapabilityCase { "SynthWithoutMidiAnswer", [] (auto& s) { s.isSynth = true; s.canDoReceiveMidi = false; },
                     engine::variants::normal, true, true, false, true, true, true },
    CapabilityCase { "NothingAnswered", [] (auto& s) { s.canDoReceiveMidi = s.canDoSendMidi = s.canDoBypass = false; s.hasEditor = false; },
                     engine::variants::normal, false, false, false, true, false, false },
    CapabilityCase { "ReplacingOnly", [] (auto& s) { s.canDoubleReplacing = false; },
                     engine::variants::normal, true, true, false, false, true, true },
    CapabilityCase { "Accumulating", [] (auto&) {}, engine::variants::accumulating, true, true, false, false, true, true }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (Description, ChannelNamesAndPairsComeFromThePinsInRange)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    auto& instance = *created.instance;
    // Clears recorded dispatches, so the counts below cover only these calls.
    probe().clear();

    EXPECT_EQ (instance.getInputChannelName (0), "Left In");
    EXPECT_EQ (instance.getInputChannelName (1), "Right In");
    EXPECT_EQ (instance.getOutputChannelName (1), "Right Out");
    // Pin 0 starts a stereo pair; pin 1 does not.
    EXPECT_TRUE (instance.isInputChannelStereoPair (0));
    EXPECT_FALSE (instance.isInputChannelStereoPair (1));
    EXPECT_TRUE (instance.isOutputChannelStereoPair (0));
    EXPECT_FALSE (instance.isOutputChannelStereoPair (1));
    // Four input calls give four queries and three output calls give three: each call asks the
    // effect again, and nothing is cached.
    EXPECT_EQ (probe().dispatches (vst2::effGetInputProperties).size(), 4u);
    EXPECT_EQ (probe().dispatches (vst2::effGetOutputProperties).size(), 3u);

    // Indices outside the channels ask nothing.
    probe().clear();
    // Index 2 and index -1 lie outside the channels, so they give empty or false.
    EXPECT_EQ (instance.getInputChannelName (2), "");
    EXPECT_EQ (instance.getOutputChannelName (-1), "");
    EXPECT_FALSE (instance.isInputChannelStereoPair (2));
    EXPECT_FALSE (instance.isOutputChannelStereoPair (-1));
    EXPECT_TRUE (probe().dispatches (vst2::effGetInputProperties).empty());
    EXPECT_TRUE (probe().dispatches (vst2::effGetOutputProperties).empty());

    // A pin the effect does not describe has no name and counts as paired.
    probe().changeSettings (effectOf (instance), [] (engine::EngineSettings& s) { s.pinProperties = false; });
    // With pinProperties off the effect gives no pin description.
    EXPECT_EQ (instance.getInputChannelName (1), "");
    EXPECT_TRUE (instance.isInputChannelStereoPair (1));
    EXPECT_TRUE (instance.isOutputChannelStereoPair (1));
}

TEST_F (Description, PinLabelsAreReadOneCharacterPerByte)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);

    DispatcherOverride dispatcher (effectOf (*created.instance));
    // Index 0 gets a label with bytes at 0x80 and above; any other index fills every byte of the
    // label.
    dispatcher.answer (vst2::effGetInputProperties, [] (int32_t index, vst2::IntPtr, void* ptr)
    {
        auto& pin = *static_cast<vst2::VstPinProperties*> (ptr);

        // 9 bytes copies the eight characters and the literal's terminating NUL.
        if (index == 0)
            std::memcpy (pin.label, "Gr\xfc\xdf" "e \x80\x9f", 9);
        else
            std::memset (pin.label, 'L', sizeof (pin.label));   // no NUL: the label ends at 64 bytes

        pin.flags = -1;
        return 1;
    });

    // Each byte becomes the code point of the same value, so every byte at 0x80 or above turns
    // into two UTF-8 bytes in the expected text.
    EXPECT_EQ (created.instance->getInputChannelName (0), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xc2\x80\xc2\x9f")));
    // The label is capped at 64 characters when it has no NUL.
    EXPECT_EQ (created.instance->getInputChannelName (1), juce::String::repeatedString ("L", 64));
}

TEST_F (Description, TheEffectRecordIsHandedOut)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);

    // The engine tracks each effect record it has made; exactly one is alive here.
    const auto live = probe().liveEffects();
    ASSERT_EQ (live.size(), 1u);
    // The platform-specific data is that very record.
    EXPECT_EQ (created.instance->getPlatformSpecificData(), live.front());

    struct Visitor : juce::ExtensionsVisitor
    {
        // Keeps the pointer the visitor is given, for the comparison below.
        void visitVSTClient (const VSTClient& client) override   { seen = client.getAEffectPtr(); }
        const void* seen = nullptr;
    } visitor;

    // getExtensions must hand the same record to visitVSTClient.
    created.instance->getExtensions (visitor);
    EXPECT_EQ (visitor.seen, live.front());
}
