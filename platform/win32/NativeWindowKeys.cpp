/*
 * Hooks a Win32 window by replacing its window procedure, passing every message to a KeyHookProc
 * as a NativeKeyMessage that holds the raw message. A process-wide map from window to saved
 * procedure and hook proc lets the one replacement procedure serve every hooked window; install
 * fills an entry, and remove takes it out and puts the saved procedure back. sendKeyMessage
 * replays such a record synchronously into another window.
 */
#include "platform/NativeWindowKeys.h"

#include "Win32Headers.h"

#include <cstring>
#include <map>

namespace glimmerlath::platform
{

namespace
{
    // One message as the window procedure received it.
    struct MessageRecord
    {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // The record field must hold all four message values.
    static_assert (sizeof (MessageRecord) <= sizeof (NativeKeyMessage::record));

    struct HookedWindow
    {
        WNDPROC savedProc = nullptr;
        KeyHookProc proc = nullptr;
    };

    // Message thread only, like the windows themselves.
    std::map<HWND, HookedWindow> hookedWindows;

    NativeKeyMessage::Kind kindOf (UINT message)
    {
        using Kind = NativeKeyMessage::Kind;

        switch (message)
        {
            case WM_KEYDOWN:        return Kind::keyDown;
            case WM_KEYUP:          return Kind::keyUp;
            case WM_CHAR:           return Kind::character;
            case WM_DEADCHAR:       return Kind::deadCharacter;
            case WM_SYSKEYDOWN:     return Kind::systemKeyDown;
            case WM_SYSKEYUP:       return Kind::systemKeyUp;
            case WM_SYSCHAR:        return Kind::systemCharacter;
            case WM_APPCOMMAND:     return Kind::appCommand;
            // Every message is passed on, with Kind::other for those not listed.
            default:                return Kind::other;
        }
    }

    LRESULT CALLBACK hookedWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const auto found = hookedWindows.find (window);

        if (found == hookedWindows.end())
            return DefWindowProcW (window, message, wParam, lParam);

        // Copied, since the proc may remove the hook and erase this entry while it runs.
        const auto hooked = found->second;

        NativeKeyMessage m;
        m.kind = kindOf (message);
        const MessageRecord record { window, message, wParam, lParam };
        std::memcpy (m.record, &record, sizeof (record));

        // A false answer from the proc sends the message to default handling instead of the saved
        // procedure.
        if (! hooked.proc (window, m))
            return DefWindowProcW (window, message, wParam, lParam);

        return CallWindowProcW (hooked.savedProc, window, message, wParam, lParam);
    }
}

struct NativeKeyHook::Watch
{
    HWND window = nullptr;
};

NativeKeyHook::NativeKeyHook() = default;

NativeKeyHook::~NativeKeyHook()
{
    remove();
}

bool NativeKeyHook::install (NativeWindowHandle window, KeyHookProc proc)
{
    remove();

    auto* hwnd = static_cast<HWND> (window);

    // A window already hooked by any NativeKeyHook is refused, so the map keeps one saved
    // procedure per window.
    if (hwnd == nullptr || proc == nullptr || ! IsWindow (hwnd) || hookedWindows.count (hwnd) != 0)
        return false;

    // The current procedure is saved before it is replaced, so remove() can put it back.
    auto* saved = reinterpret_cast<WNDPROC> (GetWindowLongPtrW (hwnd, GWLP_WNDPROC));
    hookedWindows[hwnd] = { saved, proc };
    SetWindowLongPtrW (hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (hookedWindowProc));

    watch = std::make_shared<Watch>();
    watch->window = hwnd;
    return true;
}

void NativeKeyHook::remove()
{
    const auto w = std::exchange (watch, nullptr);

    if (w == nullptr)
        return;

    const auto found = hookedWindows.find (w->window);

    // The entry can be gone already; nothing is restored then.
    if (found == hookedWindows.end())
        return;

    // Put back only on the window that was hooked, and only while it exists.
    if (IsWindow (w->window))
        SetWindowLongPtrW (w->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (found->second.savedProc));

    hookedWindows.erase (found);
}

bool NativeKeyHook::isInstalled() const noexcept
{
    return watch != nullptr;
}

NativeWindowHandle NativeKeyHook::getHookedWindow() const noexcept
{
    return watch != nullptr ? watch->window : nullptr;
}

//==============================================================================
void sendKeyMessage (NativeWindowHandle target, const NativeKeyMessage& message)
{
    if (target == nullptr)
        return;

    MessageRecord record;
    std::memcpy (&record, message.record, sizeof (record));
    // Sent synchronously to the target with the recorded message and parameters; the recorded
    // window is not used, and the kind is not checked.
    SendMessageW (static_cast<HWND> (target), record.message, record.wParam, record.lParam);
}

} // namespace glimmerlath::platform
