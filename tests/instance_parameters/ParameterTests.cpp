// The parameters of an instance: built from the effect and its parameter
// description, read and written in the effect, named, labelled and turned
// into texts, and told of changes the effect makes itself.

#include "InstanceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <stdexcept>

using namespace hosttest;
using namespace instancetest;
using engine::EngineEventKind;

namespace
{
    // Step count expected of a continuous parameter; it is the value JUCE reports as its default
    // number of steps.
    constexpr int continuous = 0x7fffffff;

    // Parameters 0..8 of the engine described in every way that matters; 9 is not described.
    const char* const description = R"(<?xml version="1.0" encoding="UTF-8"?>
<VSTParametersStructure>
  <ValueType name="Level">
    <Entry name=""/>
    <Entry name="Low"/>
    <Entry name=" "/>
  </ValueType>
  <ValueType name="Mode">
    <Entry name="Soft" value="[0, 0.5["/>
    <Entry name="Hard" value="[0.5, 1]"/>
  </ValueType>
  <Param id="0" name="Output Volume" shortName="Volume, Vol, V" label="dB" defaultValue="0.25"/>
  <Param id="1" name="Stereo Link" type="switch" numberOfStates="3"/>
  <Param id="2" name="" shortName="Drv"/>
  <Param id="3" name="Meter" type="switch"/>
  <Param id="4" name="Level" type="Level" numberOfStates="3" label="lvl"/>
  <Param id="5" name="Steps" type="Unknown" numberOfStates="5"/>
  <Group name="Limiter">
    <Param id="6" name="Mode" type="Mode" numberOfStates="2"/>
    <Group name="Inner"><Param id="7" name="Grouped Seven"/></Group>
    <Param id="0" name="Shadowed"/>
  </Group>
  <Param id="7" name="Late Seven"/>
  <Param id="8" name="One State" numberOfStates="1"/>
</VSTParametersStructure>
)";

    /** Records what one parameter tells its listeners. */
    struct ParameterListener : public juce::AudioProcessorParameter::Listener
    {
        // Each notification becomes a line of text, so the whole sequence can be compared with one
        // StringArray.
        void parameterValueChanged (int index, float value) override            { calls.add ("value " + juce::String (index) + " " + juce::String (value)); }
        void parameterGestureChanged (int index, bool starting) override         { calls.add ((starting ? "begin " : "end ") + juce::String (index)); }

        juce::StringArray calls;
    };
}

/** One instance with a parameter fixture; the parameters by index. */
class Parameters : public HostTest
{
protected:
    void createInstance (const juce::File& file, int32_t numParams)
    {
        // numParams applies only during create; the configuration resets when configured goes out
        // of scope, after the instance exists.
        const ConfiguredEngine configured ([numParams] (engine::EngineSettings& s) { s.numParams = numParams; });
        created = create (file);
        ASSERT_NE (created.instance, nullptr);
        instance = created.instance.get();
        effect = effectOf (*instance);
    }

    void TearDown() override
    {
        // Releases the instance before HostTest::TearDown runs, not later when the fixture is
        // destroyed.
        created.instance.reset();
        HostTest::TearDown();
    }

    VSTPluginInstance::VSTParameter& parameter (int index)
    {
        // Index must be inside getParameters; the cast gives null for any parameter of another
        // type, and the expectation reports the index.
        auto* p = dynamic_cast<VSTPluginInstance::VSTParameter*> (instance->getParameters()[index]);
        EXPECT_NE (p, nullptr) << index;
        return *p;
    }

    // Owns the instance; instance and effect below are plain pointers into it, valid until it is
    // reset.
    Creation created;
    VSTPluginInstance* instance = nullptr;
    vst2::AEffect* effect = nullptr;
};

/** The engine with the description above beside it, ten parameters. */
class DescribedParameters : public Parameters
{
protected:
    void SetUp() override
    {
        Parameters::SetUp();
        // Ten parameters: 0 to 8 are described, 9 is not.
        createInstance (copy.file, 10);
    }

    // A member, so it exists before SetUp loads it: the copy with the description written beside
    // it under the .vstxml extension. Removed when the fixture is destroyed.
    const EngineCopy copy { libraryName ("Shimmer"), description };
};

