/*
 * Checks a recursive system mutex across two threads: the owner takes it twice and has to release
 * it twice before the other thread can get it. A thread that does not own the mutex cannot release
 * it, and creation can be forced to fail for testing.
 */
#include "platform/SystemMutex.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

using namespace glimmerlath::platform;

TEST (SystemMutex, OwnerReentersOthersWaitAndCannotRelease)
{
    auto* mutex = createSystemMutex();
    ASSERT_NE (mutex, nullptr);

    waitForSystemMutex (*mutex);
    waitForSystemMutex (*mutex);    // the owner takes it again without waiting

    std::atomic<bool> otherOwns { false };
    std::atomic<bool> otherReleaseRefused { false };

    std::thread other ([&]
    {
        otherReleaseRefused = ! releaseSystemMutex (*mutex);
        waitForSystemMutex (*mutex);
        otherOwns = true;
        releaseSystemMutex (*mutex);
    });

    // The sleeps give the other thread time to block, so these checks depend on timing rather than
    // on a signal.
    juce::Thread::sleep (100);
    EXPECT_FALSE (otherOwns);

    EXPECT_TRUE (releaseSystemMutex (*mutex));
    juce::Thread::sleep (100);
    EXPECT_FALSE (otherOwns) << "one take is still held";

    EXPECT_TRUE (releaseSystemMutex (*mutex));
    other.join();

    EXPECT_TRUE (otherReleaseRefused);
    EXPECT_TRUE (otherOwns);
    // Once the other thread has taken and released it, nobody holds it, so a further release is
    // refused.
    EXPECT_FALSE (releaseSystemMutex (*mutex)) << "no take left to give back";

    closeSystemMutex (mutex);
    // Closing a null mutex must be accepted without effect.
    closeSystemMutex (nullptr);
}

TEST (SystemMutex, CreationCanBeRefused)
{
    setSystemMutexCreationFailsForTesting (true);
    EXPECT_EQ (createSystemMutex(), nullptr);
    // The forced failure is switched off at once, so later creations, in this test and in others,
    // behave normally.
    setSystemMutexCreationFailsForTesting (false);

    auto* mutex = createSystemMutex();
    EXPECT_NE (mutex, nullptr);
    closeSystemMutex (mutex);
}
