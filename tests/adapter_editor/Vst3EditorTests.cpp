// The built Glimmerlath.vst3 in a host window of JUCE's own VST3 hosting: the
// engine's editor inside the host's window, following the engine's size, taking
// keys, closing and opening again; a third-party VST2 plug-in's editor; and the
// missing-engine editor as the screen shows it. Screenshots go to the build folder.

#include "Vst3EditorSupport.h"

#include "../support/KeepResident.h"

using namespace vst3editortest;
using engine::EngineEventKind;

namespace
{
    constexpr auto keysymA = engine::kKeySymbolA;

    bool hasDisplay()       { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

    juce::File screenshotFile (const char* name)    { return juce::File (GLIMMERLATH_SCREENSHOT_DIR).getChildFile (name); }

    std::pair<int, int> sizeOf (const juce::Component& c)      { return { c.getWidth(), c.getHeight() }; }

    std::pair<int, int> sizeOf (uint64_t window)
    {
        const auto info = engine::EngineProbe::queryWindow (window);
        return { info.width, info.height };
    }
}

//==============================================================================
TEST (Vst3Editor, TheEngineEditorLivesInTheHostWindowFollowsTheEngineTakesKeysAndCloses)
{
    if (! hasDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    const Installation installation;
    installation.placeEngine ({});
    auto plugin = installation.load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (probe().liveEffects().size(), 1u);
    const void* effect = probe().liveEffects()[0];

    auto engineWindow = [effect]
    {
        const auto opened = probe().events (EngineEventKind::editorOpened, effect);
        return opened.empty() ? (uint64_t) 0 : (uint64_t) opened.back().value;
    };

    auto count = [effect] (int32_t opcode) { return probe().dispatches (opcode, effect).size(); };

    // Opened, closed, and opened again in a new host window after the first was closed.
    struct Round { std::pair<int, int> size, newSize; const char* screenshot; };
    const Round rounds[] = { { { 640, 480 }, { 520, 360 }, "glimmerlath-editor.png" },
                             { { 520, 360 }, { 600, 400 }, nullptr } };

    for (const auto& r : rounds)
    {
        SCOPED_TRACE (r.size.first);
        probe().clear();

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto host = std::make_unique<HostWindow> (*editor);

        ASSERT_TRUE (pumpUntil ([&] { return engineWindow() != 0 && engine::EngineProbe::queryWindow (engineWindow()).mapped; }));
        const auto window = engineWindow();
        EXPECT_EQ (count (vst2::effEditOpen), 1u);
        EXPECT_TRUE (isDescendantOf (window, host->nativeWindow()));
        EXPECT_EQ (innermostWindow (host->nativeWindow()).id, window);
        EXPECT_EQ (sizeOf (window), r.size);
        EXPECT_TRUE (pumpUntil ([&] { return sizeOf (*editor) == r.size; })) << editor->getBounds().toString();

        if (r.screenshot != nullptr)
        {
            // The screen shows the engine's own drawing once it has painted.
            juce::Image shot;
            EXPECT_TRUE (pumpUntil ([&]
            {
                shot = captureWindow (host->nativeWindow());
                return shot.isValid() && std::pair (shot.getWidth(), shot.getHeight()) == r.size
                    && shot.getPixelAt (r.size.first / 2, r.size.second / 2).getARGB() == 0xff203040u;
            }));
            ASSERT_TRUE (shot.isValid());
            EXPECT_TRUE (savePng (shot, screenshotFile (r.screenshot)));
        }

        // The engine resizes itself at its editor idle: the host's side follows.
        engine::EngineAction resize;
        resize.kind = engine::ActionKind::resizeEditor;
        resize.trigger = engine::ActionTrigger::nextEditIdle;
        resize.index = r.newSize.first;
        resize.value = r.newSize.second;
        ASSERT_NE (probe().perform (effect, resize), 0);
        EXPECT_TRUE (pumpUntil ([&] { return sizeOf (*editor) == r.newSize && sizeOf (*host) == r.newSize; }))
            << editor->getBounds().toString();
        EXPECT_EQ (sizeOf (window), r.newSize);

        // A key sent to the engine's window reaches the engine.
        ASSERT_TRUE (engine::EngineProbe::sendKey (window, keysymA, true));
        ASSERT_TRUE (engine::EngineProbe::sendKey (window, keysymA, false));
        EXPECT_TRUE (pumpUntil ([&] { return probe().events (EngineEventKind::key, effect).size() == 2; }));

        // Closed by the host: the engine's window is gone, closed once.
        settleBeforeClosing();
        editor.reset();
        EXPECT_TRUE (pumpUntil ([&] { return ! engine::EngineProbe::queryWindow (window).exists; }));
        host.reset();
        pump (50);
        EXPECT_EQ (count (vst2::effEditClose), 1u);
        EXPECT_EQ (count (vst2::effEditOpen), 1u);
    }
}

// Debian's VST2 plug-ins are Linux libraries (.so): this test is not built for Windows.
#if ! JUCE_WINDOWS
using testsupport::keepResident;

TEST (Vst3Editor, AThirdPartyVst2PlugInShowsItsEditorInTheHostWindow)
{
    if (! hasDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    const juce::File equaliser ("/usr/lib/vst/3BandEQ-vst.so");
    ASSERT_TRUE (equaliser.existsAsFile()) << "install dpf-plugins-vst";

    const Installation installation;
    keepResident (installation.placeEngine ({}, equaliser).getFullPathName());
    keepResident ("/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0");
    keepResident ("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so");

    auto plugin = installation.load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->getName().isNotEmpty());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto host = std::make_unique<HostWindow> (*editor);

    // Host window > ... > our parent window > the plug-in's window, all of the plug-in's size.
    NativeWindowInfo pluginWindow;
    ASSERT_TRUE (pumpUntil ([&]
    {
        pluginWindow = innermostWindow (host->nativeWindow());
        return pluginWindow.id != 0 && pluginWindow.width > 32 && sizeOf (*editor) == std::pair (pluginWindow.width, pluginWindow.height);
    })) << editor->getBounds().toString() << " " << pluginWindow.width << "x" << pluginWindow.height;

    EXPECT_GE (descendantsOf (host->nativeWindow()).size(), 3u);
    EXPECT_EQ (sizeOf (*host), sizeOf (*editor));

    // It keeps running on its idle calls, then closes with the host's window.
    pump (300);
    EXPECT_TRUE (engine::EngineProbe::queryWindow (pluginWindow.id).exists);
    settleBeforeClosing();
    editor.reset();
    EXPECT_TRUE (pumpUntil ([&] { return ! engine::EngineProbe::queryWindow (pluginWindow.id).exists; }));
    EXPECT_TRUE (descendantsOf (host->nativeWindow()).empty());
}
#endif

TEST (Vst3Editor, WithoutAnEngineTheHostWindowShowsTheMissingEngineMessage)
{
    if (! hasDisplay())
        GTEST_FAIL() << "no display: the editor tests need X (tools/test.sh starts Xvfb)";

    const Installation installation;
    auto plugin = installation.load();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto host = std::make_unique<HostWindow> (*editor);
    ASSERT_TRUE (pumpUntil ([&] { return sizeOf (*editor) == std::pair (400, 300) && ! descendantsOf (host->nativeWindow()).empty(); }));

    // The background of JUCE's default look and feel, white text in the middle band only.
    const auto background = juce::LookAndFeel_V4().findColour (juce::ResizableWindow::backgroundColourId);
    auto isWhite = [] (juce::Colour c) { return c.getRed() > 0xf0 && c.getGreen() > 0xf0 && c.getBlue() > 0xf0; };
    juce::Image shot;
    int whiteInBand = 0, otherOutsideBand = 0;

    const auto painted = pumpUntil ([&]
    {
        shot = captureWindow (host->nativeWindow());

        if (! shot.isValid() || shot.getWidth() != 400 || shot.getHeight() != 300)
            return false;

        whiteInBand = otherOutsideBand = 0;

        for (int y = 0; y < 300; ++y)
        {
            for (int x = 0; x < 400; ++x)
            {
                const auto c = shot.getPixelAt (x, y);

                if (y >= 140 && y < 160)
                    whiteInBand += isWhite (c) ? 1 : 0;
                else
                    otherOutsideBand += c.getARGB() != background.getARGB() ? 1 : 0;
            }
        }

        return whiteInBand > 100 && otherOutsideBand == 0;
    });

    ASSERT_TRUE (painted) << "white pixels in the middle: " << whiteInBand;
    EXPECT_EQ (otherOutsideBand, 0);
    EXPECT_EQ (shot.getPixelAt (0, 0).getARGB(), background.getARGB());
    EXPECT_TRUE (savePng (shot, screenshotFile ("glimmerlath-fallback-editor.png")));

    settleBeforeClosing();
    editor.reset();
    host.reset();
}