/** The engine without a description, thirteen parameters. */
class EffectParameters : public Parameters
{
protected:
    void SetUp() override
    {
        Parameters::SetUp();
        // Thirteen parameters with the engine's own names and no description.
        createInstance (engineFile(), 13);
    }
};

//==============================================================================
TEST_F (DescribedParameters, TakeTheirPropertiesFromTheDescriptionWhereItDescribesThem)
{
    struct Expected
    {
        const char* name;
        const char* label;
        float defaultValue;
        int numSteps;
        bool discrete, boolean, automatable;
        juce::StringArray valueStrings;
    };

    // A label comes from the description where it gives one, otherwise from the effect.
    // Automatable follows the effect's answer, not the description.
    const Expected expected[] = {
        { "Output Volume", "dB",  0.25f, continuous, false, false, true,  {} },
        { "Stereo Link",   "",    0.0f,  3,          true,  true,  true,  { "Off", "On" } },   // switch with three states
        { "Drive",         "%",   0.0f,  continuous, false, false, true,  {} },                // empty name: the effect's
        { "Meter",         "dB",  0.0f,  2,          true,  true,  false, {} },                // switch: two steps, no strings
        { "Level",         "lvl", 0.0f,  3,          true,  false, true,  { "Low" } },         // blank entry names left out
        { "Steps",         "ms",  0.0f,  5,          true,  false, true,  {} },                // unknown type: steps only
        { "Mode",          "",    0.0f,  2,          true,  false, false, { "Soft", "Hard" } },
        { "Grouped Seven", "ms",  0.0f,  continuous, false, false, true,  {} },                // the first match wins
        { "One State",     "",    0.0f,  continuous, false, false, true,  {} },                // one state is no step count
        { "Aux 2",         "",    0.0f,  continuous, false, false, true,  {} },                // not described
    };

    ASSERT_EQ (instance->getParameters().size(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto& e = expected[i];
        auto& p = parameter (i);
        SCOPED_TRACE (i);

        EXPECT_EQ (p.getParameterIndex(), i);
        // 1024 is long enough that no short name is chosen.
        EXPECT_EQ (p.getName (1024), e.name);
        EXPECT_EQ (p.getLabel(), e.label);
        EXPECT_EQ (p.getDefaultValue(), e.defaultValue);
        EXPECT_EQ (p.getNumSteps(), e.numSteps);
        EXPECT_EQ (p.isDiscrete(), e.discrete);
        EXPECT_EQ (p.isBoolean(), e.boolean);
        EXPECT_EQ (p.isAutomatable(), e.automatable);
        EXPECT_EQ (p.getAllValueStrings(), e.valueStrings);
        // Parameter IDs are the decimal index.
        EXPECT_EQ (p.getParameterID(), juce::String (i));
    }

    // The description's groups do not become parameter groups.
    EXPECT_TRUE (instance->getParameterTree().getSubgroups (true).isEmpty());

    // Automation is asked of the effect for every parameter, described or not.
    const auto asked = probe().dispatches (vst2::effCanBeAutomated, effect);
    // One query per parameter, in index order.
    ASSERT_EQ (asked.size(), std::size (expected));

    for (int i = 0; i < (int) asked.size(); ++i)
        EXPECT_EQ (asked[(size_t) i].index, i);
}

TEST_F (DescribedParameters, NamesAreShortenedToTheShortestShortNameThatFits)
{
    // Volume's short names are "Volume, Vol, V". At limit 13 the full name fits. At 12 it does
    // not, and the shortest, "V", is chosen over "Volume", which also fits. At 0 nothing fits, so
    // the longest is returned.
    const struct { int index, limit; const char* expected; } cases[] = {
        { 0, 20, "Output Volume" },
        { 0, 13, "Output Volume" },
        { 0, 12, "V" },
        { 0, 3,  "V" },
        { 0, 1,  "V" },
        { 0, 0,  "Volume" },        // none fits: the longest
        { 2, 1,  "Drive" },         // the effect's name is never shortened
        { 9, 2,  "Aux 2" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameter (c.index).getName (c.limit), c.expected) << c.index << " limit " << c.limit;
}

TEST_F (DescribedParameters, ValueTypesTurnValuesIntoTextsAndBack)
{
    // Level's entries carry no ranges, so 0.1, 0.5 and 1.0 land on its first, second and third
    // entry; the three-state switch has only Off and On.
    const struct { int index; float value; const char* expected; } texts[] = {
        { 1, 0.2f, "Off" }, { 1, 0.5f, "On" }, { 1, 1.0f, "On" },
        { 3, 0.2f, "Off" }, { 3, 0.5f, "On" },
        { 4, 0.1f, "" },            // the first entry's empty name still names its range
        { 4, 0.5f, "Low" },
        { 4, 1.0f, " " },
        { 6, 0.25f, "Soft" },
        { 6, 1.5f, "1.5" },         // in no entry: the plain number
        { 0, 0.5f, "0.5" },         // no value type: the plain number
    };

    for (const auto& c : texts)
        EXPECT_EQ (parameter (c.index).getText (c.value, 1024), c.expected) << c.index << " " << c.value;

    // A named entry gives the middle of its range: Off [0, 0.5[ gives 0.25, Hard [0.5, 1] gives
    // 0.75, and Low, the middle third, gives 0.5. "hard" matches no name and reads as a number,
    // giving 0.
    const struct { int index; const char* text; float expected; } values[] = {
        { 1, "On", 0.75f }, { 1, "Off", 0.25f },
        { 4, "Low", 0.5f },
        { 6, "Hard", 0.75f },
        { 6, "hard", 0.0f },        // names match case-sensitively; otherwise the text is read as a number
        { 6, "0.3", 0.3f },
    };

    for (const auto& c : values)
        EXPECT_FLOAT_EQ (parameter (c.index).getValueForText (c.text), c.expected) << c.index << " " << c.text;
}

TEST_F (DescribedParameters, CurrentTextComesFromTheValueTypeOrFromTheEffect)
{
    const struct { int index; float value; const char* expected; } cases[] = {
        { 1, 0.2f,  "Off" },
        { 1, 0.75f, "On" },
        { 4, 0.1f,  "" },
        { 6, 0.7f,  "Hard" },
        { 6, 1.5f,  "1.5" },        // in no entry: the plain number
        { 0, 0.75f, "+12.0" },      // no value type: the effect's display (gain in dB)
        { 5, 0.25f, "251" },        // a type naming no value type: the effect's display (release in ms)
    };

    for (const auto& c : cases)
    {
        // The value is written first, so the current text reflects it.
        parameter (c.index).setValue (c.value);
        EXPECT_EQ (parameter (c.index).getCurrentValueAsText(), c.expected) << c.index << " " << c.value;
    }
}

//==============================================================================
TEST_F (EffectParameters, WithoutADescriptionEverythingComesFromTheEffect)
{
    // Names come from the effect and are never shortened. Parameter 6 has an empty name, and 8 to
    // 12 are named Aux 1 to Aux 5.
    const char* const names[] = { "Gain", "-link", "Drive", "~meter", "Ceiling", "Release", "",
                                  "Limiter Lookahead Time (ms)", "Aux 1", "Aux 2", "Aux 3", "Aux 4", "Aux 5" };
    const char* const labels[] = { "dB", "", "%", "dB", "dB", "ms", "", "ms", "", "", "", "", "" };

    ASSERT_EQ (instance->getParameters().size(), 13);

    for (int i = 0; i < 13; ++i)
    {
        auto& p = parameter (i);
        SCOPED_TRACE (i);

        EXPECT_EQ (p.getName (4), names[i]);        // whole, whatever the limit
        EXPECT_EQ (p.getLabel(), labels[i]);
        // Only the meter and the internal parameter are not automatable.
        EXPECT_EQ (p.isAutomatable(), i != engine::kParamMeter && i != engine::kParamInternal);
        EXPECT_EQ (p.getDefaultValue(), 0.0f);
        EXPECT_EQ (p.getNumSteps(), continuous);
        EXPECT_FALSE (p.isDiscrete());
        EXPECT_FALSE (p.isBoolean());
        EXPECT_TRUE (p.getAllValueStrings().isEmpty());
    }

    EXPECT_EQ (parameter (12).getParameterID(), "12");

    // The current text asks the effect ("-12.0" at 0.25), while getText with an explicit value
    // only formats the number, "0.25".
    parameter (engine::kParamGain).setValue (0.25f);
    EXPECT_EQ (parameter (engine::kParamGain).getCurrentValueAsText(), "-12.0");
    EXPECT_EQ (parameter (engine::kParamGain).getText (0.25f, 1024), "0.25");
}

TEST_F (EffectParameters, EffectTextsAreReadFromAZeroedBufferAndTrimmed)
{
    // Restores the engine's dispatcher when the test ends.
    DispatcherOverride dispatcher (effect);
    std::vector<std::pair<int32_t, int32_t>> asked;

    const auto answerWith = [&] (int32_t opcode, const char* text)
    {
        dispatcher.answer (opcode, [&asked, opcode, text] (int32_t index, vst2::IntPtr, void* ptr)
        {
            asked.emplace_back (opcode, index);
            const auto* bytes = static_cast<const uint8_t*> (ptr);
            // At least 256 bytes, all cleared before each call.
            EXPECT_TRUE (std::all_of (bytes, bytes + 256, [] (uint8_t b) { return b == 0; }));
            writeText (ptr, text, 256);
            // Answers 0, yet the text is still used.
            return 0;
        });
    };

    answerWith (vst2::effGetParamName, "\n Gain  ");
    answerWith (vst2::effGetParamLabel, " dB\t");
    answerWith (vst2::effGetParamDisplay, "  -3.5 ");

    // Blanks, tabs and newlines are trimmed at both ends.
    EXPECT_EQ (parameter (4).getName (100), "Gain");
    EXPECT_EQ (parameter (4).getLabel(), "dB");
    EXPECT_EQ (parameter (4).getCurrentValueAsText(), "-3.5");

    const std::vector<std::pair<int32_t, int32_t>> expected { { vst2::effGetParamName, 4 },
                                                              { vst2::effGetParamLabel, 4 },
                                                              { vst2::effGetParamDisplay, 4 } };
    // Each text is read once, in call order, for index 4.
    EXPECT_EQ (asked, expected);
}

//==============================================================================
TEST_F (EffectParameters, ValuesLiveInTheEffectAndAreWrittenOnlyWhenTheyChange)
{
    auto& drive = parameter (engine::kParamDrive);
    // Only parameter writes to this effect are counted.
    const auto writes = [this] { return probe().events (EngineEventKind::setParameter, effect); };

    drive.setValue (0.5f);
    ASSERT_EQ (writes().size(), 1u);
    EXPECT_EQ (writes()[0].index, engine::kParamDrive);
    EXPECT_EQ (writes()[0].opt, 0.5f);
    EXPECT_EQ (drive.getValue(), 0.5f);

    // Writing the value already held reaches the effect no second time.
    drive.setValue (0.5f);
    EXPECT_EQ (writes().size(), 1u);

    // A NaN never equals anything, also not itself.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    drive.setValue (nan);
    drive.setValue (nan);
    // Both NaN writes go through, because a NaN compares unequal to the held value: three writes
    // in all.
    EXPECT_EQ (writes().size(), 3u);
    EXPECT_TRUE (std::isnan (drive.getValue()));
}

TEST_F (EffectParameters, ChangesMadeByTheEffectReachTheParameterListenersWithoutAWriteBack)
{
    ParameterListener listener;
    auto& drive = parameter (engine::kParamDrive);
    drive.addListener (&listener);

    engine::EngineAction action;
    action.kind = engine::ActionKind::editParameter;
    action.index = engine::kParamDrive;
    action.opt = 0.75f;
    // The effect changes Drive itself, not through the instance.
    probe().perform (effect, action);

    drive.removeListener (&listener);

    // A gesture begin, the value, then the gesture end, in that order.
    EXPECT_EQ (listener.calls, juce::StringArray ("begin 2", "value 2 0.75", "end 2"));
    // The instance does not write the effect's change back into it.
    EXPECT_TRUE (probe().events (EngineEventKind::setParameter, effect).empty());
    EXPECT_EQ (drive.getValue(), 0.75f);
}

namespace
{
    float throwingGet (vst2::AEffect*, int32_t)          { throw std::runtime_error ("getParameter"); }
    void throwingSet (vst2::AEffect*, int32_t, float)    { throw std::runtime_error ("setParameter"); }

    /** Puts parameter functions into the effect record while it lives. */
    struct ParameterFunctions
    {
        // Swaps the record's functions; the destructor puts the engine's back, so later cases and
        // teardown use them.
        ParameterFunctions (vst2::AEffect* e, vst2::GetParameterProc get, vst2::SetParameterProc set)
            : effect (e), originalGet (e->getParameter), originalSet (e->setParameter)
        {
            effect->getParameter = get;
            effect->setParameter = set;
        }

        ~ParameterFunctions()
        {
            effect->getParameter = originalGet;
            effect->setParameter = originalSet;
        }

        vst2::AEffect* const effect;
        const vst2::GetParameterProc originalGet;
        const vst2::SetParameterProc originalSet;
    };
}

TEST_F (EffectParameters, AnEffectThatThrowsOrHasNoParameterFunctionsReadsAsZero)
{
    auto& drive = parameter (engine::kParamDrive);
    // Drive holds 0.5 before the faulty functions go in; the cleared probe leaves only writes
    // during the loop to count.
    drive.setValue (0.5f);
    probe().clear();

    // effect->getParameter and effect->setParameter here are still the engine's own functions,
    // captured before any swap.
    const struct { const char* name; vst2::GetParameterProc get; vst2::SetParameterProc set; float expected; } cases[] = {
        { "throwing get",  throwingGet, effect->setParameter, 0.0f },
        { "throwing set",  effect->getParameter, throwingSet, 0.5f },
        { "no functions",  nullptr, nullptr, 0.0f },
    };

    for (const auto& c : cases)
    {
        const ParameterFunctions functions (effect, c.get, c.set);
        EXPECT_EQ (drive.getValue(), c.expected) << c.name;

        drive.setValue (0.25f);
        // The effect's display still shows 50 for the 0.5 it holds, so the 0.25 never reached it.
        EXPECT_EQ (drive.getCurrentValueAsText(), "50") << c.name;   // the effect still answers
    }

    EXPECT_TRUE (probe().events (EngineEventKind::setParameter, effect).empty());
    // With the engine's functions back, the value is still the 0.5 set before the loop.
    EXPECT_EQ (drive.getValue(), 0.5f);

    // The lock was released each time: another thread gets through.
    std::async (std::launch::async, [&] { drive.setValue (0.25f); }).get();
    EXPECT_EQ (drive.getValue(), 0.25f);
}

//==============================================================================
TEST_F (EffectParameters, RefreshingRebuildsTheParametersInIndexOrder)
{
    // The old parameters are compared by address only.
    const auto before = instance->getParameters();
    probe().clear();

    instance->refreshParameterList();

    const auto after = instance->getParameters();
    ASSERT_EQ (after.size(), before.size());

    for (int i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ (after[i]->getParameterIndex(), i);
        // Every parameter after the refresh is a new object.
        EXPECT_FALSE (before.contains (after[i]));
    }

    // Automation is asked again, once per parameter.
    EXPECT_EQ (probe().dispatches (vst2::effCanBeAutomated, effect).size(), (size_t) after.size());
    EXPECT_EQ (parameter (engine::kParamCeiling).getName (100), "Ceiling");
}

TEST_F (Parameters, AnEffectWithoutParametersHasAnEmptyTreeButABypass)
{
    // Zero and a negative count both give no parameters.
    for (const int32_t count : { 0, -3 })
    {
        createInstance (engineFile(), count);
        EXPECT_TRUE (instance->getParameters().isEmpty()) << count;
        EXPECT_NE (instance->getBypassParameter(), nullptr) << count;
        // Releases this instance before the next createInstance.
        created.instance.reset();
    }
}
