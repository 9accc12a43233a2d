// JUCE's AAX wrapper, compiled against the library's headers, driven by the host stand-in:
// registration of the effect, and the effect-parameters and GUI objects through their host tables.

#include "AAXHostStandIn.h"

#include <AAX_ACFModule.h>
#include <IACFUnknown.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace aaxhost;
using Texts = std::vector<std::string>;

extern "C" ACFRESULT ACFRegisterPlugin (IACFUnknown*, IACFUnknown**);

namespace
{
    constexpr uint32_t fourCC (const char (&c)[5])
    {
        return (uint32_t (uint8_t (c[0])) << 24) | (uint32_t (uint8_t (c[1])) << 16) | (uint32_t (uint8_t (c[2])) << 8) | uint8_t (c[3]);
    }

    Texts withPrefix (const Host& host, const std::string& prefix)   { return host.callTexts (prefix); }

    bool contains (const Texts& texts, const std::string& text)      { return std::find (texts.begin(), texts.end(), text) != texts.end(); }

    /** A host that registers the module's effect. */
    struct RegisteredHost
    {
        RegisteredHost()
        {
            host.offerFactory();
            result = ACFRegisterPlugin (static_cast<IACFUnknown*> (host.unknown()), &definition);
        }

        /** The run-time services of a stereo instance at 48 kHz. */
        void offerRunTimeServices()
        {
            auto& controller = host.root().offer (ids::controllerV1, Table::ControllerV1, "controller");
            host.root().offer (ids::controllerV2, Table::ControllerV2, "controller2");
            host.root().offer (ids::controllerV3, Table::ControllerV3, "controller3");
            host.root().offer (ids::transportV1, Table::TransportV1, "transport");
            host.root().offer (ids::automationDelegate, Table::AutomationDelegate, "automation");
            controller.object->outputs[{ 4, 0 }] = 48000.0;                  // sample rate
            controller.object->outputs[{ 5, 0 }] = 0x00010002;               // stereo in
            controller.object->outputs[{ 6, 0 }] = 0x00010002;               // stereo out
            controller.object->outputs[{ 25, 0 }] = 0;                       // not AudioSuite
        }

        /** A new object of a registered creation procedure, by its host-visible interface. */
        void* create (uint32_t kind, const Guid& iid)
        {
            void* created = reinterpret_cast<void* (*)()> (host.procedures.at (kind)) ();
            void* object = nullptr;
            EXPECT_EQ (callSlot<int32_t> (created, 0, &iid, &object), 0);
            return object;
        }

        Host host;
        IACFUnknown* definition = nullptr;
        ACFRESULT result = -1;
    };
}

TEST (JuceWrapper, RegistrationDescribesOneStereoComponentWithTheModulesValues)
{
    RegisteredHost registered;
    const auto& host = registered.host;
    ASSERT_EQ (registered.result, 0);
    EXPECT_EQ (host.describe (registered.definition), "collection1.definition");

    EXPECT_EQ (withPrefix (host, "effect1.v1.4"), (Texts { "effect1.v1.4(\"Glimmerlath\")" }));
    EXPECT_EQ (withPrefix (host, "effect1.v1.5"), (Texts { "effect1.v1.5(1)" }));
    EXPECT_EQ (withPrefix (host, "effect1.v1.7"), (Texts { "effect1.v1.7(ptr, 1)", "effect1.v1.7(ptr, 0)" }));
    EXPECT_EQ (withPrefix (host, "effect1.v1.3"), (Texts { "effect1.v1.3(component1.v1)" }));

    EXPECT_EQ (withPrefix (host, "collection1.collection"), (Texts {
        "collection1.collection.7(\"com.QZLW.1.aax\", effect1.v1)",
        "collection1.collection.8(\"Quillmoor\")",
        "collection1.collection.9(\"Glimmerlath\")",
        "collection1.collection.9(\"Glimmerlath\")",
        "collection1.collection.10(65537)",
        "collection1.collection.0({00EEF015-7FD0-11D6-8485-00306542A024})",      // the plug-in definition
        "collection1.collection.2()" }));

    const auto component = withPrefix (host, "component1.v1");
    for (const auto* call : { "component1.v1.5(0)", "component1.v1.6(1)", "component1.v1.7(2)", "component1.v1.11(3, 4, 1)",
                              "component1.v1.15(4, 0, \"Glimmerlath\", 65535)", "component1.v1.13(5, 8, 0)",
                              "component1.v1.13(6, 4, 0)", "component1.v1.13(7, 8, 0)", "component1.v1.13(8, 8, 0)",
                              "component1.v1.16(ptr, map1.v3, null, null, null)" })
        EXPECT_TRUE (contains (component, call)) << call;

    Object* map = nullptr;

    for (auto* object : host.created)
        if (object->name == "map1")
            map = object;

    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->properties, (std::map<int32_t, int32_t> {
        { 11, int32_t (fourCC ("QZLW")) }, { 12, int32_t (fourCC ("VKTN")) },
        { 13, int32_t (fourCC ("TNst")) }, { 14, int32_t (fourCC ("TNas")) },
        { 51, 0x00010002 }, { 52, 0x00010002 },
        { 60, 1 }, { 304, 0 }, { 309, 1 }, { 352, 1 } }));

    // Every host object made for the description is given back but the definition.
    for (auto* object : host.created)
        if (object->name != "collection1")
            EXPECT_EQ (object->references, 0) << object->name;
}

