#pragma once

#include "AAX_IACFEffectParameters_V3.h"

/** The effect-parameters interface, fourth version (slots 48 to 50). */
class AAX_IACFEffectParameters_V4 : public AAX_IACFEffectParameters_V3
{
public:
    /** 48: the meters a response curve is drawn against; not provided by the base. */
    virtual AAX_Result GetCurveDataMeterIds (AAX_CTypeID curveType, uint32_t* xMeterID, uint32_t* yMeterID) const = 0;
    /** 49: the range a response curve is drawn in; not provided by the base. */
    virtual AAX_Result GetCurveDataDisplayRange (AAX_CTypeID curveType, float* xMin, float* xMax, float* yMin, float* yMax) const = 0;
    /** 50: fills the host's page table through the FillPageTable hook. */
    virtual AAX_Result RefreshPageTable (uint32_t first, uint32_t second, int32_t unused, IACFUnknown* pageTable) = 0;

protected:
    ~AAX_IACFEffectParameters_V4() = default;
};

inline constexpr acfIID IID_IAAXEffectParametersV4 = acfMakeUID ("{2E485536-31A3-4697-9C16-E59BF6B28A41}");
