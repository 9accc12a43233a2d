#pragma once

#include "AAX_IACFViewContainer.h"

/** The host's view container, second version. */
class AAX_IACFViewContainer_V2 : public AAX_IACFViewContainer
{
public:
    /** 10 to 12: not used by the library. */
    virtual AAX_Result Slot10() = 0;
    virtual AAX_Result Slot11() = 0;
    virtual AAX_Result Slot12() = 0;

protected:
    ~AAX_IACFViewContainer_V2() = default;
};

inline constexpr acfIID IID_IAAXViewContainerV2 = acfMakeUID ("{9143A0BE-7A79-4D02-AE25-AADBA76A50B2}");
