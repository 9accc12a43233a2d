#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's view container, first version. */
class AAX_IACFViewContainer : public IACFUnknown
{
public:
    /** 3: the kind of native view (AAX_EViewContainer_Type). */
    virtual int32_t GetType() = 0;
    /** 4: the native view. */
    virtual void* GetPtr() = 0;
    /** 5: the modifier keys held now. */
    virtual AAX_Result GetModifiers (uint32_t* modifiers) = 0;
    /** 6: asks for a new view size; 0 means accepted. */
    virtual AAX_Result SetViewSize (AAX_Point& size) = 0;
    /** 7 to 9: mouse events on a parameter's control, with the modifier bits. */
    virtual AAX_Result HandleParameterMouseDown (AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseDrag (AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp (AAX_CParamID id, uint32_t modifiers) = 0;

protected:
    ~AAX_IACFViewContainer() = default;
};

inline constexpr acfIID IID_IAAXViewContainerV1 = acfMakeUID ("{22DA0BBC-D550-4D5E-8CC6-734483B8837F}");
