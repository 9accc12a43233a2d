// The effect's GUI object in a view container whose native view is a window of the
// host: the engine's own editor inside it, resize requests to the container, detaching and
// attaching again, and the missing-engine editor when there is no engine. Needs a display.

#include "ModuleTestSupport.h"

#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

using namespace aaxhost;
using namespace aaxmodule;
namespace platform = glimmerlath::platform;

namespace
{
    constexpr int32_t nativeViewType = 3;    // the container's view is a native window

    bool haveDisplay()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    /** A registered effect on a module, its GUI's host answering the effect, and a container
        whose native view is a top-level window of the host's (an X11 window, an HWND).
    */
    struct ViewHost
    {
        explicit ViewHost (Module& module) : registered (module)
        {
            probe().clear();
            EXPECT_EQ (registered.registerEffect(), 0);
            registered.offerRunTimeServices();
            effect = registered.createEffect();
            host.root().offerPointer (ids::effectParametersV1, effect);

            parentWindow = engine::EngineProbe::createWindow (900, 700);

            auto& view = host.makeObject ("view");
            view.offer (ids::viewContainerV1, Table::ViewContainerV1, "v1");
            view.offer (ids::viewContainerV2, Table::ViewContainerV2, "v2");
            container = &view.offer (ids::unknown, Table::Unknown, "unknown");
            view.results[3] = nativeViewType;
            view.results[4] = int64_t (parentWindow);
        }

        ~ViewHost()
        {
            if (gui != nullptr)
            {
                EXPECT_EQ (callSlot<int32_t> (gui, 4), 0);                  // Uninitialize
                EXPECT_EQ (callSlot<uint32_t> (gui, 2), 0u);                // the last reference
            }

            if (effect != nullptr)
                ModuleHost::destroyEffect (effect);

            engine::EngineProbe::destroyWindow (parentWindow);
        }

        void* openGUI()
        {
            gui = registered.create (guiProcedure, ids::effectGUI);
            EXPECT_NE (gui, nullptr);
            EXPECT_EQ (callSlot<int32_t> (gui, 3, host.unknown()), 0);    // Initialize
            return gui;
        }

        int32_t attach()   { return callSlot<int32_t> (gui, 6, static_cast<void*> (container)); }
        int32_t detach()   { return callSlot<int32_t> (gui, 6, nullptr); }

        /** The size the GUI reports to the host: height, then width. */
        std::pair<float, float> viewSize()
        {
            float size[2] = { -1.0f, -1.0f };
            EXPECT_EQ (callSlot<int32_t> (gui, 7, size), 0);
            return { size[0], size[1] };
        }

        /** True when the window lies somewhere below the host's window. */
        bool isBelowHostWindow (uint64_t window) const
        {
            for (int depth = 0; depth < 16 && window != 0; ++depth)
            {
                const auto info = engine::EngineProbe::queryWindow (window);

                if (! info.exists)
                    return false;

                if (info.parent == parentWindow)
                    return true;

                window = info.parent;
            }

            return false;
        }

        /** The engine's editor window of the last opening, if the engine made one. */
        static uint64_t lastEngineWindow()
        {
            const auto opened = probe().events (engine::EngineEventKind::editorOpened);
            return opened.empty() ? 0 : uint64_t (opened.back().value);
        }

        ModuleHost registered;
        Host& host = registered.host;
        void* effect = nullptr;
        void* gui = nullptr;
        Interface* container = nullptr;
        uint64_t parentWindow = 0;
    };
}

