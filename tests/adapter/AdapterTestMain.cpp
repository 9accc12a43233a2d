// The test program's main thread is JUCE's message thread. The user's own
// settings never reach the tests: XDG_CONFIG_HOME points at a private folder.

#include "AdapterTestSupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const juce::TemporaryFile configHome;
    adaptertest::setConfigHome (configHome.getFile());

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    configHome.getFile().deleteRecursively();
    return result;
}
