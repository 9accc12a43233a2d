// Parameters: values through taper and display, names, steps, and the road of every
// change through the host's automation delegate.

#include "AAXTestHost.h"

#include <AAX_Errors.h>

#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>
#include <AAX_CParameter.h>
#include <AAX_CParameterManager.h>
#include <AAX_VAutomationDelegate.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace aaxhost;
using Texts = std::vector<std::string>;
using Parameter = AAX_CParameter<float>;

namespace
{
    // Every parameter is named Frequency and uses a linear taper from minimum to maximum and a
    // number display with three decimals, as the text "0.500" later shows.
    std::unique_ptr<Parameter> makeParameter (const char* id, float defaultValue = 0.5f, float minimum = 0.0f, float maximum = 1.0f)
    {
        return std::make_unique<Parameter> (id, AAX_CString ("Frequency"), defaultValue,
                                            AAX_CLinearTaperDelegate<float, 0> (minimum, maximum),
                                            AAX_CNumberDisplayDelegate<float, 3>(), true);
    }

    // Starts at -1, so a refused read shows up both as a failed expectation and as an odd value.
    float valueOf (const AAX_IParameter& parameter)
    {
        float value = -1.0f;
        EXPECT_TRUE (parameter.ValueAsFloat (&value));
        return value;
    }

    /** A host offering its automation delegate, with the library's wrapper of it. */
    struct AutomatingHost : ::testing::Test
    {
        // The root offers the automation delegate before the wrapper is built from the host's
        // unknown; the calls from this setup are then cleared, so each test sees only its own.
        AutomatingHost()
        {
            host.root().offer (ids::automationDelegate, Table::AutomationDelegate, "automation");
            delegate = std::make_unique<AAX_VAutomationDelegate> (aaxtest::unknownOf (host));
            host.clearCalls();
        }

        Host host;
        std::unique_ptr<AAX_VAutomationDelegate> delegate;
    };
}

// 31 characters pass unchanged with no host call; a 32-character id loses its last character, and
// the host's assert service gets one report of the failed length check.
TEST (Parameter, IdentifierKeepsAtMost31Characters)
{
    aaxtest::ServicesHost services;
    const std::string id31 (31, 'a'), id32 = std::string (31, 'b') + "c";

    EXPECT_EQ (std::string (makeParameter (id31.c_str())->Identifier()), id31);
    EXPECT_TRUE (services.host.calls.empty());

    EXPECT_EQ (std::string (makeParameter (id32.c_str())->Identifier()), std::string (31, 'b'));
    EXPECT_EQ (services.host.callTexts ("services3.v3.6"), (Texts {
        "services3.v3.6(\"aax_cparameter\", 194, \"len < eParemeterDefaultMaxIdentifierSize\", 1)" }));
}

// A default of 1.7, above the taper's range of 0 to 1, is clamped to 1.0.
TEST (Parameter, ANewParameterHoldsItsDefaultThroughTheTaper)
{
    auto parameter = makeParameter ("gain", 1.7f);

    EXPECT_EQ (valueOf (*parameter), 1.0f);
    EXPECT_EQ (parameter->GetNumberOfSteps(), 128u);
    EXPECT_EQ (parameter->GetType(), 1);
    EXPECT_EQ (parameter->Orientation(), 0);
    EXPECT_TRUE (parameter->Automatable());

    // Only float and text serve; the other types answer false and write nothing.
    bool b = true;
    int32_t i = 7;
    double d = 7.0;
    EXPECT_FALSE (parameter->ValueAsBool (&b));
    EXPECT_FALSE (parameter->ValueAsInt32 (&i));
    EXPECT_FALSE (parameter->ValueAsDouble (&d));
    EXPECT_FALSE (parameter->NormalizedFromDouble (0.5, &d));
    EXPECT_FALSE (parameter->BoolFromNormalized (0.5, &b));
    EXPECT_FALSE (parameter->SetValueWithBool (false));
    EXPECT_FALSE (parameter->SetValueWithInt32 (0));
    EXPECT_FALSE (parameter->SetValueWithDouble (0.0));
    EXPECT_TRUE (b);
    EXPECT_EQ (i, 7);
    EXPECT_EQ (d, 7.0);
    EXPECT_EQ (valueOf (*parameter), 1.0f);

    // The clone goes into a unique_ptr and keeps both the value and the identifier that the
    // parameter had when it was cloned.
    std::unique_ptr<AAX_IParameterValue> value (parameter->CloneValue());
    float cloned = 0.0f;
    EXPECT_TRUE (value->GetValueAsFloat (&cloned));
    EXPECT_EQ (cloned, 1.0f);
    EXPECT_STREQ (value->Identifier(), "gain");
}

