#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's automation delegate: the road by which a parameter asks the host for changes. */
class AAX_IACFAutomationDelegate : public IACFUnknown
{
public:
    /** 3, 4: a parameter joins or leaves the host's automation. */
    virtual AAX_Result RegisterParameter (AAX_CParamID id) = 0;
    virtual AAX_Result UnregisterParameter (AAX_CParamID id) = 0;
    /** 5: asks the host to change a parameter to a normalized value. */
    virtual AAX_Result RequestValueChange (AAX_CParamID id, double normalizedValue) = 0;
    /** 6: tells the host the parameter's current normalized value. */
    virtual AAX_Result ReportCurrentValue (AAX_CParamID id, double normalizedValue) = 0;
    /** 7, 8: the start and end of a gesture on the parameter. */
    virtual AAX_Result RequestTouch (AAX_CParamID id) = 0;
    virtual AAX_Result RequestRelease (AAX_CParamID id) = 0;
    /** 9: not used by the system. */
    virtual AAX_Result Slot9() = 0;

protected:
    ~AAX_IACFAutomationDelegate() = default;
};

inline constexpr acfIID IID_IAAXAutomationDelegateV1 = acfMakeUID ("{9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E}");
