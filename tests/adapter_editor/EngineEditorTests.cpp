// The engine's editor as the adapter hands it out: held by an editor of the
// adapter's own, not resizable, one at a time, and on screen closed and opened
// again the way a wrapper does it.

#include "AdapterTestSupport.h"
#include "../support/HostWindow.h"

#include <adapter/AdapterAudioProcessor.h>
#include <adapter/AdapterAudioProcessorEditor.h>

#include <gtest/gtest.h>

using namespace adaptertest;
using engine::EngineEventKind;

namespace
{
    using testsupport::HostWindow;
    using testsupport::isDescendantOf;

    // Looks only at direct children, so a ResizableCornerComponent nested deeper does not count.
    bool hasCornerResizer (const juce::Component& c)
    {
        for (auto* child : c.getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                return true;

        return false;
    }

    /** What JUCE's wrappers do when the host closes the plug-in's window. */
    void closeAsAWrapperDoes (juce::AudioProcessorEditor* editor)
    {
        // editorBeingDeleted runs first so the processor drops its active-editor pointer while the
        // object still exists; deleting first would leave the processor pointing at a destroyed
        // editor.
        editor->processor.editorBeingDeleted (editor);
        delete editor;
    }
}

class AdapterEngineEditorTest : public ::testing::Test
{
protected:
    // Teardown runs in reverse order of use: the host window that shows the editor goes first,
    // then the adapter with its engine instance, then the installed engine, and last the probe's
    // configure hook, so the next test starts with default engine settings.
    void TearDown() override
    {
        host.reset();
        adapter.reset();
        installed.reset();
        probe().resetConfigure();
    }

    // The hook is registered before the adapter is built, so the settings reach the engine the
    // adapter loads; it captures the std::function by value, so the caller's argument need not
    // outlive the call.
    void load (const std::function<void (engine::EngineSettings&)>& settings = {})
    {
        probe().setConfigure ([settings] (const std::string&, engine::EngineSettings& s)
        {
            if (settings)
                settings (s);
        });

        installed = std::make_unique<InstalledEngine>();
        adapter = std::make_unique<AdapterAudioProcessor>();
        ASSERT_NE (adapter->getEngineInstance(), nullptr);
        // Cleared after loading, so later counts and events hold only what the test itself caused,
        // not the dispatches made while the engine was loaded.
        probe().clear();
    }

    // The engine's effect pointer is the key the probe uses to tell this adapter's records apart
    // from any other's.
    const void* effect() const      { return adapter->getEngineEffect(); }

    size_t count (int32_t opcode) const     { return probe().dispatches (opcode, effect()).size(); }

    /** The engine's window of the last opening, or 0. */
    uint64_t engineWindow() const
    {
        // The value of the latest editorOpened event is the engine's native window id; with no
        // opening since the last clear this gives 0.
        const auto opened = probe().events (EngineEventKind::editorOpened, effect());
        return opened.empty() ? 0 : (uint64_t) opened.back().value;
    }

    bool needsDisplay() const
    {
        // True when DISPLAY is unset or empty, that is when there is no X display to open windows
        // on.
        return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty();
    }

