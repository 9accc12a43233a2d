// The module's factory as a VST3 host reads it: loaded with dlopen, entered
// through its exports, and asked for its classes, ids and compatibility JSON.

#include <engine/EngineProbe.h>

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

// The compatibility interface as the VST3 SDK publishes it: FUnknown's three
// operations, then getCompatibilityJSON in slot 3, called through the raw slot
// table (the object's own type is the module's, not one this program knows).
using GetCompatibilityJsonSlot = tresult (PLUGIN_API*) (FUnknown* self, IBStream* stream);
// The test reads this index from the object's own slot table, so an index off by one would call a
// different function of the module with these arguments.
constexpr int getCompatibilityJsonSlot = 3;

namespace
{
    // Passed to createInstance so that the compatibility object comes back already as this
    // interface, which is what lets its slot table be indexed directly.
    const TUID compatibilityInterfaceId = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

    /** A stream that keeps what is written to it. */
    class StringStream : public IBStream
    {
    public:
        // Every query answers kNoInterface with a null out pointer, so the module can use the
        // stream only through the IBStream pointer it was handed.
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override    { *obj = nullptr; return kNoInterface; }
        // Reference counting does nothing and answers 1, because the stream lives on the test's
        // stack and no release may delete it.
        uint32 PLUGIN_API addRef() override                                    { return 1; }
        uint32 PLUGIN_API release() override                                   { return 1; }

        // The stream is write-only: a read reports zero bytes and kResultFalse.
        tresult PLUGIN_API read (void*, int32, int32* numBytesRead) override
        {
            if (numBytesRead != nullptr)
                *numBytesRead = 0;
            return kResultFalse;
        }

        // Appends exactly numBytes raw bytes with no terminator added, and reports all of them
        // written, so the module never sees a short write.
        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            text.append (static_cast<const char*> (buffer), (size_t) numBytes);
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return kResultOk;
        }

        // Seeking is refused; because writes only append, tell can report the current end as the
        // size of the text.
        tresult PLUGIN_API seek (int64, int32, int64*) override   { return kResultFalse; }
        tresult PLUGIN_API tell (int64* pos) override              { *pos = (int64) text.size(); return kResultOk; }

        // Holds every write in order, compared verbatim with the expected JSON.
        std::string text;
    };

    // Formats the 16 id bytes as the 32 hex characters FUID::toString writes, plus the terminator
    // the zeroed buffer supplies; the tests compare the result against uppercase text such as
    // "ABCDEF019182FAEB515A4C57564B544E".
    std::string idText (const TUID id)
    {
        char8 text[33] = {};
        FUID::fromTUID (id).toString (text);
        return text;
    }

    // Turns the null-terminated UTF-16 names in PClassInfoW and BusInfo into UTF-8 by way of
    // juce::String, so they compare with plain literals.
    std::string fromUtf16 (const char16* text)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))).toStdString();
    }

    using GetFactoryProc = IPluginFactory* (*)();

   #if JUCE_WINDOWS
    using InitDllProc = bool (*)();
    using ExitDllProc = bool (*)();

    // Returns false both when InitDll is not exported and when it reports failure; either way
    // LoadedModule then leaves its factory null.
    bool enterModule (juce::DynamicLibrary& library)
    {
        auto entry = reinterpret_cast<InitDllProc> (library.getFunction ("InitDll"));
        return entry != nullptr && entry();
    }

    // ExitDll is called only if exported, and its result is ignored.
    void leaveModule (juce::DynamicLibrary& library)
    {
        if (auto exit = reinterpret_cast<ExitDllProc> (library.getFunction ("ExitDll")))
            exit();
    }
   #else
    using ModuleEntryProc = bool (*) (void*);
    using ModuleExitProc = bool (*)();

    // ModuleEntry is handed the library's native handle, as a host passes it on these platforms.
    bool enterModule (juce::DynamicLibrary& library)
    {
        auto entry = reinterpret_cast<ModuleEntryProc> (library.getFunction ("ModuleEntry"));
        return entry != nullptr && entry (library.getNativeHandle());
    }

    void leaveModule (juce::DynamicLibrary& library)
    {
        if (auto exit = reinterpret_cast<ModuleExitProc> (library.getFunction ("ModuleExit")))
            exit();
    }
   #endif

    /** The built module, entered and left as a host does. */
    class LoadedModule
    {
    public:
        // The steps run in order: open the library, find GetPluginFactory, enter the module, and
        // only then ask for the factory. Any failure leaves factory null, which each test checks
        // before going on.
        LoadedModule()
        {
            if (! library.open (juce::File (GLIMMERLATH_VST3_MODULE).getFullPathName()))
                return;

            auto getFactory = reinterpret_cast<GetFactoryProc> (library.getFunction ("GetPluginFactory"));

            if (getFactory != nullptr && enterModule (library))
                factory = getFactory();
        }

        // The factory is released before the module is left, since its code lives in the library;
        // the library member itself is closed only after this body has run.
        ~LoadedModule()
        {
            if (factory != nullptr)
                factory->release();

            leaveModule (library);
        }

        juce::DynamicLibrary library;
        // Holds the one reference from the first GetPluginFactory call, released in the
        // destructor.
        IPluginFactory* factory = nullptr;
    };

    // The second 32-bit word of each class id; the first word is 0xABCDEF01, and the third and
    // fourth are the manufacturer and plug-in codes, as the class test checks.
    constexpr uint32 componentWord2 = 0x9182FAEB;
    constexpr uint32 compatibilityWord2 = 0xECA24036;
    constexpr uint32 controllerWord2 = 0x1234ABCD;
    constexpr uint32 manufacturerCode = 0x515A4C57;    // 'QZLW'
    constexpr uint32 pluginCode = 0x564B544E;          // 'VKTN'
}

