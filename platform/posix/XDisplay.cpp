/*
 * Keeps one reference-counted X connection for the message thread and routes X errors to the
 * innermost trap on the failing display. Traps nest through their outer pointers; the outermost
 * one installs the error handler and puts back the one it found when it ends.
 */
#include "XDisplay.h"

namespace glimmerlath::platform::x11
{

namespace
{
    Display* sharedDisplay = nullptr;
    int sharedDisplayHolders = 0;

    ScopedErrorTrap* innermostTrap = nullptr;
    XErrorHandler handlerBeforeTraps = nullptr;
}

SharedDisplay::SharedDisplay()
{
    // Only the first holder opens; if that fails the count stays 0 and the next holder tries
    // again.
    if (sharedDisplayHolders == 0)
        sharedDisplay = XOpenDisplay (nullptr);

    if (sharedDisplay != nullptr)
    {
        ++sharedDisplayHolders;
        display = sharedDisplay;
    }
}

SharedDisplay::~SharedDisplay()
{
    if (display != nullptr && --sharedDisplayHolders == 0)
    {
        XCloseDisplay (sharedDisplay);
        sharedDisplay = nullptr;
    }
}

//==============================================================================
ScopedErrorTrap::ScopedErrorTrap (Display* d)
    : display (d), outer (innermostTrap)
{
    // Errors of earlier requests are not this scope's.
    XSync (display, False);

    if (outer == nullptr)
        handlerBeforeTraps = XSetErrorHandler (handleError);

    innermostTrap = this;
}

ScopedErrorTrap::~ScopedErrorTrap()
{
    // Collects the errors of this scope's requests while this trap is still the innermost one.
    XSync (display, False);
    innermostTrap = outer;

    if (outer == nullptr)
        XSetErrorHandler (handlerBeforeTraps);
}

bool ScopedErrorTrap::failed()
{
    XSync (display, False);
    return sawError;
}

int ScopedErrorTrap::handleError (Display* d, XErrorEvent* event)
{
    for (auto* trap = innermostTrap; trap != nullptr; trap = trap->outer)
    {
        if (trap->display == d)
        {
            trap->sawError = true;
            return 0;
        }
    }

    return handlerBeforeTraps != nullptr ? handlerBeforeTraps (d, event) : 0;
}

} // namespace glimmerlath::platform::x11
