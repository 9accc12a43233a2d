#pragma once

#include "AAX.h"

/** Reports a false condition to the host's assertion service, when there is one. Never stops. */
void AAX_Assert (bool condition, const char* file, int32_t line, const char* conditionText);
