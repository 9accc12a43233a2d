// The bypass parameter: its fixed answers, its texts, and what it sends.

#include "InstanceTestSupport.h"

#include <limits>

using namespace hosttest;
using namespace instancetest;

namespace
{
    // Casts the instance's bypass parameter to its concrete type; a null result is reported as a
    // test failure.
    VSTPluginInstance::VST2BypassParameter& bypassOf (VSTPluginInstance& instance)
    {
        auto* parameter = dynamic_cast<VSTPluginInstance::VST2BypassParameter*> (instance.getBypassParameter());
        EXPECT_NE (parameter, nullptr);
        return *parameter;
    }
}

// Each test starts from an instance made from the default engine file.
class Bypass : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        created = create (engineFile());
        ASSERT_NE (created.instance, nullptr);
    }

    void TearDown() override
    {
        // The instance is destroyed before the base teardown runs.
        created.instance.reset();
        HostTest::TearDown();
    }

    Creation created;
};

TEST_F (Bypass, IsASeparateSwitchWithFixedAnswers)
{
    auto& bypass = bypassOf (*created.instance);

    // The bypass is kept apart from the instance's regular parameter list.
    EXPECT_FALSE (created.instance->getParameters().contains (&bypass));
    EXPECT_EQ (bypass.getName (2), "Bypass");
    EXPECT_EQ (bypass.getLabel(), "");
    EXPECT_EQ (bypass.getParameterID(), "");
    EXPECT_EQ (bypass.getDefaultValue(), 0.0f);
    EXPECT_EQ (bypass.getNumSteps(), 2);
    EXPECT_TRUE (bypass.isDiscrete());
    EXPECT_TRUE (bypass.isBoolean());
    EXPECT_TRUE (bypass.isAutomatable());
    EXPECT_EQ (bypass.getAllValueStrings(), juce::StringArray ("Off", "On"));

    // Any non-zero value reads as On, including 0.01 and NaN, because NaN compares unequal to
    // zero. A length limit of 1 does not shorten the word.
    EXPECT_EQ (bypass.getText (0.0f, 1024), "Off");
    EXPECT_EQ (bypass.getText (0.01f, 1024), "On");
    EXPECT_EQ (bypass.getText (std::numeric_limits<float>::quiet_NaN(), 1), "On");
}

TEST_F (Bypass, TextsAreReadAsWordsOrAsAnInteger)
{
    auto& bypass = bypassOf (*created.instance);

    // Words match without regard to case. Anything else is parsed as a leading integer, so "0.9"
    // reads as 0 and "abc" reads as no number at all.
    const struct { const char* text; float expected; } cases[] = {
        { "ON", 1.0f }, { "True", 1.0f }, { "yes", 1.0f }, { "2", 1.0f },
        { "Off", 0.0f }, { "NO", 0.0f }, { "false", 0.0f }, { "0", 0.0f },
        { "abc", 0.0f }, { "", 0.0f }, { "0.9", 0.0f },
        { " -1x", 1.0f },                   // leading white space skipped, -1 is non-zero
        { " yes", 0.0f },                   // the blank keeps it from matching a word
        { "+0007", 1.0f },
        { "4294967296", 1.0f },             // non-zero however large
        { "-0", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bypass.getValueForText (c.text), c.expected) << '"' << c.text << '"';
}

TEST_F (Bypass, SwitchingSendsTheStateOnlyToAnEffectThatAnsweredBypass)
{
    for (const bool supported : { true, false })
    {
        // Destroyed before the settings change, so that the next create picks up the new
        // canDoBypass.
        created.instance.reset();
        const ConfiguredEngine configured ([supported] (engine::EngineSettings& s) { s.canDoBypass = supported; });
        created = create (engineFile());
        ASSERT_NE (created.instance, nullptr);

        // Without support the instance hands out no bypass parameter; one made for it behaves as its own.
        VSTPluginInstance::VST2BypassParameter unsupported (*created.instance);
        auto* bypass = supported ? created.instance->getBypassParameter() : &unsupported;
        ASSERT_NE (bypass, nullptr);
        EXPECT_EQ (created.instance->getBypassParameter() != nullptr, supported);
        // Cleared so that only the setValue calls below are counted.
        probe().clear();

        const float values[] = { 0.3f, 0.0f, std::numeric_limits<float>::quiet_NaN() };
        std::vector<int64_t> sent;

        for (const auto v : values)
        {
            bypass->setValue (v);
            // Stored values are normalised to 0 or 1: both 0.3 and NaN become 1.
            EXPECT_EQ (bypass->getValue(), v == 0.0f ? 0.0f : 1.0f) << supported << " " << v;
        }

        for (const auto& call : probe().dispatches (vst2::effSetBypass))
            sent.push_back (call.value);

        // With support, the three values send effSetBypass as 1, 0, 1 in order. Without support,
        // nothing is sent, although the parameter still stores its values.
        const auto expected = supported ? std::vector<int64_t> { 1, 0, 1 } : std::vector<int64_t>();
        EXPECT_EQ (sent, expected);
        // NaN was set last, so the switch ends on On.
        EXPECT_EQ (bypass->getCurrentValueAsText(), "On");
    }
}
