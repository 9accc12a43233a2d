/*
 * Watches an X11 window's key presses and releases through a second, private display connection,
 * and replays recorded key events into a window. install opens that connection, selects key events
 * on the window and registers its socket with the event loop; each wakeup drains the queue and
 * hands matching events to the proc as NativeKeyMessage records holding the raw XEvent. remove
 * unregisters, deselects and closes the connection. sendKeyMessage reads such a record back and
 * sends it on the shared connection.
 */
#include "platform/NativeWindowKeys.h"

#include "XDisplay.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <utility>

namespace glimmerlath::platform
{

using namespace x11;

// A message's record holds a whole XEvent, byte for byte.
static_assert (sizeof (XEvent) <= sizeof (NativeKeyMessage::record));

// A display connection of its own selects the window's key events; the window's
// owner keeps receiving them on its own connection. The message loop serves it.
struct NativeKeyHook::Watch
{
    Display* display = nullptr;
    Window window = 0;
    KeyHookProc proc = nullptr;
    int descriptor = -1;

    // Hands each pending key event to the proc, which may remove the hook meanwhile.
    static void serve (const std::shared_ptr<Watch>& watch)
    {
        // The display is checked on every turn: a proc that calls remove() closes it and sets it
        // to null, which ends the loop.
        while (watch->display != nullptr && XPending (watch->display) > 0)
        {
            XEvent event;
            XNextEvent (watch->display, &event);

            // Other events, and key events of other windows on this connection, are dropped.
            if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.window != watch->window)
                continue;

            NativeKeyMessage message;
            message.kind = event.type == KeyPress ? NativeKeyMessage::Kind::keyDown : NativeKeyMessage::Kind::keyUp;
            std::memcpy (message.record, &event, sizeof (event));
            watch->proc (toHandle (watch->window), message);
        }
    }

    void close()
    {
        if (display == nullptr)
            return;

        // The event loop stops polling the descriptor before the connection behind it is closed.
        juce::LinuxEventLoop::unregisterFdCallback (descriptor);

        {
            // Only while the window still exists; its owner may have destroyed it.
            ScopedErrorTrap trap (display);
            XSelectInput (display, window, NoEventMask);
        }

        XCloseDisplay (std::exchange (display, nullptr));
    }
};

NativeKeyHook::NativeKeyHook() = default;

NativeKeyHook::~NativeKeyHook()
{
    remove();
}

bool NativeKeyHook::install (NativeWindowHandle window, KeyHookProc proc)
{
    remove();

    if (window == nullptr || proc == nullptr)
        return false;

    auto w = std::make_shared<Watch>();
    w->display = XOpenDisplay (nullptr);

    if (w->display == nullptr)
        return false;

    w->window = toWindow (window);
    w->proc = proc;

    {
        ScopedErrorTrap trap (w->display);
        // A bad window id shows up here as a trapped error, which closes the new connection and
        // fails the install.
        XSelectInput (w->display, w->window, KeyPressMask | KeyReleaseMask);

        if (trap.failed())
        {
            XCloseDisplay (w->display);
            return false;
        }
    }

    w->descriptor = ConnectionNumber (w->display);

    // The callback keeps only a weak reference, so once remove() has dropped the Watch a late call
    // does nothing; the locked pointer keeps it alive while serving.
    juce::LinuxEventLoop::registerFdCallback (w->descriptor, [weak = std::weak_ptr<Watch> (w)] (int)
    {
        if (auto alive = weak.lock())
            Watch::serve (alive);
    });

    watch = std::move (w);
    return true;
}

void NativeKeyHook::remove()
{
    if (auto w = std::exchange (watch, nullptr))
        w->close();
}

bool NativeKeyHook::isInstalled() const noexcept
{
    return watch != nullptr;
}

NativeWindowHandle NativeKeyHook::getHookedWindow() const noexcept
{
    return watch != nullptr ? toHandle (watch->window) : nullptr;
}

//==============================================================================
void sendKeyMessage (NativeWindowHandle target, const NativeKeyMessage& message)
{
    // Only key-down and key-up are sent; other kinds are ignored.
    if (target == nullptr
        || (message.kind != NativeKeyMessage::Kind::keyDown && message.kind != NativeKeyMessage::Kind::keyUp))
        return;

    SharedDisplay display;

    if (! display)
        return;

    XEvent event;
    std::memcpy (&event, message.record, sizeof (event));
    // The record came from another connection, so its display and window are replaced by the
    // sending ones and the subwindow is cleared.
    event.xkey.display = display.get();
    event.xkey.window = toWindow (target);
    event.xkey.subwindow = None;

    ScopedErrorTrap trap (display.get());
    // Not propagated to ancestors; the mask matches the event's own type.
    XSendEvent (display.get(), toWindow (target), False,
                event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

} // namespace glimmerlath::platform
