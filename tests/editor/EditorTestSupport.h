#pragma once

// The engine's editor in a JUCE window on screen: a host window that takes the
// size of its content and records the keys it is given, and the native windows
// below it, seen through the platform layer.

#include "HostTestSupport.h"
#include "../support/HostWindow.h"

#include <vst2host/VSTPluginWindow.h>

#include <platform/NativeWindow.h>

namespace editortest
{

using namespace hosttest;
using engine::EngineEventKind;
namespace platform = glimmerlath::platform;

using testsupport::windowId;
using testsupport::windowHandle;
using testsupport::HostWindow;

using testsupport::isDescendantOf;

inline std::pair<int, int> windowSize (uint64_t window)
{
    const auto info = engine::EngineProbe::queryWindow (window);
    return { info.width, info.height };
}

inline std::pair<int, int> componentSize (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}

//==============================================================================
/** Each test runs with a display, a capturing logger and an engine instance. */
class EditorTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();

        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";
    }

    void TearDown() override
    {
        editor.reset();
        host.reset();
        instance.reset();
        HostTest::TearDown();
    }

    /** A stand-in engine instance with these settings, and its editor (not yet on screen). */
    void createEditor (const std::function<void (engine::EngineSettings&)>& settings = {})
    {
        probe().setConfigure ([settings] (const std::string&, engine::EngineSettings& s)
        {
            if (settings)
                settings (s);
        });

        auto created = create (engineFile());
        ASSERT_NE (created.instance, nullptr) << created.error;
        instance = std::move (created.instance);
        effect = effectOf (*instance);

        window = dynamic_cast<VSTPluginWindow*> (instance->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        editor.reset (window);
    }

    /** Puts the editor into a host window on screen and waits for the engine's window. */
    void showInHostWindow()
    {
        host = std::make_unique<HostWindow> (*editor);
        ASSERT_TRUE (pumpUntil ([this] { return engineWindow() != 0 && engine::EngineProbe::queryWindow (engineWindow()).mapped; }));
    }

    /** The engine's window of the last opening, or 0. */
    uint64_t engineWindow() const
    {
        const auto opened = probe().events (EngineEventKind::editorOpened, effect);
        return opened.empty() ? 0 : (uint64_t) opened.back().value;
    }

    size_t count (int32_t opcode) const
    {
        return probe().dispatches (opcode, effect).size();
    }

    /** Has the engine act now, on this thread; the host's answer for a host call. */
    int64_t engineActs (engine::ActionKind kind, int32_t opcode, int32_t index, int64_t value) const
    {
        engine::EngineAction action;
        action.kind = kind;
        action.opcode = opcode;
        action.index = index;
        action.value = value;
        return probe().perform (effect, action);
    }

    std::unique_ptr<VSTPluginInstance> instance;
    vst2::AEffect* effect = nullptr;
    VSTPluginWindow* window = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> host;
};

} // namespace editortest