TEST (AAXModuleEditor, TheEnginesEditorLivesInTheContainersWindow)
{
    if (! haveDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    ViewHost view (builtModule());
    ASSERT_NE (view.parentWindow, 0u);
    view.openGUI();

    EXPECT_EQ (view.attach(), 0);
    EXPECT_EQ (view.host.callTexts ("view1.v1.3"), (Texts { "view1.v1.3()" }));       // asked for the kind of view
    const auto engineWindow = ViewHost::lastEngineWindow();
    ASSERT_NE (engineWindow, 0u);
    EXPECT_TRUE (view.isBelowHostWindow (engineWindow));

    const auto shown = engine::EngineProbe::queryWindow (engineWindow);
    EXPECT_EQ (shown.width, 640);
    EXPECT_EQ (shown.height, 480);
    EXPECT_EQ (view.viewSize(), std::make_pair (480.0f, 640.0f));

    // The engine asks for another size: the container is told.
    view.host.clearCalls();
    engine::EngineAction resize;
    resize.kind = engine::ActionKind::resizeEditor;
    resize.index = 720;
    resize.value = 500;
    ASSERT_NE (probe().perform (probe().liveEffects().front(), resize), 0);
    EXPECT_EQ (view.host.callTexts ("view1.v1.6").back(), "view1.v1.6({500,720})");
    EXPECT_EQ (view.viewSize(), std::make_pair (500.0f, 720.0f));

    // Detached, the editor is closed and its window gone; attached again, it is back.
    EXPECT_EQ (view.detach(), 0);
    EXPECT_EQ (probe().events (engine::EngineEventKind::editorClosed).size(), 1u);
    EXPECT_FALSE (engine::EngineProbe::queryWindow (engineWindow).exists);

    EXPECT_EQ (view.attach(), 0);
    EXPECT_EQ (probe().events (engine::EngineEventKind::editorOpened).size(), 2u);
    EXPECT_TRUE (view.isBelowHostWindow (ViewHost::lastEngineWindow()));
}

TEST (AAXModuleEditor, ReleasingEverythingGivesBackEveryReferenceButTheDetachedContainers)
{
    if (! haveDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    {
        ViewHost view (builtModule());
        view.openGUI();
        EXPECT_EQ (view.attach(), 0);

        // The host closes the view without detaching first: Uninitialize and release.
        EXPECT_EQ (callSlot<int32_t> (view.gui, 4), 0);
        EXPECT_EQ (probe().events (engine::EngineEventKind::editorClosed).size(), 1u);
        EXPECT_EQ (callSlot<uint32_t> (view.gui, 2), 0u);
        view.gui = nullptr;

        ModuleHost::destroyEffect (view.effect);
        view.effect = nullptr;

        EXPECT_EQ (view.registered.module.canUnloadNow(), 0);
        view.registered.finish();

        // The container's two interfaces are detached, not released: the host keeps them.
        EXPECT_EQ (view.registered.referencedObjects(), Texts { "view1: 2" });
        EXPECT_TRUE (view.host.callTexts ("view1.v1.2").empty());
        EXPECT_TRUE (view.host.callTexts ("view1.v2.2").empty());
    }

    EXPECT_EQ (probe().loadedLibraries(), 0);
}

TEST (AAXModuleEditor, WithoutAnEngineTheMissingEngineEditorFillsTheContainer)
{
    if (! haveDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    ViewHost view (moduleWithoutEngine());
    ASSERT_EQ (parameterCount (view.effect), 1);                                      // the master bypass alone
    EXPECT_TRUE (probe().events (engine::EngineEventKind::libraryLoaded).empty());

    view.openGUI();
    EXPECT_EQ (view.viewSize(), std::make_pair (300.0f, 400.0f));
    EXPECT_EQ (view.attach(), 0);

    auto* wrapperWindow = platform::getFirstChildWindow (reinterpret_cast<void*> (view.parentWindow));
    ASSERT_NE (wrapperWindow, nullptr);
    const auto bounds = platform::getWindowRectangle (wrapperWindow);
    ASSERT_TRUE (bounds.has_value());
    EXPECT_EQ (bounds->getWidth(), 400);
    EXPECT_EQ (bounds->getHeight(), 300);

    EXPECT_EQ (view.detach(), 0);
    EXPECT_FALSE (platform::windowExists (wrapperWindow));
}
