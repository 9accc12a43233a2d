// A real VST2 plug-in that we did not write, from Debian's dpf-plugins-vst:
// described and its parameters listed through our format and instance.

#include "InstanceTestSupport.h"

#include <iostream>

using namespace hosttest;

// Loads an installed third-party VST2 equaliser from a fixed system path through VSTPluginFormat,
// then checks the description its instance fills in and the parameters it exposes. The test fails,
// rather than skips, when the file is absent. After the static checks it writes the Master
// parameter at both ends of its range, to show that a value goes through to the plug-in, reads
// back, and changes the plug-in's own display text.
class ThirdPartyPlugin : public HostTest {};

TEST_F (ThirdPartyPlugin, ThreeBandEqualiserListsItsParametersWithNamesAndTexts)
{
    const juce::File file ("/usr/lib/vst/3BandEQ-vst.so");

    // GTEST_FAIL returns from the test body, so nothing below runs without the file.
    if (! file.existsAsFile())
        GTEST_FAIL() << file.getFullPathName() << " is missing: install Debian's dpf-plugins-vst to run this test";

    VSTPluginFormat format;
    juce::String error;
    // describe builds the description from the path; 48 kHz and 256-sample blocks are the rate and
    // block size given at creation, and error receives the reason whenever creation returns null.
    auto instance = format.createInstanceFromDescription (describe (file.getFullPathName()), 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    juce::PluginDescription description;
    instance->fillInPluginDescription (description);
    std::cout << "  " << description.descriptiveName << " by " << description.manufacturerName
              << ", version " << description.version << ", " << description.category << std::endl;

    EXPECT_EQ (description.pluginFormatName, "VST");
    EXPECT_EQ (description.name, "3BandEQ-vst");
    EXPECT_NE (description.uniqueId, 0);
    EXPECT_TRUE (description.descriptiveName.isNotEmpty());
    EXPECT_TRUE (description.manufacturerName.isNotEmpty());
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    const auto& parameters = instance->getParameters();
    ASSERT_FALSE (parameters.isEmpty());

    juce::StringArray names;

    for (auto* p : parameters)
    {
        names.add (p->getName (64));
        std::cout << "  " << p->getParameterIndex() << ": " << p->getName (64) << " = " << p->getCurrentValueAsText()
                  << " " << p->getLabel() << std::endl;

        EXPECT_TRUE (p->getName (64).isNotEmpty()) << p->getParameterIndex();
        EXPECT_TRUE (p->getCurrentValueAsText().isNotEmpty()) << p->getName (64);
        EXPECT_TRUE (p->isAutomatable()) << p->getName (64);
    }

    // The comparison is ordered: names was filled in index order, so this pins the plug-in's
    // parameter order as well as each name.
    EXPECT_EQ (names, juce::StringArray ({ "Low", "Mid", "High", "Master", "Low-Mid Freq", "Mid-High Freq" }));
    EXPECT_EQ (parameters.getFirst()->getLabel(), "dB");
    EXPECT_EQ (parameters.getLast()->getLabel(), "Hz");

    // A value written through the parameter is the plug-in's: read back, and shown in its text.
    auto* master = parameters[names.indexOf ("Master")];
    ASSERT_NE (master, nullptr);

    // The text at 0 is kept so the text at 1 can be shown to differ; getValue is compared exactly,
    // so the plug-in must hand back 1.0 unchanged.
    master->setValue (0.0f);
    const auto lowest = master->getCurrentValueAsText();
    master->setValue (1.0f);
    EXPECT_EQ (master->getValue(), 1.0f);
    EXPECT_NE (master->getCurrentValueAsText(), lowest);
}
