#pragma once

#include "AAX_IACFComponentDescriptor.h"

/** The host's component description, second version. */
class AAX_IACFComponentDescriptor_V2 : public AAX_IACFComponentDescriptor
{
public:
    /** 19: not used by the description code. */
    virtual AAX_Result Slot19() = 0;

protected:
    ~AAX_IACFComponentDescriptor_V2() = default;
};

inline constexpr acfIID IID_IAAXComponentDescriptorV2 = acfMakeUID ("{1895259E-AAA9-4F0F-A985-149837B76F89}");
