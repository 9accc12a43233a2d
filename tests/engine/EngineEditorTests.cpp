// The engine's editor: a native child window inside a parent window.

#include "EngineTestSupport.h"

using namespace enginetest;
using engine::EngineEventKind;

namespace
{
    // An unset or empty DISPLAY counts as no display, so the editor tests stop before trying to
    // create any X window.
    bool hasDisplay()
    {
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
    }

    // Asks the effect for its editor rectangle through effEditGetRect and turns the edges into
    // width and height. If the effect leaves the pointer null, the result is (0, 0), so a test can
    // tell a missing rectangle from a real one.
    std::pair<int, int> rectangleSize (LoadedEngine& e)
    {
        vst2::ERect* rect = nullptr;
        e.dispatch (vst2::effEditGetRect, 0, 0, &rect);
        return rect != nullptr ? std::pair (rect->right - rect->left, rect->bottom - rect->top) : std::pair (0, 0);
    }

    // The size comes from the probe's own window query rather than from the engine, so it shows
    // what was actually created on screen.
    std::pair<int, int> windowSize (uint64_t window)
    {
        const auto info = EngineProbe::queryWindow (window);
        return { info.width, info.height };
    }

    // Owns a top-level window that editors are opened in. It is declared before each LoadedEngine,
    // so locals are destroyed in reverse order and the engine closes before this window goes.
    struct ParentWindow
    {
        ParentWindow (int width, int height) : window (EngineProbe::createWindow (width, height)) {}
        ~ParentWindow()                     { EngineProbe::destroyWindow (window); }
        // The window id is widened to a pointer because effEditOpen takes its parent window as the
        // ptr argument.
        void* handle() const                { return reinterpret_cast<void*> ((uintptr_t) window); }
        uint64_t window;
    };
}

TEST_F (EngineTest, EditorIsAChildWindowThatResizesAndRecordsKeys)
{
    if (! hasDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    ParentWindow parent (1400, 1000);
    // A zero id means the window could not be created.
    ASSERT_NE (parent.window, 0u);

    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    // Before any open, the rectangle is the 640 by 480 default that the later resize and scale
    // steps change.
    EXPECT_EQ (rectangleSize (e), std::pair (640, 480));
    EXPECT_EQ (e.dispatch (vst2::effEditOpen, 0, 0, parent.handle()), 1);

    const auto opened = EngineProbe::get().events (EngineEventKind::editorOpened, e.effect);
    ASSERT_EQ (opened.size(), 1u);
    // The editorOpened event's value carries the id of the child window the engine created, so the
    // test can inspect that window directly instead of trusting the engine's answers.
    const auto window = (uint64_t) opened[0].value;
    const auto info = EngineProbe::queryWindow (window);
    EXPECT_TRUE (info.exists);
    EXPECT_TRUE (info.mapped);
    EXPECT_EQ (info.parent, parent.window);
    EXPECT_EQ (windowSize (window), std::pair (640, 480));

    // The engine resizes itself and tells the host.
    engine::EngineAction resize;
    // For resizeEditor, the action's index holds the new width and its value holds the new height.
    resize.kind = engine::ActionKind::resizeEditor;
    resize.index = 800;
    resize.value = 600;
    e.perform (resize);
    EXPECT_EQ (windowSize (window), std::pair (800, 600));
    EXPECT_EQ (rectangleSize (e), std::pair (800, 600));

    // A content scale scales the rectangle and the open window.
    EXPECT_EQ (e.dispatch (vst2::effVendorSpecific, vst2::kContentScaleIndex, vst2::kContentScaleValue, nullptr, 1.5f), 1);
    // The scale applies to the current 800 by 600, not to the first 640 by 480: 800 × 1.5 = 1200
    // and 600 × 1.5 = 900.
    EXPECT_EQ (rectangleSize (e), std::pair (1200, 900));
    EXPECT_EQ (windowSize (window), std::pair (1200, 900));

    // Each size change reaches the host as audioMasterSizeWindow, with the width in index and the
    // height in value. Exactly two calls are expected, in order: the resize, then the scaled size.
    const auto sizes = EngineProbe::get().hostCalls (vst2::audioMasterSizeWindow, e.effect);
    ASSERT_EQ (sizes.size(), 2u);
    EXPECT_EQ (std::pair (sizes[0].index, (int) sizes[0].value), std::pair (800, 600));
    EXPECT_EQ (std::pair (sizes[1].index, (int) sizes[1].value), std::pair (1200, 900));

    // Key events reach the window and are recorded at editor idle.
    ASSERT_TRUE (EngineProbe::sendKey (window, engine::kKeySymbolA, true));
    // Both the press and the release are sent before any idle call, since the engine records keys
    // only while the host gives the editor idle time.
    ASSERT_TRUE (EngineProbe::sendKey (window, engine::kKeySymbolA, false));

    std::vector<engine::EngineEvent> keys;

    // Polls up to 200 times, 10 ms apart, which is about two seconds, because the X events arrive
    // asynchronously. The loop stops early once both events are recorded.
    for (int attempt = 0; attempt < 200 && keys.size() < 2; ++attempt)
    {
        e.dispatch (vst2::effEditIdle);
        keys = EngineProbe::get().events (EngineEventKind::key, e.effect);
        juce::Thread::sleep (10);
    }

    ASSERT_EQ (keys.size(), 2u);
    EXPECT_EQ (keys[0].opcode, 2);      // press
    EXPECT_EQ (keys[0].value, (int64_t) engine::kKeySymbolA);
    // The recorded text is the character that the key symbol produces.
    EXPECT_EQ (keys[0].text, "a");
    EXPECT_EQ (keys[1].opcode, 3);      // release

    // Closing must destroy the child window and log exactly one editorClosed event.
    e.dispatch (vst2::effEditClose);
    EXPECT_FALSE (EngineProbe::queryWindow (window).exists);
    EXPECT_EQ (EngineProbe::get().events (EngineEventKind::editorClosed, e.effect).size(), 1u);
}

TEST_F (EngineTest, EditorSettingsGiveOddEditors)
{
    if (! hasDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    ParentWindow parent (400, 300);
    auto* parentHandle = parent.handle();

    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    // A window of another size than the rectangle it reports.
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s) { s.editorWidth = 800; s.editorHeight = 600;
                                                                            s.editorWindowWidth = 200; s.editorWindowHeight = 150; }));
    // The reported rectangle follows editorWidth and editorHeight. The real window, checked below,
    // follows editorWindowWidth and editorWindowHeight, so the host is told 800 by 600 but gets a
    // 200 by 150 window.
    EXPECT_EQ (rectangleSize (e), std::pair (800, 600));
    e.dispatch (vst2::effEditOpen, 0, 0, parentHandle);
    const auto opened = EngineProbe::get().events (EngineEventKind::editorOpened, e.effect);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (windowSize ((uint64_t) opened[0].value), std::pair (200, 150));
    e.dispatch (vst2::effEditClose);

    // No rectangle, no window.
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s) { s.editorRect = false; s.editorCreatesWindow = false; }));
    // The pointer starts as a non-null dummy, so the next check proves the engine wrote null
    // instead of leaving the pointer untouched.
    vst2::ERect* rect = reinterpret_cast<vst2::ERect*> (1);
    EXPECT_EQ (e.dispatch (vst2::effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ (rect, nullptr);
    EXPECT_EQ (e.dispatch (vst2::effEditOpen, 0, 0, parentHandle), 0);
    // The count is still 1 from the first open, because a refused open logs no new editorOpened
    // event.
    EXPECT_EQ (EngineProbe::get().events (EngineEventKind::editorOpened, e.effect).size(), 1u);

    // A parent that is no window fails quietly.
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s) { s.editorCreatesWindow = true; }));
    // With window creation back on, opening against a handle that names no window returns 0.
    EXPECT_EQ (e.dispatch (vst2::effEditOpen, 0, 0, reinterpret_cast<void*> ((uintptr_t) 0x7ffffff0)), 0);
}

