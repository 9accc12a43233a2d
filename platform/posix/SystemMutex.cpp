#include "platform/SystemMutex.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

#include <sys/syscall.h>
#include <unistd.h>

namespace glimmerlath::platform
{

struct SystemMutex
{
    std::mutex lock;
    std::condition_variable released;
    uint32_t owner = 0;
    uint32_t takes = 0;
};

namespace
{
    std::atomic<bool> creationFails { false };
}

SystemMutex* createSystemMutex()
{
    if (creationFails.load())
        return nullptr;

    return new (std::nothrow) SystemMutex();
}

void waitForSystemMutex (SystemMutex& mutex)
{
    const auto self = getCurrentThreadId();
    std::unique_lock<std::mutex> hold (mutex.lock);
    mutex.released.wait (hold, [&] { return mutex.owner == 0 || mutex.owner == self; });
    mutex.owner = self;
    ++mutex.takes;
}

bool releaseSystemMutex (SystemMutex& mutex)
{
    {
        std::lock_guard<std::mutex> hold (mutex.lock);

        if (mutex.owner != getCurrentThreadId() || mutex.takes == 0)
            return false;

        if (--mutex.takes > 0)
            return true;

        mutex.owner = 0;
    }

    mutex.released.notify_one();
    return true;
}

void closeSystemMutex (SystemMutex* mutex)
{
    delete mutex;
}

// The kernel's id of the thread: never 0, unique among running threads, and no thread-local
// storage in the modules that use it (a module loaded at run time would need dynamic TLS).
uint32_t getCurrentThreadId() noexcept
{
    return uint32_t (::syscall (SYS_gettid));
}

void setSystemMutexCreationFailsForTesting (bool shouldFail) noexcept
{
    creationFails.store (shouldFail);
}

} // namespace glimmerlath::platform
