/*
 * Creates and manages a Win32 child window of a privately registered class inside a given parent,
 * and answers queries about other windows: their top child, whether they exist, their outer
 * rectangle and their size. The class is registered once, on first use, for this module. The
 * rectangle and size calls first switch the thread to the window's DPI awareness through
 * ScopedDpiAwarenessOfWindow, so the numbers are in that window's scale.
 */
#include "platform/NativeWindow.h"

#include "Win32Headers.h"

// Makes the header below declare juce's ScopedThreadDPIAwarenessSetter, which is used further
// down.
#define JUCE_GUI_BASICS_INCLUDE_SCOPED_THREAD_DPI_AWARENESS_SETTER 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace glimmerlath::platform
{

namespace
{
    const wchar_t* const childWindowClassName = L"GlimmerlathEffectParent";

    HINSTANCE thisModule()
    {
        HMODULE module = nullptr;
        // The module holding this function's code, found from its address without adding a
        // reference.
        GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR> (&thisModule), &module);
        return module;
    }

    bool registerChildWindowClass()
    {
        static const bool registered = []
        {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof (windowClass);
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = thisModule();
            windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
            windowClass.lpszClassName = childWindowClassName;
            // An existing class of the same name also counts as success; the answer is computed
            // once and reused.
            return RegisterClassExW (&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }();

        return registered;
    }

    HWND toHwnd (NativeWindowHandle handle) noexcept     { return static_cast<HWND> (handle); }
}

struct NativeChildWindow::Native {};

NativeChildWindow::NativeChildWindow() = default;

NativeChildWindow::~NativeChildWindow()
{
    destroy();
}

bool NativeChildWindow::create (NativeWindowHandle newParent)
{
    destroy();

    // A parent that is no longer a window fails before anything is made.
    if (newParent == nullptr || ! IsWindow (toHwnd (newParent)) || ! registerChildWindowClass())
        return false;

    // Hidden at 1 by 1; setBounds and setVisible give the real size and show it, and the clip
    // styles keep its painting out of its children and siblings.
    auto* window = CreateWindowExW (0, childWindowClassName, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                    0, 0, 1, 1, toHwnd (newParent), nullptr, thisModule(), nullptr);

    if (window == nullptr)
        return false;

    // The empty Native part marks that a window exists; destroy() checks only it.
    native = std::make_unique<Native>();
    handle = window;
    parent = newParent;
    return true;
}

void NativeChildWindow::destroy()
{
    if (native == nullptr)
        return;

    // The window is gone already when its parent was destroyed before it.
    if (IsWindow (toHwnd (handle)))
        DestroyWindow (toHwnd (handle));

    native.reset();
    handle = nullptr;
    parent = nullptr;
}

void NativeChildWindow::setBounds (juce::Rectangle<int> bounds)
{
    // Sizes under 1 become 1; the flags leave activation and stacking order unchanged.
    if (native != nullptr)
        SetWindowPos (toHwnd (handle), nullptr, bounds.getX(), bounds.getY(),
                      juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()),
                      SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void NativeChildWindow::setVisible (bool shouldBeVisible)
{
    // SW_SHOWNA shows the window without activating it.
    if (native != nullptr)
        ShowWindow (toHwnd (handle), shouldBeVisible ? SW_SHOWNA : SW_HIDE);
}

//==============================================================================
NativeWindowHandle getFirstChildWindow (NativeWindowHandle window)
{
    // GW_CHILD gives the child at the top of the stacking order, or null when there is none.
    return window != nullptr ? GetWindow (toHwnd (window), GW_CHILD) : nullptr;
}

bool windowExists (NativeWindowHandle window)
{
    return window != nullptr && IsWindow (toHwnd (window));
}

std::optional<juce::Rectangle<int>> getWindowRectangle (NativeWindowHandle window)
{
    if (! windowExists (window))
        return {};

    // The coordinates then match the window's own DPI scale.
    const ScopedDpiAwarenessOfWindow dpiAwareness (window);
    RECT r {};

    if (! GetWindowRect (toHwnd (window), &r))
        return {};

    // GetWindowRect gives the outer rectangle in screen coordinates; right and bottom are
    // exclusive, so the differences are width and height.
    return juce::Rectangle<int> ((int) r.left, (int) r.top, (int) (r.right - r.left), (int) (r.bottom - r.top));
}

void setWindowSize (NativeWindowHandle window, int width, int height)
{
    if (! windowExists (window))
        return;

    const ScopedDpiAwarenessOfWindow dpiAwareness (window);
    // Sets the outer size and keeps the position; sizes under 1 become 1.
    SetWindowPos (toHwnd (window), nullptr, 0, 0, juce::jmax (1, width), juce::jmax (1, height),
                  SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOOWNERZORDER | SWP_NOZORDER);
}

//==============================================================================
struct ScopedDpiAwarenessOfWindow::Native
{
    explicit Native (void* window) : setter (window) {}
    juce::ScopedThreadDPIAwarenessSetter setter;
};

ScopedDpiAwarenessOfWindow::ScopedDpiAwarenessOfWindow (NativeWindowHandle window)
{
    // With no such window the object does nothing.
    if (windowExists (window))
        native = std::make_unique<Native> (window);
}

ScopedDpiAwarenessOfWindow::~ScopedDpiAwarenessOfWindow() = default;

} // namespace glimmerlath::platform
