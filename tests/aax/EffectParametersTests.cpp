// The effect-parameters base as the host drives it: its table slot by slot, Initialize,
// parameter operations and the value road through the automation delegate.

#include "EffectTestSupport.h"

#include <AAX_IPageTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace aaxhost;
using aaxtest::EffectHost;
using aaxtest::TestEffect;
using Texts = std::vector<std::string>;

namespace
{
    // The effect writes through the AAX_IString interface of a HostString, and the test reads the
    // result back from its text.
    AAX_IString* asString (HostString& s)   { return static_cast<AAX_IString*> (s.pointer()); }
}

//==============================================================================
TEST (EffectParameters, HostTableSlotBySlot)
{
    // Two parameters, so the count is 2 and the bypass identifier is found at index 1.
    EffectHost fixture (TestEffect::withParameters ({ "gain", "MasterBypassID" }));
    ASSERT_EQ (fixture.initializeResult, AAX_SUCCESS);
    void* t = fixture.table();

    // Each output starts at a value no slot writes, so every write shows.
    int32_t i = -1;
    double d = -1.0;
    uint8_t flag = 9;
    void* found = nullptr;
    HostString text ("old");
    uint8_t field[4] = { 1, 2, 3, 4 };

    const auto slot = [t] (int k, auto... args) { return callSlot<int32_t> (t, k, args...); };

    // Slot 6 counts the parameters; after slot 4 uninitialises at the end, the same slot counts 0.
    EXPECT_EQ (slot (6, &i), 0);                                EXPECT_EQ (i, 2);
    EXPECT_EQ (slot (7, text.pointer()), 0);                    EXPECT_EQ (text.text, "MasterBypassID");
    EXPECT_EQ (slot (8, "gain", &flag), 0);                     EXPECT_EQ (flag, 1);
    EXPECT_EQ (slot (9, "gain", &i), 0);                        EXPECT_EQ (i, 128);
    EXPECT_EQ (slot (10, "gain", text.pointer()), 0);           EXPECT_EQ (text.text, "gain");
    // The length argument cuts the name, here to two characters.
    EXPECT_EQ (slot (11, "gain", text.pointer(), 2), 0);        EXPECT_EQ (text.text, "ga");
    // A parameter from makeFloatParameter defaults to 0.5 on its 0..1 taper. Slot 13 then moves
    // the default to 0.25, which slot 12 reads back.
    EXPECT_EQ (slot (12, "gain", &d), 0);                       EXPECT_EQ (d, 0.5);
    EXPECT_EQ (slot (13, "gain", 0.25), 0);
    EXPECT_EQ (slot (12, "gain", &d), 0);                       EXPECT_EQ (d, 0.25);
    EXPECT_EQ (slot (14, "gain", &i), 0);                       EXPECT_EQ (i, 1);
    EXPECT_EQ (slot (15, "gain", &i), 0);                       EXPECT_EQ (i, 0);
    EXPECT_EQ (slot (16, "gain", &found), 0);                   EXPECT_EQ (found, fixture.effect->parameter ("gain"));
    EXPECT_EQ (slot (17, "MasterBypassID", &i), 0);             EXPECT_EQ (i, 1);
    EXPECT_EQ (slot (18, 0, text.pointer()), 0);                EXPECT_EQ (text.text, "gain");
    // The slot is unimplemented, yet it still writes 0 to its output.
    EXPECT_EQ (slot (19, "gain", 3, &i), AAX_ERROR_UNIMPLEMENTED); EXPECT_EQ (i, 0);

    HostString number ("0.75");
    // Slot 20 parses text into a normalized value. Slot 21 formats a given value within three
    // characters, and slot 22 formats the current value with the three-decimal display.
    EXPECT_EQ (slot (20, "gain", &d, number.pointer()), 0);     EXPECT_EQ (d, 0.75);
    EXPECT_EQ (slot (21, "gain", 0.5, text.pointer(), 3), 0);   EXPECT_EQ (text.text, "0.5");
    EXPECT_EQ (slot (22, "gain", text.pointer(), 2), 0);        EXPECT_EQ (text.text, "0.500");
    // Slot 23 reads the current value, which is still the 0.5 default because nothing has
    // confirmed a change yet.
    EXPECT_EQ (slot (23, "gain", &d), 0);                       EXPECT_EQ (d, 0.5);

    // From here only host.automation traces are compared, each given as its slot number and
    // arguments.
    fixture.host.clearCalls();
    // Slot 24 requests a value as slot 7, then slot 5 with the value, then slot 8 on the delegate.
    // Slot 25 requests a change relative to the stored value, which is still 0.5 because the
    // request was not confirmed, so 0.5 + 0.125 = 0.625 goes out. Slots 26 and 27 send slot 7 and
    // slot 8 alone.
    EXPECT_EQ (slot (24, "gain", 0.75), 0);
    EXPECT_EQ (slot (25, "gain", 0.125), 0);
    EXPECT_EQ (slot (26, "gain"), 0);
    EXPECT_EQ (slot (27, "gain"), 0);
    EXPECT_EQ (fixture.host.callTexts ("host.automation"), (Texts {
        "host.automation.7(\"gain\")", "host.automation.5(\"gain\", 0.75)", "host.automation.8(\"gain\")",
        "host.automation.7(\"gain\")", "host.automation.5(\"gain\", 0.625)", "host.automation.8(\"gain\")",
        "host.automation.7(\"gain\")", "host.automation.8(\"gain\")" }));

    EXPECT_EQ (slot (28), 0);
    // Slot 29 confirms a value and counts a change. Slot 30 confirms a change relative to it, 0.75
    // - 0.5 = 0.25, which slot 23 then reads.
    EXPECT_EQ (slot (29, "gain", 0.75, 0), 0);                  EXPECT_EQ (fixture.effect->changes(), 1);
    EXPECT_EQ (slot (30, "gain", -0.5), 0);                     EXPECT_EQ (fixture.effect->changes(), 2);
    EXPECT_EQ (slot (23, "gain", &d), 0);                       EXPECT_EQ (d, 0.25);
    EXPECT_EQ (slot (31), 0);
    // Only the three given bytes are written: the third becomes 0 and the fourth keeps 4.
    EXPECT_EQ (slot (32, 5, field, 3u), 0);                     EXPECT_EQ (field[2], 0); EXPECT_EQ (field[3], 4);
    EXPECT_EQ (slot (33, &i), 0);                               EXPECT_EQ (i, 1);
    uint32_t id = 0;
    EXPECT_EQ (slot (34, 0, &id), 0);                           EXPECT_EQ (id, AAX_FourCC ("elck"));
    uint32_t size = 0;
    EXPECT_EQ (slot (35, AAX_FourCC ("elck"), &size), 0);       EXPECT_EQ (size, 4u + 8u + 8u);
    EXPECT_EQ (slot (39, &i), 0);                               EXPECT_EQ (i, 2);
    EXPECT_EQ (slot (40), 0);
    EXPECT_EQ (slot (41, 0u, nullptr, 0u, nullptr), AAX_ERROR_UNIMPLEMENTED);
    // The 5 shows whether slot 42 writes its output; it does, with 0.
    i = 5;
    EXPECT_EQ (slot (42, 0u, 0u, 0u, &i), 0);                   EXPECT_EQ (i, 0);
    EXPECT_EQ (slot (43), 0);
    EXPECT_EQ (slot (44), 0);
    EXPECT_EQ (slot (45), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (slot (46), 0);
    EXPECT_EQ (slot (47), 0);
    EXPECT_EQ (slot (48, 0u, nullptr, nullptr), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (slot (49, 0u, nullptr, nullptr, nullptr, nullptr), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (slot (50, 1u, 2u, 0, nullptr), 0);

    // Slot 4 uninitialises, after which the count is 0.
    EXPECT_EQ (slot (4), 0);
    EXPECT_EQ (slot (6, &i), 0);                                EXPECT_EQ (i, 0);
}

//==============================================================================
TEST (EffectParameters, InitializeFiltersTheMasterBypassAndCountsChunkedParameters)
{
    // Each case gives the identifiers made in EffectInit, the filtered set expected after
    // Initialize and the chunked count. Without a MasterBypassID, the set holds a single empty
    // identifier.
    const struct { std::vector<const char*> ids; std::set<std::string> filtered; int32_t chunked; } cases[] = {
        { {},                                    { "" },               0 },
        { { "gain", "drive" },                   { "" },               1 },
        { { "gain", "MasterBypassID", "drive" }, { "MasterBypassID" }, 2 },
    };

    for (const auto& c : cases)
    {
        EffectHost fixture (TestEffect::withParameters (c.ids));
        EXPECT_EQ (fixture.initializeResult, AAX_SUCCESS);
        EXPECT_EQ (fixture.effect->filtered(), c.filtered);
        EXPECT_EQ (fixture.effect->chunked(), c.chunked);
    }
}

// Initialize stops at its first failing step, in the order EffectInit, FindMasterBypassID,
// CountParameters, and returns that step's code.
TEST (EffectParameters, AFailingInitializationStepIsReported)
{
    struct FailingQueries : TestEffect
    {
        AAX_Result countResult = 0, bypassResult = 0;
        // Both overrides write their output and then return the result the case chose.
        AAX_Result CountParameters (int32_t* count) const override       { *count = 1; return countResult; }
        AAX_Result FindMasterBypassID (AAX_IString* id) const override   { id->Set (""); return bypassResult; }
    };

    const struct { AAX_Result init, bypass, count; } cases[] = {
        { AAX_ERROR_UNIMPLEMENTED, 0, 0 },
        { 0, AAX_ERROR_NULL_OBJECT, 0 },
        { 0, 0, AAX_ERROR_INVALID_PARAMETER_INDEX },
    };

    for (const auto& c : cases)
    {
        Host host;
        host.root().offer (ids::controllerV1, Table::ControllerV1, "controller");
        auto* effect = new FailingQueries();
        effect->onInit = [&c] (TestEffect&) { return c.init; };
        effect->bypassResult = c.bypass;
        effect->countResult = c.count;

        // In the second case EffectInit gives 0 and the bypass query gives AAX_ERROR_NULL_OBJECT,
        // which becomes the result; the count's code shows only in the third case.
        EXPECT_EQ (effect->Initialize (aaxtest::unknownOf (host)), c.init != 0 ? c.init : c.bypass != 0 ? c.bypass : c.count);
        // The controller is taken from the host before any step can fail.
        EXPECT_NE (effect->Controller(), nullptr);

        // Half initialised, it still uninitialises and goes.
        EXPECT_EQ (effect->Uninitialize(), AAX_SUCCESS);
        // The effect was made with no reference, so this pair raises the count to 1 and returns it
        // to 0, which frees the effect.
        effect->AddRef();
        effect->Release();
        // Once the effect is gone, nothing from the host root is still held.
        EXPECT_EQ (host.root().references, 0);
    }
}

// Releasing the last reference without Uninitialize still removes "gain" through the delegate's
// slot 4 and gives back every host interface.
TEST (EffectParameters, DestroyingWithoutUninitializeGivesBackTheHostInterfaces)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    fixture.host.clearCalls();
    fixture.effect->Release();
    fixture.effect = nullptr;

    EXPECT_EQ (fixture.host.root().references, 0);
    EXPECT_EQ (fixture.host.callTexts ("host.automation.4"), (Texts { "host.automation.4(\"gain\")" }));
}

TEST (EffectParameters, UninitializeRemovesParametersBeforeTheDelegateGoes)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    fixture.host.clearCalls();

    // Uninitialize first removes each parameter from the delegate. It then releases the factory,
    // controller, automation delegate and transport in that order, each through slot 2.
    EXPECT_EQ (fixture.effect->Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ (fixture.host.callTexts(), (Texts {
        "host.automation.4(\"gain\")", "host.factory.2()", "host.controller.2()", "host.automation.2()", "host.transport.2()" }));
    // The controller pointer is cleared as well.
    EXPECT_EQ (fixture.effect->Controller(), nullptr);
    EXPECT_EQ (fixture.host.root().references, 0);
}

//==============================================================================
TEST (EffectParameters, ConfirmedValuesCountChangesAsAsked)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    auto& effect = *fixture.effect;

    // Each step confirms a value, then checks the running change count and the value read back.
    const struct { double update; int32_t changes; double stored; } steps[] = {
        { 0.5, 0, 0.5 },            // the current value: no change
        { 1.0, 1, 1.0 },
        { 1.5, 2, 1.0 },            // clamped by the taper, counted all the same
        { std::nan (""), 3, 1.0 },
    };

    for (const auto& step : steps)
    {
        EXPECT_EQ (effect.UpdateParameterNormalizedValue ("gain", step.update, AAX_eUpdateSource_Unspecified), AAX_SUCCESS);
        EXPECT_EQ (effect.changes(), step.changes) << step.update;

        double value = -1.0;
        EXPECT_EQ (effect.GetParameterNormalizedValue ("gain", &value), AAX_SUCCESS);

        // A NaN step is counted, but its read-back value is not compared.
        if (! std::isnan (step.update))
            EXPECT_EQ (value, step.stored) << step.update;
    }

    // An unknown identifier fails and leaves the count at 3, as GetNumberOfChanges confirms.
    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("nothing", 0.5, AAX_eUpdateSource_Unspecified), AAX_ERROR_INVALID_PARAMETER_ID);

    int32_t count = -1;
    EXPECT_EQ (effect.GetNumberOfChanges (&count), AAX_SUCCESS);
    EXPECT_EQ (count, 3);
}

