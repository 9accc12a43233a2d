#pragma once

#include "AAX.h"

/** The host's automation delegate as parameters see it. */
class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() {}

    /** A parameter joins or leaves the host's automation. */
    virtual AAX_Result RegisterParameter (AAX_CParamID id) = 0;
    virtual AAX_Result UnregisterParameter (AAX_CParamID id) = 0;
    /** Asks the host to change a parameter to a normalized value. */
    virtual AAX_Result RequestValueChange (AAX_CParamID id, double normalizedValue) = 0;
    /** Tells the host the parameter's current normalized value. */
    virtual AAX_Result ReportCurrentValue (AAX_CParamID id, double normalizedValue) = 0;
    /** The start and end of a gesture on the parameter. */
    virtual AAX_Result RequestTouch (AAX_CParamID id) = 0;
    virtual AAX_Result RequestRelease (AAX_CParamID id) = 0;
    /** Host slot 9; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot9() = 0;
};
