#pragma once

#include "AAX_IACFPropertyMap_V2.h"

/** The host's property map, third version: pointer properties. */
class AAX_IACFPropertyMap_V3 : public AAX_IACFPropertyMap_V2
{
public:
    /** 8: the value of a pointer property; false when it is absent. */
    virtual AAX_CBoolean GetPointerProperty (AAX_EProperty id, const void** value) = 0;
    /** 9: adds or replaces a pointer property. */
    virtual AAX_Result AddPointerProperty (AAX_EProperty id, const void* value) = 0;

protected:
    ~AAX_IACFPropertyMap_V3() = default;
};

inline constexpr acfIID IID_IAAXPropertyMapV3 = acfMakeUID ("{6D4AB208-D34B-4368-B4F1-58BC243F45C9}");