    std::unique_ptr<InstalledEngine> installed;
    std::unique_ptr<AdapterAudioProcessor> adapter;
    std::unique_ptr<HostWindow> host;
};

TEST_F (AdapterEngineEditorTest, AnEngineWithoutAnEditorGivesNone)
{
    // The adapter still reports having an editor, but with hasEditor false in the engine's
    // settings createEditor yields nullptr and leaves no active editor behind.
    load ([] (engine::EngineSettings& s) { s.hasEditor = false; });

    EXPECT_TRUE (adapter->hasEditor());
    EXPECT_EQ (adapter->createEditor(), nullptr);
    EXPECT_EQ (adapter->getActiveEditor(), nullptr);
}

TEST_F (AdapterEngineEditorTest, TheEngineEditorIsHeldByTheAdaptersOwnAndCannotBeResized)
{
    load();

    // An engine editor that already carries a corner resizer loses it.
    auto* engineEditor = adapter->getEngineInstance()->createEditorIfNeeded();
    ASSERT_NE (engineEditor, nullptr);
    // setResizable (true, true) adds a corner resizer, so the assert below confirms there is one
    // to remove before the adapter wraps the editor.
    engineEditor->setResizable (true, true);
    ASSERT_TRUE (hasCornerResizer (*engineEditor));

    auto* editor = adapter->createEditorIfNeeded();
    auto* holder = dynamic_cast<AdapterEngineEditor*> (editor);
    ASSERT_NE (holder, nullptr);

    // The engine's editor becomes a child at the origin and the holder takes its size, here the
    // engine's 640 by 480.
    EXPECT_EQ (&holder->processor, adapter.get());
    EXPECT_EQ (holder->getEngineEditor(), engineEditor);
    EXPECT_EQ (engineEditor->getParentComponent(), holder);
    EXPECT_EQ (engineEditor->getPosition(), juce::Point<int>());
    EXPECT_EQ (holder->getLocalBounds(), engineEditor->getLocalBounds());
    EXPECT_EQ (holder->getLocalBounds(), juce::Rectangle<int> (0, 0, 640, 480));

    EXPECT_FALSE (hasCornerResizer (*engineEditor));
    EXPECT_FALSE (engineEditor->isResizable());
    EXPECT_FALSE (holder->isResizable());
    EXPECT_FALSE (hasCornerResizer (*holder));

    // A second call while it is open hands out the same editor.
    EXPECT_EQ (adapter->createEditor(), holder);
    EXPECT_EQ (adapter->createEditorIfNeeded(), holder);

    // After a wrapper-style close, neither the adapter nor the engine instance reports an active
    // editor.
    closeAsAWrapperDoes (holder);
    EXPECT_EQ (adapter->getActiveEditor(), nullptr);
    EXPECT_EQ (adapter->getEngineInstance()->getActiveEditor(), nullptr);
}

TEST_F (AdapterEngineEditorTest, OnScreenItFollowsTheEngineAndOpensAgainAfterClosing)
{
    // A missing display fails the test instead of skipping it, so a run without Xvfb cannot pass
    // unnoticed.
    if (needsDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    load();

    // The engine keeps the size it took in the first round.
    struct Round { int width, height, newWidth, newHeight; };
    // The second round starts at 500 by 320, the size the first round resized to, so it checks
    // that the reopened editor keeps the engine's last size rather than returning to 640 by 480.
    const Round rounds[] = { { 640, 480, 500, 320 }, { 500, 320, 560, 400 } };

    for (const auto& r : rounds)
    {
        SCOPED_TRACE (r.width);
        // Cleared per round, so the window lookup and the open and close counts cover only this
        // opening.
        probe().clear();

        auto* editor = adapter->createEditorIfNeeded();
        ASSERT_NE (dynamic_cast<AdapterEngineEditor*> (editor), nullptr);
        host = std::make_unique<HostWindow> (*editor, juce::Colours::black);

        // The engine's window appears and maps asynchronously, so the message loop is pumped until
        // an editorOpened event exists and its window is mapped.
        ASSERT_TRUE (pumpUntil ([this] { return engineWindow() != 0 && engine::EngineProbe::queryWindow (engineWindow()).mapped; }));
        const auto window = engineWindow();
        EXPECT_TRUE (isDescendantOf (window, host->nativeWindow()));
        EXPECT_EQ (count (vst2::effEditOpen), 1u);

        const auto info = engine::EngineProbe::queryWindow (window);
        EXPECT_EQ (info.width, r.width);
        EXPECT_EQ (info.height, r.height);
        EXPECT_EQ (host->getBounds(), juce::Rectangle<int> (0, 0, r.width, r.height));

        // The engine resizes itself: the adapter's editor and the host window follow.
        engine::EngineAction resize;
        // The resize action carries the width in index and the height in value; in the first round
        // index is 500 and value 320.
        resize.kind = engine::ActionKind::resizeEditor;
        resize.index = r.newWidth;
        resize.value = r.newHeight;
        ASSERT_NE (probe().perform (effect(), resize), 0);
        // The new size reaches the adapter's editor and the host window through the message loop,
        // so the check waits rather than reading the size at once.
        EXPECT_TRUE (pumpUntil ([&] { return host->getWidth() == r.newWidth && host->getHeight() == r.newHeight; }))
            << host->getBounds().toString();
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, r.newWidth, r.newHeight));

        // The editor is closed while the host window still exists; only after that is the host
        // window dropped.
        closeAsAWrapperDoes (editor);
        host.reset();

        EXPECT_EQ (count (vst2::effEditClose), 1u);
        // The engine destroys its native window asynchronously, so the test waits for it to stop
        // existing.
        EXPECT_TRUE (pumpUntil ([&] { return ! engine::EngineProbe::queryWindow (window).exists; }));
        EXPECT_EQ (adapter->getActiveEditor(), nullptr);
        EXPECT_EQ (adapter->getEngineInstance()->getActiveEditor(), nullptr);
    }
}
