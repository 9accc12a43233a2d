// The GUI base as the host drives it: initialisation, view containers and parameters.

#include "EffectTestSupport.h"

#include <AAX_CEffectGUI.h>
#include <AAX_VViewContainer.h>

#include <gtest/gtest.h>

using namespace aaxhost;
using aaxtest::TestEffect;
using Texts = std::vector<std::string>;

namespace
{
    // Records each view hook into hooks in call order, so a test can compare the exact sequence
    // the base class drives; the container hook also captures the view type the base reads from
    // the attached container at that moment.
    struct TestGUI : AAX_CEffectGUI
    {
        void CreateViewContents() override      { hooks.push_back ("contents"); }
        // The type is read when the hook runs, so "container:3" means the container's slot 3
        // answered 3, and "container:0" means that slot was never given an answer.
        void CreateViewContainer() override     { hooks.push_back ("container:" + std::to_string (GetViewContainerType())); }
        // Contents are removed while the effect is still held (the editor must not outlive it).
        void DeleteViewContainer() override     { hooks.push_back (GetEffectParameters() != nullptr ? "delete" : "delete without effect"); }

        // Tests clear this after Initialize so that later expectations hold only the calls they
        // cause.
        std::vector<std::string> hooks;
    };

    // Records which parameter indexes the GUI asks about, one entry per call, with duplicates
    // kept.
    struct CountingEffect : TestEffect
    {
        AAX_Result QueryParameterIDFromIndex (int32_t index, AAX_IString* id) const override
        {
            asked.push_back (index);
            return TestEffect::QueryParameterIDFromIndex (index, id);
        }

        // Mutable because the const override fills it.
        mutable std::vector<int32_t> asked;
    };

    /** A host whose IACFUnknown answers the effect's parameters interface, as for a GUI of that effect. */
    struct GUIHost : ::testing::Test
    {
        // Builds the effect first, holding one reference, and initialises it with no host. Only
        // then does the host root offer a controller and the effect itself as its parameters
        // interface, which is how the GUI's Initialize finds it.
        GUIHost()
        {
            effect = new CountingEffect();
            effect->onInit = TestEffect::withParameters ({ "a", "b", "c" });
            effect->AddRef();
            effect->Initialize (nullptr);

            host.root().offer (ids::controllerV1, Table::ControllerV1, "controller");
            // Passing the effect's own pointer lets a test compare GetEffectParameters with the
            // effect directly.
            host.root().offerPointer (ids::effectParametersV1, static_cast<AAX_IACFEffectParameters*> (effect));

            gui = new TestGUI();
            // Both objects start with no references; the fixture holds exactly one on each and
            // gives it back in the destructor.
            gui->AddRef();
        }

        ~GUIHost() override
        {
            gui->Release();
            effect->Release();
        }

        /** A view container object offering the chosen versions. */
        Object& container (bool first, bool second)
        {
            // Each made object gets a running number, so the first container traces as view1 and
            // the second as view2.
            auto& object = host.makeObject ("view");

            if (first)    object.offer (ids::viewContainerV1, Table::ViewContainerV1, "v1");
            if (second)   object.offer (ids::viewContainerV2, Table::ViewContainerV2, "v2");

            // Every container also answers the unknown interface, because that pointer is what
            // tests hand to AttachViewContainer.
            object.offer (ids::unknown, Table::Unknown, "unknown");
            return object;
        }

        IACFUnknown* unknownOf (Object& object)   { return static_cast<IACFUnknown*> (object.pointer (ids::unknown)); }

        Host host;
        CountingEffect* effect = nullptr;
        TestGUI* gui = nullptr;
    };
}

