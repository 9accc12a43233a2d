#pragma once

#include <platform/NativeWindow.h>

#include <memory>

namespace glimmerlath::platform
{

/** One message that arrived at a hooked window, kept in the system's own record. */
struct NativeKeyMessage
{
    enum class Kind
    {
        keyDown,            // WM_KEYDOWN, X KeyPress
        keyUp,              // WM_KEYUP, X KeyRelease
        character,          // WM_CHAR
        deadCharacter,      // WM_DEADCHAR
        systemKeyDown,      // WM_SYSKEYDOWN
        systemKeyUp,        // WM_SYSKEYUP
        systemCharacter,    // WM_SYSCHAR
        appCommand,         // WM_APPCOMMAND
        other
    };

    Kind kind = Kind::other;
    alignas (8) unsigned char record[192] {};
};

/** Called on the message thread with each message of a hooked window. Answers false
    when the window is nobody's any more: the message then gets the system's default
    handling instead of the window's own (where the system lets a hook choose).
*/
using KeyHookProc = bool (*) (NativeWindowHandle window, const NativeKeyMessage& message);

//==============================================================================
/** Sees the keyboard messages of another library's window while installed; the window
    keeps handling its own messages as before. Used on the message thread only.
*/
class NativeKeyHook
{
public:
    NativeKeyHook();
    ~NativeKeyHook();

    /** Hooks the window; any window hooked before is released first. False when the
        window does not exist or cannot be watched.
    */
    bool install (NativeWindowHandle window, KeyHookProc proc);

    /** Releases the window that was hooked, if it still exists; a no-op when none is. */
    void remove();

    bool isInstalled() const noexcept;
    NativeWindowHandle getHookedWindow() const noexcept;

private:
    struct Watch;
    std::shared_ptr<Watch> watch;

    JUCE_DECLARE_NON_COPYABLE (NativeKeyHook)
};

/** Sends a message unchanged to another window (SendMessageW); nothing when it is gone. */
void sendKeyMessage (NativeWindowHandle target, const NativeKeyMessage& message);

} // namespace glimmerlath::platform
