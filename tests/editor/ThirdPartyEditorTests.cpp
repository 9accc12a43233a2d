// A real VST2 plug-in that we did not write, from Debian's dpf-plugins-vst, with
// its own X11 editor: it opens inside the host window and closes cleanly.

#include "EditorTestSupport.h"

#include "../support/KeepResident.h"

using namespace editortest;
using testsupport::keepResident;

class ThirdPartyEditor : public EditorTest {};

TEST_F (ThirdPartyEditor, ThreeBandEqualiserOpensInsideTheHostWindow)
{
    const juce::File file ("/usr/lib/vst/3BandEQ-vst.so");

    // A missing plug-in fails the test rather than skipping it, so a machine without the package
    // cannot pass it silently.
    if (! file.existsAsFile())
        GTEST_FAIL() << file.getFullPathName() << " is missing: install Debian's dpf-plugins-vst to run this test";

    keepResident ("/usr/lib/vst/3BandEQ-vst.so");
    keepResident ("/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0");
    keepResident ("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so");

    VSTPluginFormat format;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (describe (file.getFullPathName()), 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_TRUE (plugin->hasEditor());

    CapturingLogger log;
    std::unique_ptr<juce::AudioProcessorEditor> pluginEditor (plugin->createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<VSTPluginWindow*> (pluginEditor.get()), nullptr);

    auto* effect = effectOf (dynamic_cast<VSTPluginInstance&> (*plugin));
    vst2::ERect* rect = nullptr;
    // The editor rectangle is asked for directly, before any window exists; every size checked
    // below is compared with its width and height, for example left 0 and right 400 give a width
    // of 400.
    effect->dispatcher (effect, vst2::effEditGetRect, 0, 0, &rect, 0.0f);
    ASSERT_NE (rect, nullptr);
    const std::pair<int, int> rectSize (rect->right - rect->left, rect->bottom - rect->top);

    auto hostWindow = std::make_unique<HostWindow> (*pluginEditor);

    // Host window > our parent window > the plug-in's window.
    void* ourWindow = nullptr;
    void* pluginWindow = nullptr;

    // Two levels down: the host window's first child is our parent window, and that window's first
    // child is the plug-in's own. Pumping repeats the search until the plug-in has made its
    // window.
    ASSERT_TRUE (pumpUntil ([&]
    {
        ourWindow = platform::getFirstChildWindow (windowHandle (hostWindow->nativeWindow()));
        pluginWindow = ourWindow != nullptr ? platform::getFirstChildWindow (ourWindow) : nullptr;
        return pluginWindow != nullptr;
    }));

    const auto pluginRect = platform::getWindowRectangle (pluginWindow);
    ASSERT_TRUE (pluginRect.has_value());
    EXPECT_EQ (std::pair (pluginRect->getWidth(), pluginRect->getHeight()), rectSize);
    EXPECT_EQ (componentSize (*pluginEditor), rectSize);
    EXPECT_EQ (componentSize (*hostWindow), rectSize);

    // It keeps running on its idle calls.
    pump (300);
    // After 300 ms of idle calls the plug-in's window must still be there.
    EXPECT_TRUE (platform::windowExists (pluginWindow));
    EXPECT_TRUE (log.lines().contains ("Opening VST UI: " + plugin->getName()));

    // Destroying the editor must close the plug-in's UI and leave the host window with no child
    // window at all.
    pluginEditor.reset();
    EXPECT_EQ (platform::getFirstChildWindow (windowHandle (hostWindow->nativeWindow())), nullptr);
    EXPECT_TRUE (log.lines().contains ("Closing VST UI: " + plugin->getName()));

    hostWindow.reset();
    plugin.reset();
}