TEST (JuceWrapper, TheEffectParametersObjectThroughItsHostTable)
{
    RegisteredHost registered;
    auto& host = registered.host;
    ASSERT_EQ (registered.result, 0);
    ASSERT_EQ (host.procedures.count (0), 1u);

    registered.offerRunTimeServices();

    const auto liveBefore = AAX::liveObjectCount.load();
    void* effect = registered.create (0, ids::effectParametersV1);
    ASSERT_NE (effect, nullptr);
    host.clearCalls();

    ASSERT_EQ (callSlot<int32_t> (effect, 3, host.unknown()), 0);                       // Initialize
    EXPECT_EQ (withPrefix (host, "host.automation.3"), (Texts {
        "host.automation.3(\"gain\")", "host.automation.3(\"MasterBypassID\")" }));
    EXPECT_FALSE (withPrefix (host, "host.controller.4").empty());                     // JUCE asked for the sample rate

    int32_t count = 0;
    EXPECT_EQ (callSlot<int32_t> (effect, 6, &count), 0);
    EXPECT_EQ (count, 2);
    EXPECT_EQ (callSlot<int32_t> (effect, 33, &count), 0);                              // chunks: 'elck' and JUCE's
    EXPECT_EQ (count, 2);
    uint32_t chunkID = 0;
    EXPECT_EQ (callSlot<int32_t> (effect, 34, 1, &chunkID), 0);
    EXPECT_EQ (chunkID, fourCC ("vLLv"));

    // The host confirms a value: the base stores it, JUCE's override passes it to the processor.
    EXPECT_EQ (callSlot<int32_t> (effect, 29, "gain", 0.25, 0), 0);
    double value = 0.0;
    EXPECT_EQ (callSlot<int32_t> (effect, 23, "gain", &value), 0);                      // JUCE's answer, from the processor
    EXPECT_FLOAT_EQ (float (value), 0.25f);

    // The bypass packet registered by JUCE goes out on port 3 with the first dispatch.
    EXPECT_EQ (callSlot<int32_t> (effect, 31), 0);
    EXPECT_EQ (withPrefix (host, "host.controller.12"), (Texts { "host.controller.12(3, ptr, 4)" }));

    EXPECT_EQ (callSlot<int32_t> (effect, 4), 0);                                       // Uninitialize
    EXPECT_EQ (callSlot<uint32_t> (effect, 2), 0u);                                     // the last reference
    EXPECT_EQ (AAX::liveObjectCount.load(), liveBefore);
    EXPECT_EQ (host.root().references, 0);
}

