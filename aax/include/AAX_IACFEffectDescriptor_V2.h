#pragma once

#include "AAX_IACFEffectDescriptor.h"

/** The host's description of one effect, second version. */
class AAX_IACFEffectDescriptor_V2 : public AAX_IACFEffectDescriptor
{
public:
    /** 11: not used by the library. */
    virtual AAX_Result Slot11() = 0;

protected:
    ~AAX_IACFEffectDescriptor_V2() = default;
};

inline constexpr acfIID IID_IAAXEffectDescriptorV2 = acfMakeUID ("{41ECCC52-416B-4072-84BD-40B05210A74C}");
