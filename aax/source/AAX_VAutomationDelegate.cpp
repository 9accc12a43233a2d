/*
 * Wraps the host's automation delegate interface. The constructor asks the host for the first
 * version and the destructor gives it back. Each method forwards its call with the same arguments
 * and returns the host's result.
 */
#include "AAX_VAutomationDelegate.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"

// A null host, or one without the interface, leaves the field null; every forwarded call then
// answers AAX_ERROR_NULL_OBJECT instead of calling the host.
AAX_VAutomationDelegate::AAX_VAutomationDelegate (IACFUnknown* host)
{
    QueryInterfaceInto (host, IID_IAAXAutomationDelegateV1, mIAutomationDelegate);
}

AAX_VAutomationDelegate::~AAX_VAutomationDelegate()
{
    ReleaseInterface (mIAutomationDelegate);
}

#define AAX_FORWARD(call) \
    return mIAutomationDelegate != nullptr ? mIAutomationDelegate->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VAutomationDelegate::RegisterParameter (AAX_CParamID id)                          { AAX_FORWARD (RegisterParameter (id)); }
AAX_Result AAX_VAutomationDelegate::UnregisterParameter (AAX_CParamID id)                        { AAX_FORWARD (UnregisterParameter (id)); }
AAX_Result AAX_VAutomationDelegate::RequestValueChange (AAX_CParamID id, double normalizedValue) { AAX_FORWARD (RequestValueChange (id, normalizedValue)); }
AAX_Result AAX_VAutomationDelegate::ReportCurrentValue (AAX_CParamID id, double normalizedValue) { AAX_FORWARD (ReportCurrentValue (id, normalizedValue)); }
AAX_Result AAX_VAutomationDelegate::RequestTouch (AAX_CParamID id)                               { AAX_FORWARD (RequestTouch (id)); }
AAX_Result AAX_VAutomationDelegate::RequestRelease (AAX_CParamID id)                             { AAX_FORWARD (RequestRelease (id)); }
AAX_Result AAX_VAutomationDelegate::ForwardToV1Slot9()                                           { AAX_FORWARD (Slot9()); }

#undef AAX_FORWARD