// The Windows module's exports and version resource are read from its PE file
// by tests/windows/Vst3ModuleTests.cpp.
#if ! JUCE_WINDOWS
TEST (Vst3Factory, ExportsOnlyTheEntryPointsAndCarriesTheVersionBlock)
{
    juce::ChildProcess nm;
    // Lists the dynamic symbols the module defines; the symbol name is the last space-separated
    // field of each line.
    ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", GLIMMERLATH_VST3_MODULE }));
    juce::StringArray exported;

    for (auto line : juce::StringArray::fromLines (nm.readAllProcessOutput()))
        if (line.trim().isNotEmpty())
            exported.add (line.fromLastOccurrenceOf (" ", false, false));

    // A case-sensitive sort gives a fixed order, so an extra or missing export makes the arrays
    // differ.
    exported.sort (false);
    EXPECT_EQ (exported, (juce::StringArray { "GetPluginFactory", "ModuleEntry", "ModuleExit" }));

    juce::ChildProcess readelf;
    // readelf -p prints the strings of the named section, and each expected entry is searched for
    // as a substring of that dump.
    ASSERT_TRUE (readelf.start (juce::StringArray { "readelf", "-p", ".glimmerlath_version", GLIMMERLATH_VST3_MODULE }));
    const auto block = readelf.readAllProcessOutput();

    for (const auto* entry : { "CompanyName=QZLW", "FileDescription=Glimmerlath", "FileVersion=1.0.1",
                               "ProductName=Glimmerlath", "ProductVersion=1.0.1", "Translation=0x0409 0x04E4",
                               "FixedFileVersion=1.0.1.0", "FixedProductVersion=0.0.0.0" })
        EXPECT_TRUE (block.contains (entry)) << entry;
}
#endif

TEST (Vst3Factory, PresentsThreeClassesInOrderWithTheirIdentity)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    PFactoryInfo factoryInfo;
    // In the SDK's factory flags, 16 is kUnicode alone.
    ASSERT_EQ (module.factory->getFactoryInfo (&factoryInfo), kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Quillmoor");
    EXPECT_EQ (factoryInfo.flags, 16);

    // Created once per process: a second call answers the same object.
    IPluginFactory* again = reinterpret_cast<GetFactoryProc> (module.library.getFunction ("GetPluginFactory")) ();
    // The second pointer is released on its own, so only the reference held by LoadedModule is
    // left for its destructor.
    EXPECT_EQ (again, module.factory);
    again->release();

    IPluginFactory3* factory3 = nullptr;
    // IPluginFactory3 provides getClassInfo2 and getClassInfoUnicode; the reference this query
    // adds is released at the end of the test.
    ASSERT_EQ (module.factory->queryInterface (IPluginFactory3::iid, (void**) &factory3), kResultOk);
    ASSERT_EQ (module.factory->countClasses(), 3);

    // Each id text is the four words in order as hex, e.g. class 0 is ABCDEF01, 9182FAEB, 515A4C57
    // and 564B544E joined together, and the table's order is the order the factory must report.
    const struct { uint32 word2; const char* category; const char* idText; } classes[] =
    {
        { componentWord2,     "Audio Module Class",         "ABCDEF019182FAEB515A4C57564B544E" },
        { compatibilityWord2, "Plugin Compatibility Class", "ABCDEF01ECA24036515A4C57564B544E" },
        { controllerWord2,    "Component Controller Class", "ABCDEF011234ABCD515A4C57564B544E" },
    };

    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = classes[i];

        PClassInfo2 info;
        ASSERT_EQ (factory3->getClassInfo2 (i, &info), kResultOk);
        const auto fuid = FUID::fromTUID (info.cid);
        EXPECT_EQ (fuid.getLong1(), 0xABCDEF01u);
        EXPECT_EQ (fuid.getLong2(), expected.word2);
        EXPECT_EQ (fuid.getLong3(), manufacturerCode);
        EXPECT_EQ (fuid.getLong4(), pluginCode);
        EXPECT_EQ (idText (info.cid), expected.idText);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Glimmerlath");
        // 0x7FFFFFFF is the SDK's kManyInstances.
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, "Fx|Mastering");
        EXPECT_STREQ (info.vendor, "Quillmoor");
        EXPECT_STREQ (info.version, "1.0.1");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.7");

        PClassInfoW wide;
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &wide), kResultOk);
        // The wide and narrow class infos must carry the same 16 id bytes as PClassInfo2.
        EXPECT_EQ (std::memcmp (wide.cid, info.cid, sizeof (TUID)), 0);
        EXPECT_STREQ (wide.category, expected.category);
        EXPECT_EQ (fromUtf16 (wide.name), "Glimmerlath");
        EXPECT_EQ (fromUtf16 (wide.sdkVersion), "VST 3.7.7");

        PClassInfo plain;
        ASSERT_EQ (factory3->getClassInfo (i, &plain), kResultOk);
        EXPECT_EQ (std::memcmp (plain.cid, info.cid, sizeof (TUID)), 0);
    }

    PClassInfo2 none;
    // Index 3 is one past the last class and -1 is below the first; both are refused rather than
    // read.
    EXPECT_EQ (factory3->getClassInfo2 (3, &none), kInvalidArgument);
    EXPECT_EQ (factory3->getClassInfo2 (-1, &none), kInvalidArgument);
    factory3->release();
}

