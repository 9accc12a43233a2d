#pragma once

#include "../support/MessageLoop.h"
#include <juce_events/juce_events.h>

#include <functional>

namespace easingtest
{

using testsupport::pump;
using testsupport::pumpUntil;

} // namespace easingtest