TEST_F (EngineTest, AnEditorLeftOpenGoesWithTheLibraryAndAReloadedLibraryOpensOneAgain)
{
    ParentWindow parent (400, 300);
    // This test does not check DISPLAY; a failed window creation stands for a missing display
    // instead.
    ASSERT_NE (parent.window, 0u) << "no display";

    // Opens an editor on the shared parent and returns the child window's id. It returns 0 unless
    // exactly one editorOpened event has been recorded.
    auto openEditor = [&parent] (LoadedEngine& e)
    {
        EXPECT_EQ (e.dispatch (vst2::effEditOpen, 0, 0, parent.handle()), 1);
        const auto opened = EngineProbe::get().events (EngineEventKind::editorOpened, e.effect);
        return opened.size() == 1 ? (uint64_t) opened[0].value : uint64_t {};
    };

    uint64_t first = 0;

    {
        LoadedEngine e;
        ASSERT_NE (e.effect, nullptr);
        first = openEditor (e);
        ASSERT_TRUE (EngineProbe::queryWindow (first).exists);

        // Unloaded with the effect and its editor still open.
        e.effect = nullptr;
        // Clearing effect first makes close() skip effClose, so the library unloads with the
        // editor still open. Only the library's own teardown can then destroy the window.
        e.library.close();
    }

    EXPECT_FALSE (EngineProbe::queryWindow (first).exists);
    // The events are queried without an effect, because the old effect record went away with the
    // library.
    const auto closed = EngineProbe::get().events (EngineEventKind::editorClosed);
    ASSERT_EQ (closed.size(), 1u);
    // The closed event's value must name the very window that was opened before the unload.
    EXPECT_EQ ((uint64_t) closed[0].value, first);

    // The new record may sit where the old one was.
    EngineProbe::get().clear();
    // The log was cleared just before, so openEditor's exactly-one check counts only the reloaded
    // library's editor.
    LoadedEngine again;
    ASSERT_NE (again.effect, nullptr);
    const auto second = openEditor (again);
    const auto info = EngineProbe::queryWindow (second);
    EXPECT_TRUE (info.exists);
    EXPECT_EQ (info.parent, parent.window);
    // Closed here so that no child window is left when the parent window is destroyed.
    again.dispatch (vst2::effEditClose);
}
