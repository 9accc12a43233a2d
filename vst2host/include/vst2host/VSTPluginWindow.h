#pragma once

#include <vst2host/VSTPluginInstance.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace glimmerlath::platform
{
    class NativeChildWindow;
    class NativeKeyHook;
    struct NativeKeyMessage;
}

//==============================================================================
/** The editor of an engine instance: hosts the effect's own native editor window
    inside a JUCE component, keeps the component's size in step with the effect,
    tells DPI-aware effects their content scale, drives the effect's editor idle
    calls and passes the keys that the effect does not want on to the host's window.

    Everything here runs on the message thread.
*/
class VSTPluginWindow : public juce::AudioProcessorEditor,
                        public juce::ComponentMovementWatcher,
                        public juce::Timer
{
public:
    //==============================================================================
    /** Holds the native window that parents the effect's editor: a child window of
        the peer's native window, placed over this component.
    */
    class ViewComponent : public juce::Component
    {
    public:
        ViewComponent();
        ~ViewComponent() override;

        /** Makes the native window on the current peer when it has none there yet;
            drops it when there is no peer.
        */
        void attachToPeer();

        /** The native window, or null when there is none. */
        void* getNativeHandle() const;

        /** Places the native window over this component again and shows or hides it. */
        void updateNativeBounds();

        void paint (juce::Graphics&) override;
        void resized() override;
        void moved() override;
        void visibilityChanged() override;

    private:
        std::unique_ptr<glimmerlath::platform::NativeChildWindow> nativeWindow;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewComponent)
    };

    /** Posts each new platform scale to the window as applyNativeScale. */
    struct ScaleNotifierCallback
    {
        VSTPluginWindow& window;
        void operator() (float newScale) const;
    };

    //==============================================================================
    explicit VSTPluginWindow (VSTPluginInstance& instance);
    ~VSTPluginWindow() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void broughtToFront() override;
    void setScaleFactor (float newScale) override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    void timerCallback() override;

    //==============================================================================
    /** Opens the effect's editor in the embedded window; does nothing while it is open. */
    void openEffectEditor();

    /** Closes the effect's editor; does nothing while it is closed. */
    void closeEffectEditor();

    /** Follows the effect's rectangle when it differs from the window by more than 5 pixels. */
    void checkEditorSize();

    /** Physical pixels to this window's logical size (rounded outwards). */
    juce::Rectangle<int> toLogicalSize (juce::Rectangle<int> physical) const;

    /** Gives the window the logical equivalent of this physical size, keeping its place. */
    bool setSizeFromEffect (int32_t width, int32_t height);

    /** A new platform scale of the screen the window is on. */
    void applyNativeScale (float newScale);

    /** Sees the messages of an effect's editor window while it is hooked; false when
        no open window owns that window any more.
    */
    static bool effectWindowHookProc (void* window, const glimmerlath::platform::NativeKeyMessage& message);

private:
    vst2::IntPtr dispatch (int32_t opcode, int32_t index = 0, vst2::IntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    void sendContentScale (float scale);
    std::optional<juce::Rectangle<int>> readEffectRectangle();

    //==============================================================================
    VSTPluginInstance& pluginInstance;
    float userScaleFactor = 1.0f;
    bool isOpen = false;
    bool recursiveResize = false;
    bool pluginWantsKeys = false;
    bool pluginRefusesToResize = false;
    bool isDPIAware = false;
    float nativeScaleFactor = 1.0f;
    juce::NativeScaleFactorNotifier scaleNotifier;
    ViewComponent embeddedComponent;
    std::unique_ptr<glimmerlath::platform::NativeKeyHook> keyHook;
    int32_t sizeCheckCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSTPluginWindow)
};