TEST (JuceWrapper, TheGUIObjectThroughItsHostTable)
{
    juce::ScopedJuceInitialiser_GUI juce;

    RegisteredHost registered;
    auto& host = registered.host;
    ASSERT_EQ (registered.result, 0);
    registered.offerRunTimeServices();

    void* effect = registered.create (0, ids::effectParametersV1);
    ASSERT_EQ (callSlot<int32_t> (effect, 3, host.unknown()), 0);
    host.root().offerPointer (ids::effectParametersV1, effect);          // what the GUI's host answers

    // A container of a view kind JUCE does not embed into, so no window is made.
    auto& view = host.makeObject ("view");
    view.offer (ids::viewContainerV1, Table::ViewContainerV1, "v1");
    view.offer (ids::unknown, Table::Unknown, "unknown");

    void* gui = registered.create (1, ids::effectGUI);
    ASSERT_NE (gui, nullptr);
    ASSERT_EQ (callSlot<int32_t> (gui, 3, host.unknown()), 0);          // Initialize: JUCE makes its editor holder

    float size[2] = { 0.0f, 0.0f };
    EXPECT_EQ (callSlot<int32_t> (gui, 7, size), 0);                    // GetViewSize: height, then width
    EXPECT_GT (size[0], 0.0f);
    EXPECT_GT (size[1], 0.0f);
    EXPECT_EQ (callSlot<int32_t> (gui, 10, "gain"), 0);                 // ParameterUpdated
    EXPECT_EQ (callSlot<int32_t> (gui, 12, "gain", uint8_t (1), int32_t (0)), 0);   // highlight of a known parameter

    host.clearCalls();
    EXPECT_EQ (callSlot<int32_t> (gui, 6, view.pointer (ids::unknown)), 0);
    EXPECT_EQ (host.callTexts ("view1.v1"), (Texts { "view1.v1.4()" }));        // JUCE asks for the native view: none

    // Closing the view removes JUCE's editor holder: there is no size any more.
    EXPECT_EQ (callSlot<int32_t> (gui, 6, nullptr), 0);
    EXPECT_EQ (callSlot<int32_t> (gui, 7, size), -20004);
    EXPECT_EQ (callSlot<int32_t> (gui, 12, "gain", uint8_t (1), int32_t (0)), -20004);

    EXPECT_EQ (callSlot<int32_t> (gui, 4), 0);
    EXPECT_EQ (callSlot<uint32_t> (gui, 2), 0u);
    EXPECT_EQ (callSlot<int32_t> (effect, 4), 0);
    EXPECT_EQ (callSlot<uint32_t> (effect, 2), 0u);                     // the GUI gave its reference back
}

TEST (JuceWrapper, TheGUIObjectWithoutItsEffect)
{
    juce::ScopedJuceInitialiser_GUI juce;

    RegisteredHost registered;
    ASSERT_EQ (registered.result, 0);

    // The GUI's host does not answer the effect's parameters; its container is a native
    // view of the kind JUCE embeds into.
    Host guiHost;
    auto& view = guiHost.makeObject ("view");
    view.offer (ids::viewContainerV1, Table::ViewContainerV1, "v1");
    view.offer (ids::unknown, Table::Unknown, "unknown");
    view.results[3] = 3;                                                // a native window
    view.results[4] = 0x1234;                                           // never reached: no editor to place

    void* gui = registered.create (1, ids::effectGUI);
    ASSERT_NE (gui, nullptr);
    EXPECT_EQ (callSlot<int32_t> (gui, 3, guiHost.unknown()), 0);       // Initialize: no editor holder without the effect

    float size[2] = { 0.0f, 0.0f };
    EXPECT_EQ (callSlot<int32_t> (gui, 7, size), -20004);
    EXPECT_EQ (callSlot<int32_t> (gui, 6, view.pointer (ids::unknown)), 0);
    EXPECT_EQ (withPrefix (guiHost, "view1.v1.4"), Texts {});
    EXPECT_EQ (callSlot<int32_t> (gui, 6, nullptr), 0);

    EXPECT_EQ (callSlot<int32_t> (gui, 4), 0);
    EXPECT_EQ (callSlot<uint32_t> (gui, 2), 0u);
}
