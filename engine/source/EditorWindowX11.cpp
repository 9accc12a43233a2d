/*
 * Implements EditorWindow for X11, giving each window a Display connection of its own that Native
 * owns and closes. create makes a child of the host's window, selects expose, key and structure
 * events, maps it and reads back its parent. dispatchPending drains that connection, painting on
 * the last Expose of a burst, tracking the size from ConfigureNotify and turning key events into
 * Key records. ScopedErrorTrap wraps calls that may hit a vanished parent or window, counting X
 * errors in a shared counter instead of letting the default handler end the process.
 */
#include "EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace glimmerlath::engine
{

namespace
{
    // Reset when each trap opens, so it counts only errors since the most recent trap began.
    int trappedErrors = 0;

    int countError (Display*, XErrorEvent*)
    {
        ++trappedErrors;
        return 0;
    }

    // Turns X errors of the calls in its scope into a count instead of the default exit.
    class ScopedErrorTrap
    {
    public:
        explicit ScopedErrorTrap (Display* d) : display (d)
        {
            // Syncing before the reset sends earlier errors to the old handler instead of into
            // this trap's count.
            XSync (display, False);
            trappedErrors = 0;
            previous = XSetErrorHandler (countError);
        }

        ~ScopedErrorTrap()
        {
            XSync (display, False);
            XSetErrorHandler (previous);
        }

        bool failed() const
        {
            // Errors arrive only once the server has answered, so the count is read after every
            // request sent so far.
            XSync (display, False);
            return trappedErrors != 0;
        }

    private:
        Display* display;
        XErrorHandler previous = nullptr;
    };

    constexpr unsigned long backgroundColour = 0x203040;
    constexpr unsigned long titleColour = 0xE0C060;
}

// The window lives on a display connection of its own.
struct EditorWindow::Native
{
    ~Native()
    {
        if (display == nullptr)
            return;

        if (window != 0)
        {
            // The host may already have destroyed the parent, and this window with it; the trap
            // keeps the resulting errors from ending the process.
            ScopedErrorTrap trap (display);

            if (gc != nullptr)
                XFreeGC (display, gc);

            XDestroyWindow (display, window);
        }

        XCloseDisplay (display);
    }

    void paint()
    {
        XSetForeground (display, gc, backgroundColour);
        XFillRectangle (display, window, gc, 0, 0, (unsigned) width, (unsigned) height);
        XSetForeground (display, gc, titleColour);
        const char* title = "Glimmerlath";
        XDrawString (display, window, gc, 16, 24, title, (int) std::strlen (title));
    }

    Display* display = nullptr;
    Window window = 0;
    Window parent = 0;
    GC gc = nullptr;
    int width = 0, height = 0;
};

EditorWindow::EditorWindow (std::unique_ptr<Native> n) : native (std::move (n)) {}
EditorWindow::~EditorWindow() = default;

std::unique_ptr<EditorWindow> EditorWindow::create (uint64_t parentWindow, int width, int height)
{
    auto n = std::make_unique<Native>();
    n->display = XOpenDisplay (nullptr);

    if (n->display == nullptr)
        return nullptr;

    {
        ScopedErrorTrap trap (n->display);
        const int screen = DefaultScreen (n->display);
        n->window = XCreateSimpleWindow (n->display, (Window) parentWindow, 0, 0, (unsigned) width, (unsigned) height, 0,
                                         BlackPixel (n->display, screen), backgroundColour);

        // A parent that is no window: nothing was made.
        if (trap.failed())
        {
            // Clearing the id keeps Native's destructor from destroying a window that was never
            // made; the connection is still closed there.
            n->window = 0;
            return nullptr;
        }

        // StructureNotifyMask brings the ConfigureNotify events that keep width and height
        // current.
        XSelectInput (n->display, n->window, ExposureMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow (n->display, n->window);
        n->gc = XCreateGC (n->display, n->window, 0, nullptr);
    }

    n->width = width;
    n->height = height;

    Window root = 0, *children = nullptr;
    unsigned numChildren = 0;

    // The parent as the server reports it is kept for parent(); the children list is freed unused.
    if (XQueryTree (n->display, n->window, &root, &n->parent, &children, &numChildren) != 0 && children != nullptr)
        XFree (children);

    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (n)));
}

uint64_t EditorWindow::handle() const noexcept  { return native->window; }
uint64_t EditorWindow::parent() const noexcept  { return native->parent; }

void EditorWindow::setSize (int width, int height)
{
    {
        ScopedErrorTrap trap (native->display);
        XResizeWindow (native->display, native->window, (unsigned) width, (unsigned) height);
    }

    native->width = width;
    native->height = height;
}

std::vector<EditorWindow::Key> EditorWindow::dispatchPending()
{
    std::vector<Key> keys;
    auto& n = *native;
    ScopedErrorTrap trap (n.display);

    // XPending flushes output and counts what has arrived without blocking, so the loop ends once
    // the queue is empty.
    while (XPending (n.display) > 0)
    {
        XEvent e;
        XNextEvent (n.display, &e);

        if (e.xany.window != n.window)
            continue;

        switch (e.type)
        {
            case Expose:
                // count is the number of Expose events still to follow; painting only on the last
                // draws once per burst, and paint redraws everything anyway.
                if (e.xexpose.count == 0)
                    n.paint();
                break;

            case ConfigureNotify:
                n.width = e.xconfigure.width;
                n.height = e.xconfigure.height;
                break;

            case KeyPress:
            case KeyRelease:
            {
                char typed[16] = {};
                KeySym keysym = 0;
                // Gives the keysym and any characters the key types under the event's modifier
                // state; the limit one short of the buffer keeps typed terminated.
                XLookupString (&e.xkey, typed, (int) sizeof (typed) - 1, &keysym, nullptr);

                Key key;
                key.press = e.type == KeyPress;
                key.code = (int32_t) e.xkey.keycode;
                key.symbol = (int64_t) keysym;
                key.modifiers = (int64_t) e.xkey.state;
                key.text = typed;
                keys.push_back (std::move (key));
                break;
            }

            default:
                break;
        }
    }

    // Sends the paint requests now instead of leaving them buffered until the next flush.
    XFlush (n.display);
    return keys;
}

void EditorWindow::releaseModuleResources() {}

} // namespace glimmerlath::engine