// Drives the GUI only through its host table. Slot 3 with the host's unknown initialises, slot 6
// attaches a container or detaches it when given null, and slot 4 uninitialises; the other slots
// are checked only for their result codes.
TEST_F (GUIHost, HostTableSlotBySlot)
{
    void* t = static_cast<AAX_IACFEffectGUI*> (gui);
    const auto slot = [t] (int k, auto... args) { return callSlot<int32_t> (t, k, args...); };

    auto& view = container (true, false);
    // The container's slot 3 answer becomes the type captured in the "container:3" hook.
    view.results[3] = AAX_eViewContainer_Type_HWND;

    AAX_Point size { 1.0f, 2.0f };
    EXPECT_EQ (slot (3, host.unknown()), AAX_SUCCESS);
    EXPECT_EQ (slot (5), AAX_SUCCESS);
    EXPECT_EQ (slot (6, unknownOf (view)), AAX_SUCCESS);
    EXPECT_EQ (slot (7, &size), AAX_SUCCESS);
    EXPECT_EQ (slot (8), AAX_SUCCESS);
    EXPECT_EQ (slot (9), AAX_SUCCESS);
    EXPECT_EQ (slot (10, "a"), AAX_SUCCESS);
    // Slot 11 is the one call in this sequence expected to fail.
    EXPECT_EQ (slot (11), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (slot (12, "a", uint8_t (1), int32_t (AAX_eHighlightColor_Red)), AAX_SUCCESS);
    // Detaching produces the first "delete" while the effect is still held.
    EXPECT_EQ (slot (6, nullptr), AAX_SUCCESS);
    EXPECT_EQ (slot (4), AAX_SUCCESS);

    // Uninitialize removes the contents again, with no container attached.
    EXPECT_EQ (gui->hooks, (Texts { "contents", "container:3", "delete", "delete" }));
}

// After Initialize the GUI holds the effect, controller and transport. Attaching a container then
// asks the effect for the identifier of each of its three parameters, in index order.
TEST_F (GUIHost, InitializeFindsTheEffectAndAttachingRefreshesEveryParameter)
{
    ASSERT_EQ (gui->Initialize (aaxtest::unknownOf (host)), AAX_SUCCESS);
    EXPECT_EQ (gui->GetEffectParameters(), static_cast<AAX_IEffectParameters*> (effect));
    EXPECT_NE (gui->Controller(), nullptr);
    EXPECT_NE (gui->Transport(), nullptr);

    auto& view = container (true, true);
    EXPECT_EQ (gui->AttachViewContainer (unknownOf (view)), AAX_SUCCESS);
    EXPECT_EQ (effect->asked, (std::vector<int32_t> { 0, 1, 2 }));

    // The GUI's own reference on the effect goes exactly once.
    gui->Uninitialize();
    // The fixture's reference plus this new one make 2, so none of them belongs to the GUI any
    // more.
    EXPECT_EQ (effect->AddRef(), 2u);
    effect->Release();
    // No interface obtained from the host root is still held.
    EXPECT_EQ (host.root().references, 0);
}

TEST_F (GUIHost, ContainersAreReplacedAndDetachedWithoutReleasingTheirInterfaces)
{
    ASSERT_EQ (gui->Initialize (aaxtest::unknownOf (host)), AAX_SUCCESS);
    gui->hooks.clear();

    // Detaching when nothing is attached still calls DeleteViewContainer once.
    EXPECT_EQ (gui->AttachViewContainer (nullptr), AAX_SUCCESS);
    EXPECT_EQ (gui->hooks, (Texts { "delete" }));

    auto& first = container (true, true);
    auto& second = container (true, false);
    // Slot 4 of the second container answers its native view, which GetViewContainerPtr reports
    // after the replacement.
    second.results[4] = 0x1234;                 // its native view
    gui->hooks.clear();

    gui->AttachViewContainer (unknownOf (first));
    gui->AttachViewContainer (unknownOf (second));
    // Replacing a container creates the new view with no delete hook in between; both types are 0
    // because neither container set slot 3.
    EXPECT_EQ (gui->hooks, (Texts { "container:0", "container:0" }));
    EXPECT_EQ (gui->GetViewContainerPtr(), reinterpret_cast<void*> (0x1234));

    gui->AttachViewContainer (nullptr);
    EXPECT_EQ (gui->GetViewContainer(), nullptr);

    // The host keeps its containers' interfaces: each one asked for is detached, never released.
    EXPECT_EQ (first.references, 2);
    // Like the first container's count, this one stays where the GUI's queries left it; detaching
    // gives nothing back.
    EXPECT_EQ (second.references, 1);
    // Slot 2 on each interface would be the release ruled out above; view2 offers no v2, so there
    // is no such trace to check for it.
    EXPECT_EQ (host.callTexts ("view1.v1.2"), Texts {});
    EXPECT_EQ (host.callTexts ("view1.v2.2"), Texts {});
    EXPECT_EQ (host.callTexts ("view2.v1.2"), Texts {});
}

// A container built over an object that answers only the unknown interface returns 0 or null from
// its queries and AAX_ERROR_UNIMPLEMENTED from most operations. SetViewSize is the exception and
// still reports success.
TEST (ViewContainer, AContainerWithoutInterfacesAnswersItsMissingValues)
{
    Host host;
    auto& bare = host.makeObject ("bare");
    bare.offer (ids::unknown, Table::Unknown, "unknown");

    AAX_VViewContainer container (static_cast<IACFUnknown*> (bare.pointer (ids::unknown)));
    uint32_t modifiers = 0;
    AAX_Point size { 10.0f, 20.0f };

    EXPECT_EQ (container.QueryViewType(), 0);
    EXPECT_EQ (container.QueryNativeView(), nullptr);
    EXPECT_EQ (container.GetModifiers (&modifiers), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (container.SetViewSize (size), AAX_SUCCESS);
    EXPECT_EQ (container.HandleParameterMouseDown ("a", 0), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (container.ForwardToV2Slot12(), AAX_ERROR_UNIMPLEMENTED);
}

// Each operation must land on its own slot of the interface version that carries it: slots 3 to 9
// on v1 and 10 to 12 on v2, even though the container was built from the v1 pointer.
TEST (ViewContainer, OperationsReachTheirSlots)
{
    Host host;
    auto& view = host.makeObject ("view");
    view.offer (ids::viewContainerV1, Table::ViewContainerV1, "v1");
    view.offer (ids::viewContainerV2, Table::ViewContainerV2, "v2");
    // Slot 5 writes Shift through its first output argument, which GetModifiers returns in
    // modifiers.
    view.outputs[{ 5, 0 }] = AAX_eModifiers_Shift;

    AAX_VViewContainer container (static_cast<IACFUnknown*> (view.pointer (ids::viewContainerV1)));
    // Clears the queries made while building the container, so only the operations are traced.
    host.clearCalls();

    uint32_t modifiers = 0;
    AAX_Point size { 300.0f, 400.0f };
    container.QueryViewType();
    container.QueryNativeView();
    container.GetModifiers (&modifiers);
    container.SetViewSize (size);
    container.HandleParameterMouseDown ("a", 1);
    container.HandleParameterMouseDrag ("a", 2);
    container.HandleParameterMouseUp ("a", 3);
    container.ForwardToV2Slot10();
    container.ForwardToV2Slot11();
    container.ForwardToV2Slot12();

    // Trace text marks output arguments as out and shows a size as its two coordinates.
    EXPECT_EQ (modifiers, uint32_t (AAX_eModifiers_Shift));
    EXPECT_EQ (host.callTexts(), (Texts {
        "view1.v1.3()", "view1.v1.4()", "view1.v1.5(out)", "view1.v1.6({300,400})",
        "view1.v1.7(\"a\", 1)", "view1.v1.8(\"a\", 2)", "view1.v1.9(\"a\", 3)",
        "view1.v2.10()", "view1.v2.11()", "view1.v2.12()" }));
}

// Without a host, Initialize fails, yet the controller pointer is already set, the transport is
// not, and no view contents are made. With a host that has no effect, Initialize succeeds and
// makes the contents.
TEST (EffectGUI, OnlyAMissingHostFailsInitializeAndAttachingAlwaysSucceeds)
{
    {
        auto* gui = new TestGUI();
        gui->AddRef();
        EXPECT_EQ (gui->Initialize (nullptr), AAX_ERROR_NOT_INITIALIZED);
        EXPECT_NE (gui->Controller(), nullptr);
        EXPECT_EQ (gui->Transport(), nullptr);
        EXPECT_TRUE (gui->hooks.empty());
        gui->Release();
    }
    {
        Host host;                               // answers no effect parameters
        auto* gui = new TestGUI();
        gui->AddRef();
        EXPECT_EQ (gui->Initialize (aaxtest::unknownOf (host)), AAX_SUCCESS);
        EXPECT_EQ (gui->GetEffectParameters(), nullptr);
        EXPECT_NE (gui->Transport(), nullptr);
        EXPECT_EQ (gui->hooks, (Texts { "contents" }));

        // The container is held, but without the effect there are no contents to place in it.
        auto& view = host.makeObject ("view");
        view.offer (ids::viewContainerV1, Table::ViewContainerV1, "v1");
        view.results[3] = AAX_eViewContainer_Type_HWND;
        // Here the v1 interface itself is attached, not the unknown.
        EXPECT_EQ (gui->AttachViewContainer (static_cast<IACFUnknown*> (view.pointer (ids::viewContainerV1))), AAX_SUCCESS);
        EXPECT_NE (gui->GetViewContainer(), nullptr);
        EXPECT_EQ (gui->hooks, (Texts { "contents" }));

        // Detaching still calls DeleteViewContainer, which finds no effect.
        EXPECT_EQ (gui->AttachViewContainer (nullptr), AAX_SUCCESS);
        EXPECT_EQ (gui->GetViewContainer(), nullptr);
        EXPECT_EQ (gui->hooks, (Texts { "contents", "delete without effect" }));
        gui->Release();
    }
}
