#pragma once

// Utilities of native processing: the field index macro lives in AAX.h.
#include "AAX.h"
