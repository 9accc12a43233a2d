#pragma once

#include <atomic>
#include <cstdint>

namespace glimmerlath::platform { struct SystemMutex; }

/** A system mutex that its holder re-enters without waiting.

    Lock answers false when the calling thread holds it already; only the take that
    answered true is to be given back with Unlock.
*/
class AAX_CMutex
{
public:
    /** Asks the system for the mutex; IsValid tells whether it was given. */
    AAX_CMutex();
    ~AAX_CMutex();

    bool IsValid() const noexcept   { return mHandle != nullptr; }

    /** False at once for the holder; otherwise waits without limit, then true. */
    bool Lock();
    /** Gives the mutex back when the calling thread holds it; does nothing otherwise. */
    void Unlock();

private:
    std::atomic<uint32_t> mOwner { 0 };
    glimmerlath::platform::SystemMutex* mHandle;

    AAX_CMutex (const AAX_CMutex&) = delete;
    AAX_CMutex& operator= (const AAX_CMutex&) = delete;
};
