/*
 * Creates and manages an X11 child window inside a given parent, and answers queries about other
 * windows: their top child, whether they exist, their outer rectangle and their size. Each call
 * opens a SharedDisplay holder, and a child window keeps one in its Native part so the connection
 * stays open while the window lives. Requests run under a ScopedErrorTrap, so a stale window id
 * gives a false, empty or ignored result instead of an X error exit.
 */
#include "platform/NativeWindow.h"

#include "XDisplay.h"

namespace glimmerlath::platform
{

using namespace x11;

struct NativeChildWindow::Native
{
    // Keeps the shared connection open for as long as this window exists; releasing it may close
    // the connection.
    SharedDisplay display;
};

NativeChildWindow::NativeChildWindow() = default;

NativeChildWindow::~NativeChildWindow()
{
    destroy();
}

bool NativeChildWindow::create (NativeWindowHandle newParent)
{
    // Any earlier window is destroyed first, so a failed call leaves the object empty.
    destroy();

    if (newParent == nullptr)
        return false;

    auto c = std::make_unique<Native>();

    // No connection could be opened; returning drops the Native part, which holds nothing to
    // release.
    if (! c->display)
        return false;

    auto* display = c->display.get();
    Window window = 0;

    {
        ScopedErrorTrap trap (display);
        const auto screen = DefaultScreen (display);
        // Starts at 1 by 1 with no border; setBounds gives the real size later.
        window = XCreateSimpleWindow (display, toWindow (newParent), 0, 0, 1, 1, 0,
                                      BlackPixel (display, screen), BlackPixel (display, screen));

        // A parent that is no window: nothing was made.
        if (trap.failed())
            return false;
    }

    // The Native part moves in only after success, so destroy() acts only on a window that was
    // made.
    native = std::move (c);
    handle = toHandle (window);
    parent = newParent;
    return true;
}

void NativeChildWindow::destroy()
{
    if (native == nullptr)
        return;

    {
        // The window is gone already when its parent was destroyed before it.
        ScopedErrorTrap trap (native->display.get());
        XDestroyWindow (native->display.get(), toWindow (handle));
    }

    native.reset();
    handle = nullptr;
    parent = nullptr;
}

void NativeChildWindow::setBounds (juce::Rectangle<int> bounds)
{
    if (native == nullptr)
        return;

    auto* display = native->display.get();
    ScopedErrorTrap trap (display);
    // X accepts no zero width or height, so each is at least 1: bounds of 0 by 30 give a 1 by 30
    // window.
    XMoveResizeWindow (display, toWindow (handle), bounds.getX(), bounds.getY(),
                       (unsigned) juce::jmax (1, bounds.getWidth()), (unsigned) juce::jmax (1, bounds.getHeight()));
}

void NativeChildWindow::setVisible (bool shouldBeVisible)
{
    if (native == nullptr)
        return;

    auto* display = native->display.get();
    ScopedErrorTrap trap (display);

    if (shouldBeVisible)
        XMapWindow (display, toWindow (handle));
    else
        XUnmapWindow (display, toWindow (handle));
}

//==============================================================================
NativeWindowHandle getFirstChildWindow (NativeWindowHandle window)
{
    SharedDisplay display;

    if (! display || window == nullptr)
        return nullptr;

    ScopedErrorTrap trap (display.get());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned numChildren = 0;
    Window first = 0;

    // With no children the list comes back null and first stays 0, which toHandle turns into
    // nullptr.
    if (XQueryTree (display.get(), toWindow (window), &root, &parent, &children, &numChildren) != 0
        && children != nullptr)
    {
        // Children come bottom first; the first child is the top one.
        if (numChildren > 0)
            first = children[numChildren - 1];

        // The list is allocated by Xlib and goes back through XFree.
        XFree (children);
    }

    return trap.failed() ? nullptr : toHandle (first);
}

namespace
{
    bool readAttributes (Display* display, NativeWindowHandle window, XWindowAttributes& attributes)
    {
        if (window == nullptr)
            return false;

        ScopedErrorTrap trap (display);
        const auto status = XGetWindowAttributes (display, toWindow (window), &attributes);
        // A trapped error and a zero status both count as failure.
        return ! trap.failed() && status != 0;
    }
}

bool windowExists (NativeWindowHandle window)
{
    SharedDisplay display;
    XWindowAttributes attributes {};
    return display && readAttributes (display.get(), window, attributes);
}

std::optional<juce::Rectangle<int>> getWindowRectangle (NativeWindowHandle window)
{
    SharedDisplay display;
    XWindowAttributes attributes {};

    if (! display || ! readAttributes (display.get(), window, attributes))
        return {};

    int x = 0, y = 0;
    Window child = 0;

    {
        ScopedErrorTrap trap (display.get());
        // Gives the root coordinates of the window's origin, which lies inside its border.
        XTranslateCoordinates (display.get(), toWindow (window), attributes.root, 0, 0, &x, &y, &child);

        if (trap.failed())
            return {};
    }

    // The outer rectangle includes the border.
    const auto border = attributes.border_width;
    // With a border of 2 at 10,20 and 100 by 50 inside, the result is 8,18 and 104 by 54.
    return juce::Rectangle<int> (x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border);
}

void setWindowSize (NativeWindowHandle window, int width, int height)
{
    SharedDisplay display;
    XWindowAttributes attributes {};

    if (! display || ! readAttributes (display.get(), window, attributes))
        return;

    const auto border = attributes.border_width;
    ScopedErrorTrap trap (display.get());
    // The requested size is the outer one, so the border comes off both sides first: 104 with a
    // border of 2 gives 100, and anything under 1 becomes 1.
    XResizeWindow (display.get(), toWindow (window),
                   (unsigned) juce::jmax (1, width - 2 * border), (unsigned) juce::jmax (1, height - 2 * border));
}

//==============================================================================
// X11 has no per-thread DPI awareness.
struct ScopedDpiAwarenessOfWindow::Native {};

// Takes the window and does nothing with it.
ScopedDpiAwarenessOfWindow::ScopedDpiAwarenessOfWindow (NativeWindowHandle) {}
ScopedDpiAwarenessOfWindow::~ScopedDpiAwarenessOfWindow() = default;

} // namespace glimmerlath::platform
