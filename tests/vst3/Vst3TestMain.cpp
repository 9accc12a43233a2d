// The test program's main thread is JUCE's message thread. The user's own
// settings never reach the tests: XDG_CONFIG_HOME points at a private folder.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const juce::TemporaryFile configHome;
    ::setenv ("XDG_CONFIG_HOME", configHome.getFile().getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    configHome.getFile().deleteRecursively();
    return result;
}
