// The engine's editor embedded in a host window: opening and closing, size
// requests from the engine, keys, hiding, and an effect that makes no window.

#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    constexpr auto keysymA = engine::kKeySymbolA;

    std::vector<int32_t> opcodesOf (const std::vector<engine::EngineEvent>& events)
    {
        std::vector<int32_t> opcodes;

        for (const auto& e : events)
            opcodes.push_back (e.opcode);

        return opcodes;
    }
}

class EditorWindow : public EditorTest {};

TEST_F (EditorWindow, OpensInsideTheHostWindowAndClosesOnce)
{
    CapturingLogger log;
    createEditor();
    EXPECT_EQ (componentSize (*editor), std::pair (640, 480));
    EXPECT_EQ (count (vst2::effEditOpen), 0u);      // not before it is on screen

    showInHostWindow();
    const auto engineWin = engineWindow();
    const auto opened = probe().events (EngineEventKind::editorOpened, effect);
    ASSERT_EQ (opened.size(), 1u);

    // The engine's window lies in the host's window, in a parent of ours that is the
    // window handed to effEditOpen, and everything has the engine's size.
    const auto engineParent = (uint64_t) (uintptr_t) opened[0].ptr;
    EXPECT_TRUE (isDescendantOf (engineWin, host->nativeWindow()));
    EXPECT_EQ (engine::EngineProbe::queryWindow (engineParent).parent, host->nativeWindow());
    EXPECT_EQ (windowSize (engineWin), std::pair (640, 480));
    EXPECT_EQ (windowSize (engineParent), std::pair (640, 480));
    EXPECT_EQ (componentSize (*editor), std::pair (640, 480));
    EXPECT_EQ (componentSize (*host), std::pair (640, 480));

    // The opening sequence, from the capability question to the size check.
    const auto dispatches = dispatchesOf (effect);
    const auto canDo = std::find_if (dispatches.begin(), dispatches.end(), [] (const auto& e)
                                     { return e.opcode == vst2::effCanDo && e.text == "supportsViewDpiScaling"; });
    ASSERT_NE (canDo, dispatches.end());
    ASSERT_GE (dispatches.end() - canDo, 7);
    const std::vector<engine::EngineEvent> opening (canDo, canDo + 7);
    EXPECT_EQ (opcodesOf (opening), (std::vector<int32_t> { vst2::effCanDo, vst2::effEditGetRect, vst2::effEditOpen,
                                                           vst2::effEditGetRect, vst2::effGetProgram,
                                                           vst2::effKeysRequired, vst2::effEditGetRect }));
    EXPECT_EQ ((uint64_t) (uintptr_t) opening[2].ptr, engineParent);
    EXPECT_EQ (count (vst2::effEditOpen), 1u);
    EXPECT_TRUE (log.lines().contains ("Opening VST UI: Glimmerlath"));

    // Editor idle runs on the timer.
    EXPECT_TRUE (pumpUntil ([this] { return count (vst2::effEditIdle) >= 3; }, 2000));

    // Window ids are checked by their place: a gone window's id may be another program's again.
    editor.reset();
    EXPECT_FALSE (isDescendantOf (engineWin, host->nativeWindow()));
    EXPECT_EQ (platform::getFirstChildWindow (windowHandle (host->nativeWindow())), nullptr);
    EXPECT_EQ (count (vst2::effEditClose), 1u);
    EXPECT_TRUE (log.lines().contains ("Closing VST UI: Glimmerlath"));
    EXPECT_EQ (instance->getActiveEditor(), nullptr);

    const auto idles = count (vst2::effEditIdle);
    pump (100);
    EXPECT_EQ (count (vst2::effEditIdle), idles);

    // A fresh editor opens again in the same host window.
    window = dynamic_cast<VSTPluginWindow*> (instance->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    editor.reset (window);
    host->addAndMakeVisible (*editor);
    ASSERT_TRUE (pumpUntil ([this] { return count (vst2::effEditOpen) == 2; }));
    EXPECT_TRUE (isDescendantOf (engineWindow(), host->nativeWindow()));
}

TEST_F (EditorWindow, MovesToAnotherHostWindowByClosingAndOpeningAgain)
{
    createEditor();
    showInHostWindow();

    juce::Component otherContent;
    otherContent.setSize (100, 100);
    HostWindow other (otherContent);
    other.addAndMakeVisible (*editor);

    EXPECT_EQ (count (vst2::effEditClose), 1u);
    EXPECT_EQ (count (vst2::effEditOpen), 2u);
    EXPECT_EQ (probe().events (EngineEventKind::editorClosed, effect).size(), 1u);
    EXPECT_TRUE (isDescendantOf (engineWindow(), other.nativeWindow()));
    EXPECT_FALSE (isDescendantOf (engineWindow(), host->nativeWindow()));

    // Taken off screen altogether: closed, and nothing of ours is left in the window.
    other.removeChildComponent (editor.get());
    EXPECT_EQ (count (vst2::effEditClose), 2u);
    EXPECT_EQ (platform::getFirstChildWindow (windowHandle (other.nativeWindow())), nullptr);
}

TEST_F (EditorWindow, FollowsSizeRequestsFromTheEngine)
{
    createEditor();
    showInHostWindow();
    const auto engineParent = engine::EngineProbe::queryWindow (engineWindow()).parent;

    // On the message thread, at once.
    EXPECT_EQ (engineActs (engine::ActionKind::resizeEditor, 0, 800, 600), 1);
    EXPECT_EQ (componentSize (*editor), std::pair (800, 600));
    EXPECT_EQ (componentSize (*host), std::pair (800, 600));
    EXPECT_EQ (windowSize (engineParent), std::pair (800, 600));
    EXPECT_EQ (windowSize (engineWindow()), std::pair (800, 600));

    // From a thread of the engine's own, later on the message thread. The message loop keeps
    // running meanwhile: a window system may need it to resize the engine's window for that thread.
    runOnWorkerWhilePumping ([this] { engineActs (engine::ActionKind::resizeEditor, 0, 700, 500); });
    EXPECT_TRUE (pumpUntil ([this] { return componentSize (*editor) == std::pair (700, 500); }));
    EXPECT_EQ (componentSize (*host), std::pair (700, 500));
    EXPECT_EQ (windowSize (engineParent), std::pair (700, 500));

    // Sides of zero or less are clamped, not taken.
    EXPECT_EQ (engineActs (engine::ActionKind::hostCall, vst2::audioMasterSizeWindow, 0, -5), 1);
    EXPECT_EQ (componentSize (*editor), std::pair (1, 1));
    EXPECT_TRUE (engine::EngineProbe::queryWindow (engineParent).exists);

    // The periodic size check brings the editor back to the engine's rectangle.
    EXPECT_TRUE (pumpUntil ([this] { return componentSize (*editor) == std::pair (700, 500); }));
}

//==============================================================================
struct KeyCase
{
    const char* name;
    int64_t keysRequiredAnswer;
    bool hostSeesKeys;
};

class EditorKeys : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P (EditorKeys, ReachTheEngineAndTheHostWindowUnlessTheEngineWantsThem)
{
    const auto param = GetParam();
    createEditor ([&] (auto& s) { s.keysRequiredAnswer = param.keysRequiredAnswer; });
    showInHostWindow();

    ASSERT_TRUE (engine::EngineProbe::sendKey (engineWindow(), keysymA, true));
    ASSERT_TRUE (engine::EngineProbe::sendKey (engineWindow(), keysymA, false));

    // The engine reads its keys at editor idle.
    EXPECT_TRUE (pumpUntil ([this] { return probe().events (EngineEventKind::key, effect).size() == 2; }));

    if (param.hostSeesKeys)
        EXPECT_TRUE (pumpUntil ([this] { return host->keysReceived().size() == 1; }));
    else
        pump (200);

    const auto keys = host->keysReceived();
    ASSERT_EQ (keys.size(), param.hostSeesKeys ? 1 : 0);

    if (param.hostSeesKeys)
        EXPECT_EQ (keys[0].getTextCharacter(), 'a');

    // Reopened, the hook is on the new window only: one key still arrives once.
    editor->setVisible (false);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return count (vst2::effEditOpen) == 2 && engine::EngineProbe::queryWindow (engineWindow()).mapped; }));
    ASSERT_TRUE (engine::EngineProbe::sendKey (engineWindow(), keysymA, true));
    EXPECT_TRUE (pumpUntil ([this] { return probe().events (EngineEventKind::key, effect).size() == 3; }));
    pump (100);
    EXPECT_EQ (host->keysReceived().size(), param.hostSeesKeys ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorKeys,
                          ::testing::Values (KeyCase { "engineDoesNotWantKeys", 1, true },
                                             KeyCase { "engineWantsKeys", 0, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct HidingCase
{
    const char* name;
    const char* vendor;
    bool closesWhenHidden;
};

class EditorHiding : public EditorTest, public ::testing::WithParamInterface<HidingCase> {};

TEST_P (EditorHiding, ClosesTheEditorUnlessTheVendorIsLoudTechnologies)
{
    const auto param = GetParam();
    createEditor ([&] (auto& s) { std::strcpy (s.vendorString, param.vendor); });
    showInHostWindow();
    const auto firstWindow = engineWindow();

    editor->setVisible (false);
    EXPECT_EQ (count (vst2::effEditClose), param.closesWhenHidden ? 1u : 0u);
    EXPECT_EQ (isDescendantOf (firstWindow, host->nativeWindow()), ! param.closesWhenHidden);

    // No editor idle while hidden, whether the editor is open or not.
    pump (50);
    const auto idles = count (vst2::effEditIdle);
    pump (150);
    EXPECT_EQ (count (vst2::effEditIdle), idles);

    editor->setVisible (true);
    EXPECT_EQ (count (vst2::effEditOpen), param.closesWhenHidden ? 2u : 1u);
    EXPECT_TRUE (pumpUntil ([&] { return count (vst2::effEditIdle) > idles; }));
    EXPECT_TRUE (isDescendantOf (engineWindow(), host->nativeWindow()));
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorHiding,
                          ::testing::Values (HidingCase { "otherVendor", "Quillmoor", true },
                                             HidingCase { "loudTechnologies", "LOUD TECHNOLOGIES Inc.", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (EditorWindow, WithoutANativeParentTheEffectIsNotAskedToOpen)
{
    createEditor();

    // Not on screen: there is no window to hand over.
    window->openEffectEditor();
    EXPECT_EQ (count (vst2::effEditOpen), 0u);
    EXPECT_EQ (componentSize (*editor), std::pair (300, 150));

    showInHostWindow();
    EXPECT_EQ (count (vst2::effEditOpen), 1u);
    EXPECT_EQ (componentSize (*editor), std::pair (640, 480));
}

TEST_F (EditorWindow, AnEffectThatMakesNoWindowLeavesTheEditorClosedAt300By150)
{
    createEditor ([] (auto& s) { s.editorCreatesWindow = false; });
    host = std::make_unique<HostWindow> (*editor);
    ASSERT_TRUE (pumpUntil ([this] { return count (vst2::effEditOpen) >= 1; }));

    EXPECT_EQ (componentSize (*editor), std::pair (300, 150));
    pump (100);
    EXPECT_EQ (count (vst2::effEditIdle), 0u);

    // Asked again at the next visibility change; each opening is closed again before the next.
    const auto opened = count (vst2::effEditOpen);
    editor->setVisible (false);
    editor->setVisible (true);
    EXPECT_EQ (count (vst2::effEditOpen), opened + 1);

    std::vector<int32_t> openClose, alternating;

    for (const auto& e : dispatchesOf (effect))
        if (e.opcode == vst2::effEditOpen || e.opcode == vst2::effEditClose)
            openClose.push_back (e.opcode);

    for (size_t i = 0; i <= opened; ++i)
        alternating.insert (alternating.end(), { vst2::effEditOpen, vst2::effEditClose });

    EXPECT_EQ (openClose, alternating);

    editor.reset();
    EXPECT_EQ (count (vst2::effEditClose), opened + 1);
}
