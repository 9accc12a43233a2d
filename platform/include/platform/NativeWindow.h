#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

namespace glimmerlath::platform
{

/** A native window of the system (an HWND, an X11 window id). */
using NativeWindowHandle = void*;

//==============================================================================
/** A plain child window of another native window, made to hold a window of
    another library (an effect's editor). It paints itself black and takes no input.
    Used on the message thread only.
*/
class NativeChildWindow
{
public:
    NativeChildWindow();
    ~NativeChildWindow();

    /** Makes a hidden 1 x 1 child of the parent; any window held before is destroyed first.
        False when the parent is not a window or there is no window system.
    */
    bool create (NativeWindowHandle parent);

    /** Destroys the window (also when the system already destroyed it with its parent). */
    void destroy();

    NativeWindowHandle getHandle() const noexcept       { return handle; }
    NativeWindowHandle getParent() const noexcept       { return parent; }

    /** Places the window in its parent, in physical pixels; sides below 1 become 1. */
    void setBounds (juce::Rectangle<int> boundsInParent);

    void setVisible (bool shouldBeVisible);

private:
    struct Native;
    std::unique_ptr<Native> native;
    NativeWindowHandle handle = nullptr;
    NativeWindowHandle parent = nullptr;

    JUCE_DECLARE_NON_COPYABLE (NativeChildWindow)
};

//==============================================================================
/** The top child window of a window (GetWindow with GW_CHILD), or null. */
NativeWindowHandle getFirstChildWindow (NativeWindowHandle window);

/** True while the window exists (IsWindow). */
bool windowExists (NativeWindowHandle window);

/** The window's outer rectangle in screen pixels (GetWindowRect); empty when it does not exist. */
std::optional<juce::Rectangle<int>> getWindowRectangle (NativeWindowHandle window);

/** Gives the window this outer size, keeping its place and stacking, without activating it
    (SetWindowPos with no move, no z-order change, no activation). Sides below 1 become 1.
*/
void setWindowSize (NativeWindowHandle window, int width, int height);

//==============================================================================
/** While it lives, the calling thread's DPI awareness follows the window's
    (per-monitor aware or unaware); nothing where the system has no such setting.
*/
class ScopedDpiAwarenessOfWindow
{
public:
    explicit ScopedDpiAwarenessOfWindow (NativeWindowHandle window);
    ~ScopedDpiAwarenessOfWindow();

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (ScopedDpiAwarenessOfWindow)
};

} // namespace glimmerlath::platform