// SetValueWithFloat leaves the value at 0.5 and only sends the host three calls carrying 0.3;
// UpdateNormalizedValue applies 0.3 with one report and a repeat sends none; Touch, Release and
// destruction each send one call.
TEST_F (AutomatingHost, PluginChangesAreRequestsUntilTheHostConfirms)
{
    auto parameter = makeParameter ("gain", 0.5f);
    parameter->SetAutomationDelegate (delegate.get());

    parameter->SetValueWithFloat (0.3f);
    EXPECT_EQ (valueOf (*parameter), 0.5f);

    // The host's confirmation: only now does the value change.
    parameter->UpdateNormalizedValue (0.3);
    EXPECT_EQ (valueOf (*parameter), 0.3f);
    parameter->UpdateNormalizedValue (0.3);         // unchanged: not reported again

    parameter->Touch();
    parameter->Release();
    parameter.reset();

    EXPECT_EQ (host.callTexts(), (Texts {
        "host.automation.3(\"gain\")",
        "host.automation.7(\"gain\")", "host.automation.5(\"gain\", 0.3)", "host.automation.8(\"gain\")",
        "host.automation.6(\"gain\", 0.3)",
        "host.automation.7(\"gain\")", "host.automation.8(\"gain\")",
        "host.automation.4(\"gain\")" }));
}

TEST_F (AutomatingHost, ANewDisplayMakesTheHostRefreshAndATaperKeepsPositionOrValue)
{
    auto parameter = makeParameter ("gain", 0.5f);

    // With false, the normalized position 0.5 is kept, so on the 0 to 10 taper the value becomes
    // 5.
    parameter->SetTaperDelegate (AAX_CLinearTaperDelegate<float, 0> (0.0f, 10.0f), false);
    EXPECT_EQ (parameter->NormalizedValue(), 0.5);
    EXPECT_EQ (valueOf (*parameter), 5.0f);

    // With true, the value 5 is kept instead, so on the 0 to 100 taper the normalized position
    // becomes 5 / 100 = 0.05.
    parameter->SetTaperDelegate (AAX_CLinearTaperDelegate<float, 0> (0.0f, 100.0f), true);
    EXPECT_EQ (valueOf (*parameter), 5.0f);
    EXPECT_EQ (parameter->NormalizedValue(), 0.05);

    parameter->SetAutomationDelegate (delegate.get());
    host.clearCalls();
    // Replacing the display sends the host one call carrying the current normalized value, 0.05.
    parameter->SetDisplayDelegate (AAX_CNumberDisplayDelegate<float, 3>());
    EXPECT_EQ (host.callTexts(), (Texts { "host.automation.6(\"gain\", 0.05)" }));
}

TEST (Parameter, StepsOf128AndOf1)
{
    auto parameter = makeParameter ("steps");

    // Steps run from 0 to 127 as normalized times 127, rounded to nearest: 0.5 gives 63.5, which
    // rounds to 64, and 0.996 gives 126.49, which rounds to 126; inputs outside 0 to 1 clamp to 0
    // or 127.
    const struct { double normalized; int32_t step; } toStep[] = { { 0.5, 64 }, { 0.25, 32 }, { 0.996, 126 }, { 1.0, 127 }, { -0.5, 0 }, { 9.0, 127 } };

    for (const auto& c : toStep)
        EXPECT_EQ (parameter->StepValueFromNormalizedValue (c.normalized), c.step) << c.normalized;

    EXPECT_EQ (parameter->NormalizedValueFromStep (64), 64.0 / 127.0);
    EXPECT_EQ (parameter->NormalizedValueFromStep (-1), 1.0);

    parameter->SetStepValue (32);
    EXPECT_EQ (parameter->StepValue(), 32);

    // With one step, every value maps to step 0, and SetStepValue(100) leaves the value as it was.
    parameter->SetNumberOfSteps (1);
    EXPECT_EQ (parameter->StepValue(), 0);
    EXPECT_EQ (parameter->NormalizedValueFromStep (64), 0.0);
    const float before = valueOf (*parameter);
    parameter->SetStepValue (100);
    EXPECT_EQ (valueOf (*parameter), before);

    // Zero steps are raised to 1, and the host's assert service records the failed check.
    aaxtest::ServicesHost services;
    parameter->SetNumberOfSteps (0);
    EXPECT_EQ (parameter->GetNumberOfSteps(), 1u);
    EXPECT_EQ (services.host.callTexts ("services3.v3.6"), (Texts { "services3.v3.6(\"aax_cparameter\", 834, \"0 < numSteps\", 1)" }));
}

