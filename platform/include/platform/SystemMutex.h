#pragma once

#include <cstdint>

namespace glimmerlath::platform
{

/** A system mutex object (CreateMutexA / WaitForSingleObject / ReleaseMutex / CloseHandle).

    As with the Windows object, one thread owns it at a time and the owner may
    take it again without waiting; every take needs its own release.
*/
struct SystemMutex;

/** Creates a mutex that no thread owns; nullptr when the system refuses. */
SystemMutex* createSystemMutex();

/** Waits without time limit until the calling thread owns the mutex. */
void waitForSystemMutex (SystemMutex& mutex);

/** Gives back one take; false, with nothing changed, when the caller is not the owner. */
bool releaseSystemMutex (SystemMutex& mutex);

/** Destroys a mutex made by createSystemMutex; nullptr is ignored. */
void closeSystemMutex (SystemMutex* mutex);

/** The calling thread's id (GetCurrentThreadId); never 0. */
uint32_t getCurrentThreadId() noexcept;

/** While set, createSystemMutex refuses every request. For tests only. */
void setSystemMutexCreationFailsForTesting (bool shouldFail) noexcept;

} // namespace glimmerlath::platform
