#pragma once

// Xlib pieces shared by the native window facilities; private to platform/.

#include <X11/Xlib.h>

#include <cstdint>

namespace glimmerlath::platform::x11
{

/** The process's connection for the windows this layer makes. Opened by the first
    holder and closed by the last one, since windows live as long as their connection.
    Message thread only.
*/
class SharedDisplay
{
public:
    SharedDisplay();
    ~SharedDisplay();

    Display* get() const noexcept       { return display; }
    explicit operator bool() const noexcept { return display != nullptr; }

    SharedDisplay (const SharedDisplay&) = delete;
    SharedDisplay& operator= (const SharedDisplay&) = delete;

private:
    Display* display = nullptr;
};

/** Turns the X errors of one display raised in its scope into a flag instead of
    the default handler's exit; errors of other displays go to the handler before it.
*/
class ScopedErrorTrap
{
public:
    explicit ScopedErrorTrap (Display* display);
    ~ScopedErrorTrap();

    /** True once a request made in this scope has failed (waits for the server). */
    bool failed();

    ScopedErrorTrap (const ScopedErrorTrap&) = delete;
    ScopedErrorTrap& operator= (const ScopedErrorTrap&) = delete;

private:
    static int handleError (Display*, XErrorEvent*);

    Display* display;
    ScopedErrorTrap* outer;
    bool sawError = false;
};

inline Window toWindow (void* handle) noexcept      { return (Window) (uintptr_t) handle; }
inline void* toHandle (Window window) noexcept      { return (void*) (uintptr_t) window; }

} // namespace glimmerlath::platform::x11