TEST (Parameter, ShortenedNames)
{
    auto parameter = makeParameter ("freq");
    parameter->AddShortenedName ("Freq");
    parameter->AddShortenedName ("Fq");

    // The longest added name that fits the length is returned; a length below every short name
    // gets the shortest, and 9 or more, or -1, gives the full name.
    const struct { int32_t length; const char* name; } cases[] = {
        { 5, "Freq" }, { 4, "Freq" }, { 3, "Fq" }, { 1, "Fq" }, { 9, "Frequency" }, { 40, "Frequency" }, { -1, "Frequency" } };

    for (const auto& c : cases)
        EXPECT_STREQ (parameter->ShortenedName (c.length).Get(), c.name) << c.length;

    // Frq. has four characters like Freq; between names of equal length, the one added later is
    // returned.
    parameter->AddShortenedName ("Frq.");
    EXPECT_STREQ (parameter->ShortenedName (4).Get(), "Frq.");

    // After clearing, any length returns the full name.
    parameter->ClearShortenedNames();
    EXPECT_STREQ (parameter->ShortenedName (2).Get(), "Frequency");
}

TEST (Parameter, TextsOfValues)
{
    auto parameter = makeParameter ("text", 0.5f);

    AAX_CString text;
    EXPECT_TRUE (parameter->ValueStringOfLength (2, &text));
    EXPECT_STREQ (text.Get(), "0.500");                              // the limit is not applied here
    // Unlike ValueStringOfLength, this call applies the limit: 0.5 at length 2 becomes "0".
    EXPECT_TRUE (parameter->StringFromNormalizedOfLength (0.5, 2, &text));
    EXPECT_STREQ (text.Get(), "0");
    // NaN is refused, and the call returns false.
    EXPECT_FALSE (parameter->StringFromNormalized (std::nan (""), &text));

    EXPECT_FALSE (parameter->ValueAsString (nullptr));

    // The host-side string starts as "old", and ValueAsString replaces its text with a single
    // Assign.
    HostString hostText ("old");
    EXPECT_TRUE (parameter->ValueAsString (static_cast<AAX_IString*> (hostText.pointer())));
    EXPECT_EQ (hostText.text, "0.500");
    EXPECT_EQ (hostText.operations, (Texts { "Assign" }));

    double normalized = -1.0;
    // Text that does not parse fails and leaves normalized untouched; "2.5" parses but clamps to
    // 1.0, the top of the 0 to 1 range.
    EXPECT_FALSE (parameter->NormalizedFromString (AAX_CString ("loud"), &normalized));
    EXPECT_EQ (normalized, -1.0);
    EXPECT_TRUE (parameter->NormalizedFromString (AAX_CString ("2.5"), &normalized));
    EXPECT_EQ (normalized, 1.0);

    EXPECT_FALSE (parameter->SetValueFromString (AAX_CString ("loud")));
    EXPECT_EQ (valueOf (*parameter), 0.5f);
    EXPECT_TRUE (parameter->SetValueWithString (AAX_CString ("0.25")));
    EXPECT_EQ (valueOf (*parameter), 0.25f);

    // A normalized default above 1 is clamped to 1.
    parameter->SetNormalizedDefaultValue (3.0);
    EXPECT_EQ (parameter->GetNormalizedDefaultValue(), 1.0);
}

// Parameters keep their order of insertion, so a is at index 1; each accepted parameter is
// registered with the host on arrival and unregistered on removal, in that same order.
TEST_F (AutomatingHost, ManagerOwnsParametersInOrderAndRefusesATakenIdentifier)
{
    AAX_CParameterManager manager;
    manager.Initialize (delegate.get());

    manager.AddParameter (makeParameter ("b").release());
    manager.AddParameter (makeParameter ("a").release());
    auto duplicate = makeParameter ("b");
    // The managed b is a different object from this one, which stays owned by the unique_ptr.
    manager.AddParameter (duplicate.get());              // refused: the caller keeps it

    EXPECT_EQ (manager.NumParameters(), 2);
    EXPECT_EQ (manager.GetParameterIndex ("a"), 1);
    EXPECT_EQ (manager.GetParameterIndex ("c"), -1);
    EXPECT_EQ (manager.GetParameterIndex (nullptr), -1);
    EXPECT_EQ (manager.GetParameterByID (nullptr), nullptr);
    EXPECT_NE (manager.GetParameterByID ("b"), duplicate.get());

    manager.RemoveAllParameters();
    EXPECT_EQ (manager.NumParameters(), 0);
    EXPECT_EQ (manager.GetParameterByID ("a"), nullptr);

    EXPECT_EQ (host.callTexts(), (Texts {
        "host.automation.3(\"b\")", "host.automation.3(\"a\")",
        "host.automation.4(\"b\")", "host.automation.4(\"a\")" }));
}
