// Glimmerlath.vst3 as a Windows host sees it before it runs any audio: the
// exports of the module file, the factory's classes with their identifiers laid
// out in COM order, the compatibility entry and the version resource.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"

#include "PeExports.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;

// The compatibility interface as published: one operation after FUnknown's three.
// Outside the anonymous namespace: its implementation lives in the module, and
// the compiler must not conclude that nothing here can override it.
struct IPluginCompatibilityShape : public FUnknown
{
    // Called through this declaration, the method takes the slot after queryInterface, addRef and
    // release in the object's virtual table.
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;
};

namespace
{
    juce::File getModuleFile()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                   .getParentDirectory().getChildFile (GLIMMERLATH_VST3_MODULE_FROM_TESTS);
    }

    // The identifier requested from createInstance for the compatibility class.
    const TUID compatibilityInterfaceId = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

    // A stream that only collects what is written to it.
    struct CollectingStream : public IBStream
    {
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override    { *obj = nullptr; return kNoInterface; }
        // The stream lives on the stack, so counting references serves nothing and release never
        // deletes it.
        uint32 PLUGIN_API addRef() override                                     { return 1; }
        uint32 PLUGIN_API release() override                                    { return 1; }
        // Reading and seeking are refused; the stream only grows through write.
        tresult PLUGIN_API read (void*, int32, int32*) override                 { return kResultFalse; }
        tresult PLUGIN_API seek (int64, int32, int64*) override                 { return kResultFalse; }
        // The position is the number of bytes collected so far.
        tresult PLUGIN_API tell (int64* pos) override                           { *pos = (int64) text.size(); return kResultOk; }

        tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
        {
            // Every byte is kept as given, zeros included, and the full count is reported as
            // written.
            text.append (static_cast<const char*> (buffer), (size_t) numBytes);
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return kResultOk;
        }

        std::string text;
    };

    // The module loaded and initialised as a host does it, for one test.
    struct LoadedModule : public ::testing::Test
    {
        void SetUp() override
        {
            module = LoadLibraryW (getModuleFile().getFullPathName().toWideCharPointer());
            ASSERT_NE (module, nullptr) << getModuleFile().getFullPathName();

            using EntryProc = bool (*)();
            // Casting through void* turns GetProcAddress's generic function pointer into the
            // expected signatures.
            initDll = reinterpret_cast<EntryProc> ((void*) GetProcAddress (module, "InitDll"));
            exitDll = reinterpret_cast<EntryProc> ((void*) GetProcAddress (module, "ExitDll"));
            using FactoryProc = IPluginFactory* (PLUGIN_API*) ();
            auto getFactory = reinterpret_cast<FactoryProc> ((void*) GetProcAddress (module, "GetPluginFactory"));
            // All three exports must be present before any of them is called.
            ASSERT_TRUE (initDll != nullptr && exitDll != nullptr && getFactory != nullptr);

            // InitDll runs before GetPluginFactory, as a host calls them. A failed ASSERT here
            // ends SetUp early; TearDown still runs and undoes only what was set.
            ASSERT_TRUE (initDll());
            factory = getFactory();
            ASSERT_NE (factory, nullptr);
        }

        void TearDown() override
        {
            // Teardown runs in reverse order: the factory is released before ExitDll, and the
            // library is freed last.
            if (factory != nullptr)
                factory->release();
            if (exitDll != nullptr)
                EXPECT_TRUE (exitDll());
            if (module != nullptr)
                FreeLibrary (module);
        }

        HMODULE module = nullptr;
        bool (*initDll)() = nullptr;
        bool (*exitDll)() = nullptr;
        IPluginFactory* factory = nullptr;
    };

    // The 16 raw bytes of an identifier in memory order, so comparing them checks the byte layout
    // and not only equality.
    std::vector<unsigned char> bytesOf (const TUID id)
    {
        return { reinterpret_cast<const unsigned char*> (id), reinterpret_cast<const unsigned char*> (id) + 16 };
    }

    // Bytes 0-7 as the table of identifiers gives them, then 'QZLW' 'VKTN' in reading order.
    std::vector<unsigned char> comOrderId (std::initializer_list<unsigned char> firstEight)
    {
        // The eight given bytes plus the eight characters of the string make the 16 bytes of an
        // identifier.
        std::vector<unsigned char> id (firstEight);
        for (char c : std::string ("QZLWVKTN"))
            id.push_back ((unsigned char) c);
        return id;
    }
}

TEST_F (LoadedModule, ExportsExactlyTheThreeEntryPoints)
{
    // The expected names are in alphabetical order; any extra or missing export fails the
    // comparison.
    EXPECT_EQ (readExportNames (module), (std::vector<std::string> { "ExitDll", "GetPluginFactory", "InitDll" }));
}

TEST_F (LoadedModule, FactoryListsItsClassesWithComOrderIdentifiers)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Quillmoor");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    struct Expected { const char* category; std::vector<unsigned char> cid; };
    const Expected expected[] = {
        { "Audio Module Class",         comOrderId ({ 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA }) },
        { "Plugin Compatibility Class", comOrderId ({ 0x01, 0xEF, 0xCD, 0xAB, 0xA2, 0xEC, 0x36, 0x40 }) },
        { "Component Controller Class", comOrderId ({ 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB }) },
    };

    // Asserted before the loop, so indexing expected by i stays within its three entries.
    ASSERT_EQ (factory->countClasses(), 3);

    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (expected[i].category);
        PClassInfo classInfo;
        ASSERT_EQ (factory->getClassInfo (i, &classInfo), kResultOk);
        EXPECT_STREQ (classInfo.category, expected[i].category);
        EXPECT_STREQ (classInfo.name, "Glimmerlath");
        EXPECT_EQ (classInfo.cardinality, PClassInfo::kManyInstances);
        // Compared byte by byte: an identifier with the right parts in the wrong byte order fails.
        EXPECT_EQ (bytesOf (classInfo.cid), expected[i].cid);
    }
}