// Requests are made relative to the stored 0.5, which requests do not change: 0.5 + 0.75 clamps to
// 1 and 0.5 - 0.75 clamps to 0.
TEST (EffectParameters, RelativeChangesAskForTheClampedValue)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    fixture.host.clearCalls();

    EXPECT_EQ (fixture.effect->SetParameterNormalizedRelative ("gain", 0.75), AAX_SUCCESS);
    EXPECT_EQ (fixture.effect->SetParameterNormalizedRelative ("gain", -0.75), AAX_SUCCESS);
    // An unknown identifier fails and sends no request.
    EXPECT_EQ (fixture.effect->SetParameterNormalizedRelative ("nothing", 0.1), AAX_ERROR_INVALID_PARAMETER_ID);

    EXPECT_EQ (fixture.host.callTexts ("host.automation.5"), (Texts {
        "host.automation.5(\"gain\", 1)", "host.automation.5(\"gain\", 0)" }));
}

// With no delegate to carry the request, SetParameterNormalizedValue leaves the stored 0.5; only
// UpdateParameterNormalizedValue stores a value.
TEST (EffectParameters, WithoutAnAutomationDelegateOnlyTheHostsConfirmationChangesAValue)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }), false);
    auto& effect = *fixture.effect;
    double value = -1.0;

    EXPECT_EQ (effect.SetParameterNormalizedValue ("gain", 0.9), AAX_SUCCESS);
    effect.GetParameterNormalizedValue ("gain", &value);
    EXPECT_EQ (value, 0.5);

    EXPECT_EQ (effect.UpdateParameterNormalizedValue ("gain", 0.9, AAX_eUpdateSource_Unspecified), AAX_SUCCESS);
    effect.GetParameterNormalizedValue ("gain", &value);
    // The parameter stores a float, so 0.9 reads back as 0.9f widened to double.
    EXPECT_EQ (value, double (0.9f));
}

