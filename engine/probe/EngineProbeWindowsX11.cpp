// The probe's window helpers over X11.

#include "engine/EngineProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace glimmerlath::engine
{

namespace
{
    // Returns without acting, so an error from a stale or foreign window id is dropped instead of
    // reaching the default handler, which ends the process.
    int ignoreError (Display*, XErrorEvent*) { return 0; }

    // Opens a connection on construction and closes it on destruction, so each probe call works on
    // a short-lived connection of its own; display stays null when no X server can be reached.
    struct DisplayConnection
    {
        DisplayConnection() : display (XOpenDisplay (nullptr)) {}
        ~DisplayConnection()    { if (display != nullptr) XCloseDisplay (display); }
        Display* display;
    };
}

EngineProbe::WindowInfo EngineProbe::queryWindow (uint64_t window)
{
    WindowInfo info;
    DisplayConnection connection;

    if (connection.display == nullptr || window == 0)
        return info;

    // Waiting for the server first sends errors from earlier requests to the previous handler, not
    // into ignoreError.
    XSync (connection.display, False);
    auto previous = XSetErrorHandler (ignoreError);

    XWindowAttributes attributes {};
    Window root = 0, parent = 0, *children = nullptr;
    unsigned numChildren = 0;

    // Both requests must succeed for the window to count as existing; a bad id makes either one
    // return zero, leaving info at its defaults.
    if (XGetWindowAttributes (connection.display, (Window) window, &attributes) != 0
        && XQueryTree (connection.display, (Window) window, &root, &parent, &children, &numChildren) != 0)
    {
        info.exists = true;
        info.parent = parent;
        info.width = attributes.width;
        info.height = attributes.height;
        info.mapped = attributes.map_state != IsUnmapped;
    }

    if (children != nullptr)
        XFree (children);

    // The second sync makes errors from the requests above arrive while ignoreError is still
    // installed.
    XSync (connection.display, False);
    XSetErrorHandler (previous);
    return info;
}

bool EngineProbe::sendKey (uint64_t window, uint64_t keysym, bool press)
{
    DisplayConnection connection;

    if (connection.display == nullptr || window == 0)
        return false;

    XSync (connection.display, False);
    auto previous = XSetErrorHandler (ignoreError);

    XKeyEvent key {};
    key.type = press ? KeyPress : KeyRelease;
    key.display = connection.display;
    key.window = (Window) window;
    key.root = DefaultRootWindow (connection.display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode (connection.display, (KeySym) keysym);

    // With propagate set, the event goes up to the first ancestor that selects the mask when the
    // window itself does not; a nonzero return only means the event was sent, not that anyone read
    // it.
    const auto sent = XSendEvent (connection.display, (Window) window, True,
                                  press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*> (&key));
    XSync (connection.display, False);
    XSetErrorHandler (previous);
    return sent != 0;
}

// Windows live as long as the connection that made them: one for the whole program.
static Display* windowDisplay()
{
    // Opened on the first call and never closed, so windows made here outlive each call; a failed
    // open stays null for every later call.
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

uint64_t EngineProbe::createWindow (int width, int height)
{
    auto* display = windowDisplay();

    if (display == nullptr || width <= 0 || height <= 0)
        return 0;

    const int screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width, (unsigned) height,
                                             0, BlackPixel (display, screen), BlackPixel (display, screen));
    XMapWindow (display, window);
    // Makes the window exist and be mapped on the server before its id is given to other
    // connections, such as queryWindow's.
    XSync (display, False);
    return window;
}

void EngineProbe::destroyWindow (uint64_t window)
{
    if (auto* display = windowDisplay(); display != nullptr && window != 0)
    {
        XSync (display, False);
        auto previous = XSetErrorHandler (ignoreError);
        XDestroyWindow (display, (Window) window);
        XSync (display, False);
        XSetErrorHandler (previous);
    }
}

} // namespace glimmerlath::engine
