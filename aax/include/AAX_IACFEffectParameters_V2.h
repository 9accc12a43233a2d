#pragma once

#include "AAX_IACFEffectParameters.h"

/** The effect-parameters interface, second version (slots 41 to 44). */
class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters
{
public:
    /** 41: a response curve's values; not provided by the base. */
    virtual AAX_Result GetCurveData (AAX_CTypeID curveType, const float* inValues, uint32_t count, float* outValues) const = 0;
    /** 42: answers 0 through its last argument. */
    virtual AAX_Result ClearSlot42Output (AAX_CTypeID type, uint32_t first, uint32_t second, int32_t* value) const = 0;
    /** 43, 44: reserved. */
    virtual AAX_Result ReservedOperation43() = 0;
    virtual AAX_Result ReservedOperation44() = 0;

protected:
    ~AAX_IACFEffectParameters_V2() = default;
};

inline constexpr acfIID IID_IAAXEffectParametersV2 = acfMakeUID ("{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}");
