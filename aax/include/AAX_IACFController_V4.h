#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's controller, fourth version: page-table procedures that fill a host page table. */
class AAX_IACFController_V4 : public IACFUnknown
{
public:
    /** 3, 4: fill the page table given last. */
    virtual AAX_Result CopyPageTable (uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, IACFUnknown* pageTable) = 0;
    virtual AAX_Result CopyPageTableVariant (uint64_t a, uint64_t b, uint32_t c, uint32_t d, IACFUnknown* pageTable) = 0;

protected:
    ~AAX_IACFController_V4() = default;
};

inline constexpr acfIID IID_IAAXControllerV4 = acfMakeUID ("{2E9D35FB-BACC-4B2C-B5D7-C6E851F569BD}");
