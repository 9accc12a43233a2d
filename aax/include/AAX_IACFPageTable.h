#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's page table, first version. What its operations mean is the host's. */
class AAX_IACFPageTable : public IACFUnknown
{
public:
    /** 3 to 11. */
    virtual AAX_Result Slot3() = 0;
    virtual AAX_Result Slot4() = 0;
    virtual AAX_Result Slot5() = 0;
    virtual AAX_Result Slot6() = 0;
    virtual AAX_Result Slot7() = 0;
    virtual AAX_Result Slot8() = 0;
    virtual AAX_Result Slot9() = 0;
    virtual AAX_Result Slot10() = 0;
    virtual AAX_Result Slot11() = 0;

protected:
    ~AAX_IACFPageTable() = default;
};

inline constexpr acfIID IID_IAAXPageTableV1 = acfMakeUID ("{33C9E5BE-1CE3-4085-91A7-09D6F8EE4B64}");
