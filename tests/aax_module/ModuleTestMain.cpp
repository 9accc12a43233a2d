// The user's own settings never reach the tests: on Linux XDG_CONFIG_HOME points at a
// private folder, and under Wine the tests take turns with the registry's "VST Path"
// (which none of them writes), so the module finds its engine beside itself or not at all.

#include "ModuleTestSupport.h"
#include "../support/UserVstPath.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;

    {
        const testsupport::PrivateUserSettings settings;
        result = RUN_ALL_TESTS();
    }

    aaxmodule::removeModuleCopies();
    return result;
}
