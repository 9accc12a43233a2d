#pragma once

#include "AAX.h"

/** Transport state sent with AAX_eNotificationEvent_TransportStateChanged. */
struct AAX_TransportStateInfo_V1
{
    AAX_CBoolean mIsRecording;
};
