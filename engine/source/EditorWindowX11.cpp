#include "EngineEditor.h"
#include "Engine.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace glimmerlath::engine
{

namespace
{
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
            XSync (display, False);
            return trappedErrors != 0;
        }

    private:
        Display* display;
        XErrorHandler previous = nullptr;
    };
}

struct EngineEditor::Native
{
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int width = 0, height = 0;
};

EngineEditor::EngineEditor (Engine& e) : owner (e) {}

EngineEditor::~EngineEditor()
{
    close();
}

bool EngineEditor::isOpen() const noexcept
{
    return native != nullptr;
}

bool EngineEditor::open (uint64_t parentWindow, int width, int height)
{
    close();

    if (parentWindow == 0 || width <= 0 || height <= 0)
        return false;

    auto n = std::make_unique<Native>();
    n->display = XOpenDisplay (nullptr);

    if (n->display == nullptr)
        return false;

    bool failed = false;

    {
        ScopedErrorTrap trap (n->display);
        const int screen = DefaultScreen (n->display);
        n->window = XCreateSimpleWindow (n->display, (Window) parentWindow, 0, 0, (unsigned) width, (unsigned) height, 0,
                                         BlackPixel (n->display, screen), 0x203040);

        if (! trap.failed())
        {
            XSelectInput (n->display, n->window, ExposureMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
            XMapWindow (n->display, n->window);
            n->gc = XCreateGC (n->display, n->window, 0, nullptr);
        }

        failed = trap.failed();

        if (failed && n->gc != nullptr)
            XFreeGC (n->display, n->gc);
    }

    // A parent that is no window: nothing was made.
    if (failed)
    {
        XCloseDisplay (n->display);
        return false;
    }

    n->width = width;
    n->height = height;

    Window root = 0, parent = 0, *children = nullptr;
    unsigned numChildren = 0;

    if (XQueryTree (n->display, n->window, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
        XFree (children);

    native = std::move (n);

    auto event = makeEvent (EngineEventKind::editorOpened, nullptr);
    event.value = (int64_t) native->window;
    event.ptr = reinterpret_cast<const void*> ((uintptr_t) parent);
    event.index = width;
    event.result = height;
    owner.report (event);
    return true;
}

void EngineEditor::close()
{
    if (native == nullptr)
        return;

    const auto window = native->window;

    {
        ScopedErrorTrap trap (native->display);
        XFreeGC (native->display, native->gc);
        XDestroyWindow (native->display, native->window);
    }

    XCloseDisplay (native->display);
    native.reset();

    auto event = makeEvent (EngineEventKind::editorClosed, nullptr);
    event.value = (int64_t) window;
    owner.report (event);
}

void EngineEditor::resize (int width, int height)
{
    if (native == nullptr || width <= 0 || height <= 0)
        return;

    {
        ScopedErrorTrap trap (native->display);
        XResizeWindow (native->display, native->window, (unsigned) width, (unsigned) height);
    }

    native->width = width;
    native->height = height;

    auto event = makeEvent (EngineEventKind::editorResized, nullptr);
    event.value = (int64_t) native->window;
    event.index = width;
    event.result = height;
    owner.report (event);
}

void EngineEditor::paint()
{
    auto& n = *native;
    XSetForeground (n.display, n.gc, 0x203040);
    XFillRectangle (n.display, n.window, n.gc, 0, 0, (unsigned) n.width, (unsigned) n.height);
    XSetForeground (n.display, n.gc, 0xE0C060);
    const char* title = "Glimmerlath";
    XDrawString (n.display, n.window, n.gc, 16, 24, title, (int) std::strlen (title));
}

void EngineEditor::idle()
{
    if (native == nullptr)
        return;

    ScopedErrorTrap trap (native->display);

    while (native != nullptr && XPending (native->display) > 0)
    {
        XEvent e;
        XNextEvent (native->display, &e);

        if (e.xany.window != native->window)
            continue;

        switch (e.type)
        {
            case Expose:
                if (e.xexpose.count == 0)
                    paint();
                break;

            case ConfigureNotify:
                native->width = e.xconfigure.width;
                native->height = e.xconfigure.height;
                break;

            case KeyPress:
            case KeyRelease:
            {
                char typed[16] = {};
                KeySym keysym = 0;
                XLookupString (&e.xkey, typed, (int) sizeof (typed) - 1, &keysym, nullptr);

                auto event = makeEvent (EngineEventKind::key, nullptr);
                event.opcode = e.type;
                event.index = (int32_t) e.xkey.keycode;
                event.value = (int64_t) keysym;
                event.result = (int64_t) e.xkey.state;
                event.text = typed;
                owner.report (event);
                break;
            }

            default:
                break;
        }
    }

    XFlush (native->display);
}

} // namespace glimmerlath::engine
