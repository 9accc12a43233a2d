/*
 * Wraps an unnamed Windows mutex, which a thread may take repeatedly and must release as often; a
 * test switch makes creation fail.
 */
#include "platform/SystemMutex.h"

#include "Win32Headers.h"

#include <atomic>
#include <new>

namespace glimmerlath::platform
{

struct SystemMutex
{
    HANDLE handle = nullptr;
};

namespace
{
    std::atomic<bool> creationFails { false };
}

SystemMutex* createSystemMutex()
{
    if (creationFails.load())
        return nullptr;

    // Unnamed, and not owned by any thread at first.
    auto* handle = CreateMutexA (nullptr, FALSE, nullptr);

    if (handle == nullptr)
        return nullptr;

    auto* mutex = new (std::nothrow) SystemMutex();

    if (mutex == nullptr)
    {
        // The handle is closed when the wrapper cannot be allocated, so no handle stays open.
        CloseHandle (handle);
        return nullptr;
    }

    mutex->handle = handle;
    return mutex;
}

void waitForSystemMutex (SystemMutex& mutex)
{
    WaitForSingleObject (mutex.handle, INFINITE);
}

bool releaseSystemMutex (SystemMutex& mutex)
{
    // False when the calling thread does not own the mutex.
    return ReleaseMutex (mutex.handle) != 0;
}

void closeSystemMutex (SystemMutex* mutex)
{
    // A null mutex is ignored.
    if (mutex == nullptr)
        return;

    CloseHandle (mutex->handle);
    delete mutex;
}

uint32_t getCurrentThreadId() noexcept
{
    return (uint32_t) GetCurrentThreadId();
}

void setSystemMutexCreationFailsForTesting (bool shouldFail) noexcept
{
    creationFails.store (shouldFail);
}

} // namespace glimmerlath::platform
