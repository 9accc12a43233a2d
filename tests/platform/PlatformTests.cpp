/*
 * Tests the platform layer against the operating system's own state: a scoped working directory,
 * floating-point status and rounding, failed library loads, finding the file of loaded code, file
 * attributes and a millisecond clock.
 */
#include "platform/Clock.h"
#include "platform/CurrentDirectory.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileAttributes.h"
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>

using namespace glimmerlath::platform;

TEST (CurrentDirectory, ScopeSetsAndRestores)
{
    const auto before = juce::File::getCurrentWorkingDirectory();
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    {
        ScopedCurrentDirectory scope (temp);
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), temp);
    }

    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), before);
}

TEST (FloatingPoint, ClearDropsStatusAndResetRestoresRounding)
{
    // volatile stops the division from being folded at compile time, so the divide-by-zero flag is
    // raised at run time.
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void) r;
    volatile long double x87Zero = 0.0L;        // x87 flags as well as SSE ones
    volatile long double x87Result = 1.0L / x87Zero;
    (void) x87Result;
    ASSERT_NE (std::fetestexcept (FE_DIVBYZERO), 0);
    // Clearing must drop every exception flag, not only the one raised.
    clearFloatingPointStatus();
    EXPECT_EQ (std::fetestexcept (FE_ALL_EXCEPT), 0);

    // Resetting must restore round-to-nearest after the rounding mode was changed.
    std::fesetround (FE_UPWARD);
    resetFloatingPointState();
    EXPECT_EQ (std::fegetround(), FE_TONEAREST);
}

TEST (DynamicLibrary, MissingFileAndNonLibraryFail)
{
    // Text under the library extension, so opening fails because of the content rather than the
    // name.
    juce::TemporaryFile notALibrary (".so");
    ASSERT_TRUE (notALibrary.getFile().replaceWithText ("not a library"));

    // A missing path and a non-library must both leave the library closed with an error text, no
    // symbols and no readable resource.
    for (const auto& file : { juce::File ("/nonexistent/lib.so"), notALibrary.getFile() })
    {
        DynamicLibrary lib;
        EXPECT_FALSE (lib.open (file));
        EXPECT_FALSE (lib.isOpen());
        EXPECT_TRUE (lib.getLastError().isNotEmpty());
        EXPECT_EQ (lib.findSymbol ("anything"), nullptr);

        juce::MemoryBlock resource;
        EXPECT_FALSE (readLibraryResource (file, "VSTXML", 1, resource));
    }
}

TEST (ModulePath, FindsTheFileOfLoadedCode)
{
    // strlen's address lies in code already loaded into this process, so its file must exist.
    const auto file = getModuleFileContaining (reinterpret_cast<const void*> (&::strlen));
    EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
}

TEST (FileAttributes, ReportsExistenceKindAndTime)
{
    juce::TemporaryFile temp (".txt");
    ASSERT_TRUE (temp.getFile().replaceWithText ("x"));
    ASSERT_TRUE (temp.getFile().setLastModificationTime (juce::Time (1500000000000)));

    const auto file = getFileAttributes (temp.getFile());
    EXPECT_TRUE (file.exists);
    EXPECT_FALSE (file.isDirectory);
    EXPECT_EQ (file.modificationTimeMs, 1500000000000);

    EXPECT_TRUE (getFileAttributes (temp.getFile().getParentDirectory()).isDirectory);
    EXPECT_FALSE (getFileAttributes (juce::File ("/nonexistent/file")).exists);
}

TEST (Clock, CountsMilliseconds)
{
    const auto start = getSystemMilliseconds();
    juce::Thread::sleep (20);
    const auto elapsed = getSystemMilliseconds() - start;
    // Allows some timer slack below the 20 ms sleep, and uses a wide upper bound only to catch a
    // broken clock.
    EXPECT_GE (elapsed, 15u);
    EXPECT_LT (elapsed, 5000u);
}
