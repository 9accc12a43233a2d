/*
 * Stands in for the host's automation delegate behind the library's AAX_IAutomationDelegate.
 * Parameter registration, value requests, value reports and touch gestures are each declared as an
 * override over the one host interface this object holds.
 */
#pragma once

#include "AAX_IAutomationDelegate.h"
#include "AAX_IACFAutomationDelegate.h"

/** The host's automation delegate, asked once at construction. */
class AAX_VAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    explicit AAX_VAutomationDelegate (IACFUnknown* host);
    ~AAX_VAutomationDelegate() override;

    AAX_Result RegisterParameter (AAX_CParamID id) override;
    AAX_Result UnregisterParameter (AAX_CParamID id) override;
    AAX_Result RequestValueChange (AAX_CParamID id, double normalizedValue) override;
    AAX_Result ReportCurrentValue (AAX_CParamID id, double normalizedValue) override;
    AAX_Result RequestTouch (AAX_CParamID id) override;
    AAX_Result RequestRelease (AAX_CParamID id) override;
    AAX_Result ForwardToV1Slot9() override;

private:
    /* Starts as null, so it holds null until the constructor sets it from the host object. */
    AAX_IACFAutomationDelegate* mIAutomationDelegate = nullptr;

    /* Copying is disabled so that only one object holds this host interface pointer. */
    AAX_VAutomationDelegate (const AAX_VAutomationDelegate&) = delete;
    AAX_VAutomationDelegate& operator= (const AAX_VAutomationDelegate&) = delete;
};
