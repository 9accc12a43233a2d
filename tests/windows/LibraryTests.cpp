/*
 * Checks the platform layer's library loading, symbol lookup, module-file lookup,
 * working-directory helpers and resource reading against ProbeLibrary.dll, which the tests expect
 * beside the test program. The WidePathProbe fixture copies that DLL into a fresh temporary folder
 * whose folder and file names are not plain ASCII, so every path has to survive the wide-character
 * Windows calls. Each fixture test gets its own folder, and TearDown removes it again.
 */
#include "platform/CurrentDirectory.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

using namespace glimmerlath::platform;

namespace
{
    // Resolves a name against the running executable's folder, where the probe DLL and its
    // matching .vstxml file are expected to be.
    juce::File besideThisProgram (const char* name)
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
    }

    // The probe DLL copied into a folder whose name only a wide path can carry.
    struct WidePathProbe : public ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (besideThisProgram ("ProbeLibrary.dll").copyFileTo (library));
        }

        void TearDown() override
        {
            folder.deleteRecursively();
        }

        // getNonexistentChildFile picks a name not yet in use, so a folder left over from an
        // aborted run cannot clash with this one; the names are given as UTF-8 bytes.
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile (juce::CharPointer_UTF8 ("Glimmerlath \xc3\x84\xe2\x82\xac\xe6\xbc\xa2"), "") };
        juce::File library { folder.getChildFile (juce::CharPointer_UTF8 ("Probe \xce\xa9.dll")) };
    };
}

TEST_F (WidePathProbe, LoadsFindsExportsAndNamesItsOwnFile)
{
    DynamicLibrary lib;
    // The loader's error text is printed on failure, because a bad wide-path conversion shows up
    // only as a failed open.
    ASSERT_TRUE (lib.open (library)) << lib.getLastError();

    using AnswerFunction = int (*)();
    auto* answer = reinterpret_cast<AnswerFunction> (lib.findSymbol ("glimmerlathProbeAnswer"));
    ASSERT_NE (answer, nullptr);
    EXPECT_EQ (answer(), 42);
    // An unknown export name must come back as nullptr rather than as a stale or unrelated
    // address.
    EXPECT_EQ (lib.findSymbol ("glimmerlathNoSuchExport"), nullptr);

    // getModuleFileContaining maps a code address back to the file of the module holding it: the
    // copied DLL for its export, and the test program itself for a function compiled into it.
    EXPECT_EQ (getModuleFileContaining (reinterpret_cast<const void*> (answer)), library);
    EXPECT_EQ (getModuleFileContaining (reinterpret_cast<const void*> (&besideThisProgram)),
               juce::File::getSpecialLocation (juce::File::currentExecutableFile));

    // Moving the handle keeps the library loaded; closing twice is harmless.
    DynamicLibrary moved (std::move (lib));
    // The moved-from object reports itself closed, while the earlier function pointer still works,
    // so the move handed over the handle without unloading the library.
    EXPECT_FALSE (lib.isOpen());
    EXPECT_EQ (answer(), 42);
    moved.close();
    moved.close();
    EXPECT_FALSE (moved.isOpen());
}

TEST_F (WidePathProbe, CurrentDirectoryFollowsTheWidePathAndComesBack)
{
    const auto before = juce::File::getCurrentWorkingDirectory();

    {
        // The scope switches into the wide-path folder and restores the previous directory when it
        // ends.
        ScopedCurrentDirectory scope (folder);
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), folder);
    }

    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), before);
    // A missing folder is refused, and the working directory stays where it was.
    EXPECT_FALSE (setCurrentDirectory (folder.getChildFile ("missing")));
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), before);
}

// Compares the resource read from the DLL byte for byte with the .vstxml file it was built from;
// then a wrong id, a type name that merely begins with the right one and a different type must
// each fail and leave the output block empty.
TEST (LibraryResource, ReadsOnlyTheNamedTypeAndId)
{
    const auto library = besideThisProgram ("ProbeLibrary.dll");
    const auto expected = besideThisProgram ("ProbeParameters.vstxml");

    juce::MemoryBlock expectedBytes;
    ASSERT_TRUE (expected.loadFileAsData (expectedBytes));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (readLibraryResource (library, "VSTXML", 1, bytes));
    EXPECT_EQ (bytes, expectedBytes);

    struct Case { const char* type; int id; };
    for (const auto& c : { Case { "VSTXML", 2 }, Case { "VSTXMLX", 1 }, Case { "RCDATA", 1 } })
    {
        juce::MemoryBlock none;
        EXPECT_FALSE (readLibraryResource (library, c.type, c.id, none)) << c.type << " " << c.id;
        EXPECT_EQ (none.getSize(), 0u);
    }
}
