/*
 * Wraps a system mutex and records the ID of the thread holding it. Lock from the holding thread
 * returns false at once instead of waiting, and Unlock from any other thread does nothing.
 */
#include "AAX_CMutex.h"

#include "platform/SystemMutex.h"

namespace platform = glimmerlath::platform;

AAX_CMutex::AAX_CMutex()
    : mHandle (platform::createSystemMutex())
{
}

AAX_CMutex::~AAX_CMutex()
{
    platform::closeSystemMutex (mHandle);
}

bool AAX_CMutex::Lock()
{
    const auto self = platform::getCurrentThreadId();

    if (mOwner.load() == self)
        return false;

    if (mHandle != nullptr)
        platform::waitForSystemMutex (*mHandle);

    mOwner.store (self);
    return true;
}

void AAX_CMutex::Unlock()
{
    if (mOwner.load() != platform::getCurrentThreadId())
        return;

    mOwner.store (0);

    if (mHandle != nullptr)
        platform::releaseSystemMutex (*mHandle);
}
