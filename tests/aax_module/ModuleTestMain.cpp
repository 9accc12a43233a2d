// The user's own settings never reach the tests: XDG_CONFIG_HOME points at a private
// folder, so the module finds its engine beside itself or not at all.

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const juce::TemporaryFile configHome;
    ::setenv ("XDG_CONFIG_HOME", configHome.getFile().getFullPathName().toRawUTF8(), 1);

    const auto result = RUN_ALL_TESTS();

    configHome.getFile().deleteRecursively();
    aaxmodule::removeModuleCopies();
    return result;
}
