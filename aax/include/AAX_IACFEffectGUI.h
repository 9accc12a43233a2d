#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** The effect GUI interface the host drives. */
class AAX_IACFEffectGUI : public IACFUnknown
{
public:
    /** 3: takes the host's IACFUnknown and creates the view contents. */
    virtual AAX_Result Initialize (IACFUnknown* host) = 0;
    /** 4: gives back everything Initialize and AttachViewContainer built. */
    virtual AAX_Result Uninitialize() = 0;
    /** 5: reserved. */
    virtual AAX_Result ReservedOperation5() = 0;
    /** 6: the host's view container, or null when the view closes. */
    virtual AAX_Result AttachViewContainer (IACFUnknown* viewContainer) = 0;
    /** 7: the view's size. */
    virtual AAX_Result GetViewSize (AAX_Point* size) const = 0;
    /** 8, 9: reserved. */
    virtual AAX_Result ReservedOperation8() = 0;
    virtual AAX_Result ReservedOperation9() = 0;
    /** 10: a parameter's value changed. */
    virtual AAX_Result ParameterUpdated (AAX_CParamID id) = 0;
    /** 11: answers AAX_ERROR_NULL_OBJECT. */
    virtual AAX_Result ReturnNullObject() = 0;
    /** 12: marks or unmarks the control of a parameter. */
    virtual AAX_Result SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, AAX_EHighlightColor colour) = 0;

protected:
    ~AAX_IACFEffectGUI() = default;
};

inline constexpr acfIID IID_IAAXEffectGUIV1 = acfMakeUID ("{964E323D-424C-5E1A-2227-282423222E1E}");