TEST (Vst3Factory, CompatibilityClassIsAFullComponentWithTheExactJson)
{
    auto& probe = glimmerlath::engine::EngineProbe::get();
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    PClassInfo info;
    // Index 1 is the compatibility class, following the order checked in the test above.
    ASSERT_EQ (module.factory->getClassInfo (1, &info), kResultOk);

    FUnknown* compatibility = nullptr;
    ASSERT_EQ (module.factory->createInstance (info.cid, compatibilityInterfaceId, (void**) &compatibility), kResultOk);
    ASSERT_NE (compatibility, nullptr);

    // Its adapter loaded the engine placed inside the built bundle.
    EXPECT_EQ (probe.liveEffects().size(), 1u);

    StringStream stream;
    // The object's first pointer leads to its slot table, the usual layout of these COM-style
    // interfaces.
    auto** slots = *reinterpret_cast<void***> (compatibility);
    // The object itself is passed as self, and the JSON is written into the stream.
    ASSERT_EQ (reinterpret_cast<GetCompatibilityJsonSlot> (slots[getCompatibilityJsonSlot]) (compatibility, &stream), kResultOk);
    // The comparison is byte for byte, so spacing and the trailing commas are part of what the
    // module must produce.
    EXPECT_EQ (stream.text,
               "[ { \"New\": \"ABCDEF019182FAEB515A4C57564B544E\", "
               "\"Old\": [ \"565354564B544E676C696D6D65726C61\", ], } ]");

    Vst::IComponent* component = nullptr;
    // The same object also answers IComponent, so the compatibility class can be used as a full
    // component.
    EXPECT_EQ (compatibility->queryInterface (Vst::IComponent::iid, (void**) &component), kResultOk);
    ASSERT_NE (component, nullptr);
    component->release();

    compatibility->release();
    // Once the last reference is released, no engine effect remains live.
    EXPECT_TRUE (probe.liveEffects().empty());
}

TEST (Vst3Factory, ComponentTakesStereoOnlyAndHasASixteenChannelMidiInput)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    PClassInfo info;
    ASSERT_EQ (module.factory->getClassInfo (0, &info), kResultOk);

    Vst::IComponent* component = nullptr;
    ASSERT_EQ (module.factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component), kResultOk);
    // Initialized with no host context.
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    // One audio bus each way, one event input and no event output.
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    Vst::BusInfo midi;
    ASSERT_EQ (component->getBusInfo (Vst::kEvent, Vst::kInput, 0, midi), kResultOk);
    EXPECT_EQ (fromUtf16 (midi.name), "MIDI Input");
    EXPECT_EQ (midi.channelCount, 16);

    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);

    // Only the stereo-in and stereo-out row is accepted; each other row changes one side or both.
    const struct { Vst::SpeakerArrangement in, out; tresult result; } arrangements[] =
    {
        { Vst::SpeakerArr::kMono,      Vst::SpeakerArr::kStereo,    kResultFalse },
        { Vst::SpeakerArr::kStereo,    Vst::SpeakerArr::kMono,      kResultFalse },
        { Vst::SpeakerArr::k51,        Vst::SpeakerArr::k51,        kResultFalse },
        { Vst::SpeakerArr::kStereo,    Vst::SpeakerArr::kStereo,    kResultTrue },
    };

    for (const auto& a : arrangements)
    {
        // Copies are taken because setBusArrangements takes non-const pointers.
        auto in = a.in, out = a.out;
        EXPECT_EQ (processor->setBusArrangements (&in, 1, &out, 1), a.result) << std::hex << a.in << " " << a.out;

        // The check runs after every call, refused or not, so a refusal must leave both buses at
        // stereo.
        Vst::SpeakerArrangement current = 0;
        ASSERT_EQ (processor->getBusArrangement (Vst::kInput, 0, current), kResultOk);
        EXPECT_EQ (current, Vst::SpeakerArr::kStereo);
        ASSERT_EQ (processor->getBusArrangement (Vst::kOutput, 0, current), kResultOk);
        EXPECT_EQ (current, Vst::SpeakerArr::kStereo);
    }

    processor->release();
    // terminate balances the initialize above and comes before the final release.
    component->terminate();
    component->release();
}
