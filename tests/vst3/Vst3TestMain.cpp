// The test program's main thread is JUCE's message thread. The user's own
// settings never reach the tests (see UserVstPath.h).

#include "../support/UserVstPath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const testsupport::PrivateUserSettings settings;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
