#pragma once

#include "AAX_IACFPropertyMap.h"

/** The host's property map, second version. */
class AAX_IACFPropertyMap_V2 : public AAX_IACFPropertyMap
{
public:
    /** 6, 7: not used by the description code. */
    virtual AAX_Result Slot6() = 0;
    virtual AAX_CBoolean Slot7() = 0;

protected:
    ~AAX_IACFPropertyMap_V2() = default;
};

inline constexpr acfIID IID_IAAXPropertyMapV2 = acfMakeUID ("{7177DF80-7C9C-11E2-B92A-0800200C9A66}");