TEST (EffectParameters, UnknownIdentifiersAndIndexes)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    auto& effect = *fixture.effect;
    HostString text ("old");

    // An unknown name succeeds with an empty string, unlike the other lookups below, which fail.
    EXPECT_EQ (effect.GetParameterName ("nothing", asString (text)), AAX_SUCCESS);
    EXPECT_EQ (text.text, "");
    // A null string is a conversion error even for an unknown identifier.
    EXPECT_EQ (effect.GetParameterNameOfLength ("nothing", nullptr, 4), AAX_ERROR_INVALID_STRING_CONVERSION);

    // With one parameter only index 0 exists, so both -1 and 1 fail, and each failure empties the
    // identifier string.
    for (const int32_t index : { -1, 1 })
    {
        text.text = "old";
        EXPECT_EQ (effect.QueryParameterIDFromIndex (index, asString (text)), AAX_ERROR_INVALID_PARAMETER_ID);
        EXPECT_EQ (text.text, "");
    }

    int32_t index = 7;
    // Failed lookups still write their outputs: -1 for the index, null for the parameter and 0 for
    // automatable.
    EXPECT_EQ (effect.QueryParameterIndex ("nothing", &index), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (index, -1);

    AAX_IParameter* parameter = effect.parameter ("gain");
    EXPECT_EQ (effect.LookUpParameter (nullptr, &parameter), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (parameter, nullptr);

    uint8_t automatable = 1;
    EXPECT_EQ (effect.QueryParameterAutomatable ("nothing", &automatable), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (automatable, 0);

    // The value string, by contrast, is left as it was.
    text.text = "old";
    EXPECT_EQ (effect.QueryParameterValueString ("nothing", asString (text), 4), AAX_ERROR_INVALID_PARAMETER_ID);
    EXPECT_EQ (text.text, "old");

    double value = 7.0;
    // Text that is not a number fails and leaves the value as it was.
    EXPECT_EQ (effect.GetParameterValueFromString ("gain", &value, AAX_CString ("loud")), AAX_ERROR_INVALID_STRING_CONVERSION);
    EXPECT_EQ (value, 7.0);
}

// A name holds lines separated by newlines. The cases expect the longest line that fits the
// length, so 6 gives "Bypass" and 4 gives "Byp". When no line fits, the first line is cut, so 2
// gives "Ma". A length of 0 or below gives an empty name.
TEST (EffectParameters, ShortenedNameLines)
{
    EffectHost fixture ([] (TestEffect& effect)
    {
        effect.add (aaxtest::makeFloatParameter ("bypass", "Master Bypass\nBypass\nByp"));
        effect.add (aaxtest::makeFloatParameter ("empty", ""));
        return AAX_SUCCESS;
    });

    const struct { int32_t length; const char* name; } cases[] = {
        { 40, "Master Bypass" }, { 6, "Bypass" }, { 4, "Byp" }, { 2, "Ma" }, { 0, "" }, { -3, "" } };

    for (const auto& c : cases)
    {
        HostString text ("old");
        EXPECT_EQ (fixture.effect->GetParameterNameOfLength ("bypass", asString (text), c.length), AAX_SUCCESS);
        EXPECT_EQ (text.text, c.name) << c.length;
    }

    HostString untouched ("old");
    // An empty name leaves the string untouched.
    EXPECT_EQ (fixture.effect->GetParameterNameOfLength ("empty", asString (untouched), 5), AAX_SUCCESS);
    EXPECT_EQ (untouched.text, "old");
}

TEST (EffectParameters, StepCountsBeyondInt32AreRefused)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    // 0x80000000 is one past the largest int32_t, so the count cannot be reported, and the output
    // keeps 7.
    fixture.effect->parameter ("gain")->SetNumberOfSteps (0x80000000u);

    int32_t steps = 7;
    EXPECT_EQ (fixture.effect->QueryParameterStepCount ("gain", &steps), AAX_ERROR_SIGNED_INT_OVERFLOW);
    EXPECT_EQ (steps, 7);
}

TEST (EffectParameters, PreviewNotificationOnlyReachesABoolParameter)
{
    // Here PreviewID is an ordinary float parameter, and the preview notification causes no
    // automation traffic for it.
    EffectHost fixture (TestEffect::withParameters ({ "PreviewID" }));
    fixture.host.clearCalls();

    const int32_t on = 1;
    EXPECT_EQ (fixture.effect->NotificationReceived (AAX_FourCC ("ASPv"), &on, sizeof (on)), AAX_SUCCESS);
    EXPECT_TRUE (fixture.host.callTexts ("host.automation").empty());
}

TEST (EffectParameters, APreviewPayloadShorterThanItsStateIsNotRead)
{
    // Records each SetValueWithBool call, so the test sees whether a notification reached the
    // parameter.
    struct BoolLike : AAX_CParameter<float>
    {
        BoolLike() : AAX_CParameter<float> ("PreviewID", AAX_CString ("Preview"), 0.0f, AAX_CLinearTaperDelegate<float, 0>(),
                                            AAX_CNumberDisplayDelegate<float, 3>(), true) {}
        bool SetValueWithBool (bool value) override   { seen->push_back (value); return true; }
        std::vector<bool>* seen = nullptr;
    };

    std::vector<bool> seen;
    EffectHost fixture ([&seen] (TestEffect& effect)
    {
        auto* preview = new BoolLike();
        preview->seen = &seen;
        effect.add (preview);
        return AAX_SUCCESS;
    });

    const uint8_t shortPayload[2] = { 1, 1 };
    const int32_t on = 1;
    // Slot 5 of the host table delivers the notification with its payload and size.
    const auto notify = [&] (const void* data, uint32_t size) { return callSlot<int32_t> (fixture.table(), 5, AAX_FourCC ("ASPv"), data, size); };

    // A null payload is not read even with size 4, and neither is a two-byte payload, which is
    // shorter than the int32_t state. Only the four-byte payload reaches SetValueWithBool, with
    // true.
    EXPECT_EQ (notify (nullptr, 4), AAX_SUCCESS);
    EXPECT_EQ (notify (shortPayload, sizeof (shortPayload)), AAX_SUCCESS);
    EXPECT_TRUE (seen.empty());
    EXPECT_EQ (notify (&on, sizeof (on)), AAX_SUCCESS);
    EXPECT_EQ (seen, std::vector<bool> { true });
}

TEST (EffectParameters, ANaNNeverBecomesAValueOrARequest)
{
    EffectHost fixture (TestEffect::withParameters ({ "gain" }));
    void* t = fixture.table();
    const double nan = std::nan ("");
    fixture.host.clearCalls();

    // Every host slot that carries a value is given NaN and must refuse it with
    // AAX_ERROR_INVALID_ARGUMENT.
    const struct { int slot; std::function<int32_t()> call; } hostSlots[] = {
        { 13, [t, nan] { return callSlot<int32_t> (t, 13, "gain", nan); } },                 // default
        { 24, [t, nan] { return callSlot<int32_t> (t, 24, "gain", nan); } },                 // change
        { 25, [t, nan] { return callSlot<int32_t> (t, 25, "gain", nan); } },                 // relative change
        { 29, [t, nan] { return callSlot<int32_t> (t, 29, "gain", nan, int32_t (0)); } },    // host confirmation
        { 30, [t, nan] { return callSlot<int32_t> (t, 30, "gain", nan); } },                 // relative confirmation
    };

    for (const auto& c : hostSlots)
        EXPECT_EQ (c.call(), AAX_ERROR_INVALID_ARGUMENT) << "slot " << c.slot;

    // From inside the effect too: asked of a parameter, or confirmed to it.
    auto* gain = fixture.effect->parameter ("gain");
    // A NaN asked of the parameter reports true, yet sends no request.
    EXPECT_TRUE (gain->SetValueWithFloat (std::nanf ("")));
    // A NaN confirmed to the parameter leaves its value at 0.5.
    gain->UpdateNormalizedValue (nan);

    EXPECT_TRUE (fixture.host.callTexts().empty());
    EXPECT_EQ (gain->NormalizedValue(), 0.5);
    EXPECT_EQ (gain->GetNormalizedDefaultValue(), 0.5);
    EXPECT_EQ (fixture.effect->changes(), 0);
}

//==============================================================================
TEST (EffectParameters, PageTablesAreFilledThroughTheHook)
{
    // Filling returns the v2 slot 12 answer plus first, which shows both that the hook ran and
    // what it was handed.
    struct Filling : TestEffect
    {
        AAX_Result FillPageTable (uint32_t first, uint32_t, AAX_IPageTable* table) const override
        {
            return table->ForwardToV2Slot12() + AAX_Result (first);
        }
    };

    Host host;
    auto& both = host.makeObject ("pages");
    both.offer (ids::pageTableV1, Table::PageTableV1, "v1");
    auto& v2 = both.offer (ids::pageTableV2, Table::PageTableV2, "v2");
    // With 40 here and first = 2, the hook yields 42 for this object.
    v2.object->results[12] = 40;

    auto& onlySecond = host.makeObject ("second");
    onlySecond.offer (ids::pageTableV2, Table::PageTableV2, "v2");

    auto* base = new TestEffect();
    auto* filling = new Filling();

    // Without a FillPageTable override, the base reports AAX_ERROR_UNIMPLEMENTED.
    EXPECT_EQ (base->RefreshPageTable (1, 2, 0, static_cast<IACFUnknown*> (both.pointer (ids::pageTableV1))), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (filling->RefreshPageTable (2, 0, 0, static_cast<IACFUnknown*> (both.pointer (ids::pageTableV1))), 42);
    // An object offering only the v2 interface gives plain success, as does a null table.
    EXPECT_EQ (filling->RefreshPageTable (2, 0, 0, static_cast<IACFUnknown*> (onlySecond.pointer (ids::pageTableV2))), AAX_SUCCESS);
    EXPECT_EQ (filling->RefreshPageTable (2, 0, 0, nullptr), AAX_SUCCESS);

    // Every interface queried during these calls is given back.
    EXPECT_EQ (both.references, 0);
    EXPECT_EQ (onlySecond.references, 0);

    // Both effects were made with no reference, so each pair frees one of them.
    base->AddRef();
    base->Release();
    filling->AddRef();
    filling->Release();
}