TEST_F (LoadedModule, ComponentAnswersItsPrivateInterfaceInComOrder)
{
    PClassInfo component;
    // Index 0 is the audio module class, following the class order checked in the factory test.
    ASSERT_EQ (factory->getClassInfo (0, &component), kResultOk);

    FUnknown* instance = nullptr;
    // Created through FUnknown, so the private interface is reached only through queryInterface.
    ASSERT_EQ (factory->createInstance (component.cid, FUnknown::iid, reinterpret_cast<void**> (&instance)), kResultOk);
    ASSERT_NE (instance, nullptr);

    // Built like the class identifiers: eight given bytes, then the same eight characters.
    const auto privateId = comOrderId ({ 0xAB, 0xAB, 0x01, 0x01, 0xCD, 0xAB, 0x01, 0xEF });
    TUID iid;
    std::memcpy (iid, privateId.data(), sizeof (iid));

    void* processor = nullptr;
    EXPECT_EQ (instance->queryInterface (iid, &processor), kResultOk);
    EXPECT_NE (processor, nullptr);

    // A successful queryInterface added a reference, released here before the instance's own.
    if (processor != nullptr)
        static_cast<FUnknown*> (processor)->release();

    instance->release();
}

TEST_F (LoadedModule, CompatibilityClassWritesItsJsonByteExact)
{
    PClassInfo compatibility;
    // Index 1 is the compatibility class.
    ASSERT_EQ (factory->getClassInfo (1, &compatibility), kResultOk);

    IPluginCompatibilityShape* instance = nullptr;
    // Asking for the compatibility interface directly lets the returned pointer be used through
    // IPluginCompatibilityShape without another queryInterface.
    ASSERT_EQ (factory->createInstance (compatibility.cid, compatibilityInterfaceId, reinterpret_cast<void**> (&instance)), kResultOk);
    ASSERT_NE (instance, nullptr);

    CollectingStream stream;
    EXPECT_EQ (instance->getCompatibilityJSON (&stream), kResultOk);
    // The whole output is compared as one string, so spacing and the trailing commas must match
    // exactly.
    EXPECT_EQ (stream.text, R"([ { "New": "ABCDEF019182FAEB515A4C57564B544E", "Old": [ "565354564B544E676C696D6D65726C61", ], } ])");

    instance->release();
}

TEST (Vst3ModuleVersion, ResourceHoldsTheVersionBlock)
{
    const auto path = getModuleFile().getFullPathName();
    DWORD ignored = 0;
    // A size of zero means the module carries no version resource.
    const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored);
    ASSERT_GT (size, 0u);

    std::vector<unsigned char> block (size);
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path yields the fixed-size version block.
    ASSERT_TRUE (VerQueryValueW (block.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00010000u);     // 1.0
    EXPECT_EQ (fixed->dwFileVersionLS, 0x00010000u);     // .1.0
    EXPECT_EQ (fixed->dwProductVersionMS, 0u);
    EXPECT_EQ (fixed->dwProductVersionLS, 0u);
    EXPECT_EQ (fixed->dwFileFlags, 0u);
    EXPECT_EQ (fixed->dwFileOS, 0u);
    EXPECT_EQ (fixed->dwFileType, 0u);
    EXPECT_EQ (fixed->dwFileSubtype, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE (VerQueryValueW (block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length));
    // Four bytes are one pair of 16-bit words: exactly one language and code page entry.
    ASSERT_EQ (length, 4u);
    EXPECT_EQ (translation[0], 0x0409);
    // Written in hexadecimal, these two values form the block name queried below.
    EXPECT_EQ (translation[1], 0x04E4);

    struct Entry { const wchar_t* key; const wchar_t* value; };
    const Entry entries[] = {
        { L"CompanyName",     L"QZLW" },
        { L"FileDescription", L"Glimmerlath" },
        { L"FileVersion",     L"1.0.1" },
        { L"ProductName",     L"Glimmerlath" },
        { L"ProductVersion",  L"1.0.1" },
        { L"LegalCopyright",  nullptr },     // present; its text is ours to choose
    };

    for (const auto& entry : entries)
    {
        // Each string is looked up under the block named after the translation pair checked above.
        const auto query = std::wstring (L"\\StringFileInfo\\040904E4\\") + entry.key;
        wchar_t* value = nullptr;
        ASSERT_TRUE (VerQueryValueW (block.data(), query.c_str(), reinterpret_cast<void**> (&value), &length))
            << juce::String (entry.key);

        // A null expected value only asks for a non-empty string: length counts characters
        // including the terminator, so more than 1 means at least one character.
        if (entry.value != nullptr)
            EXPECT_EQ (std::wstring (value), std::wstring (entry.value)) << juce::String (entry.key);
        else
            EXPECT_GT (length, 1u);
    }
}
