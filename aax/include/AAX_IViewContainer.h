#pragma once

#include "AAX.h"

/** The host's view container as the GUI sees it. */
class AAX_IViewContainer
{
public:
    virtual ~AAX_IViewContainer() {}

    /** The kind of native view (AAX_EViewContainer_Type); 0 when unknown. */
    virtual int32_t QueryViewType() = 0;
    /** The native view; null when unknown. */
    virtual void* QueryNativeView() = 0;
    /** The modifier keys held now. */
    virtual AAX_Result GetModifiers (uint32_t* modifiers) = 0;
    /** Asks for a new view size; 0 means accepted. */
    virtual AAX_Result SetViewSize (AAX_Point& size) = 0;
    /** Mouse events on a parameter's control, with the modifier bits. */
    virtual AAX_Result HandleParameterMouseDown (AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag (AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp (AAX_CParamID id, uint32_t modifiers) = 0;
    /** Passed to the host's second version; no caller in the system. */
    virtual AAX_Result ForwardToV2Slot10() = 0;
    virtual AAX_Result ForwardToV2Slot11() = 0;
    virtual AAX_Result ForwardToV2Slot12() = 0;
};
