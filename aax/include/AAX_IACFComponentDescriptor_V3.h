#pragma once

#include "AAX_IACFComponentDescriptor_V2.h"

/** The host's component description, third version. */
class AAX_IACFComponentDescriptor_V3 : public AAX_IACFComponentDescriptor_V2
{
public:
    /** 20: every processing procedure the properties name; their ids into the array, closed by 0. */
    virtual AAX_Result AddProcessProcs (IACFUnknown* propertyMap, AAX_CSelector* newIDs, int32_t capacity) = 0;

protected:
    ~AAX_IACFComponentDescriptor_V3() = default;
};

inline constexpr acfIID IID_IAAXComponentDescriptorV3 = acfMakeUID ("{979CFCD4-2BCB-43AE-9CD0-2D0ECD2ADCD5}");
