/*
 * Uses JUCE's millisecond counter, which is also 32 bits and wraps around.
 */
#include "platform/Clock.h"

#include <juce_core/juce_core.h>

namespace glimmerlath::platform
{

uint32_t getSystemMilliseconds() noexcept
{
    return juce::Time::getMillisecondCounter();
}

} // namespace glimmerlath::platform
