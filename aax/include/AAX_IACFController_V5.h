#pragma once

#include "AAX_IACFController_V4.h"

/** The host's controller, fifth version: more page-table procedures. */
class AAX_IACFController_V5 : public AAX_IACFController_V4
{
public:
    /** 5, 6: fill the page table given last. */
    virtual AAX_Result CopyPageTableExtended (uint64_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f, uint32_t g, IACFUnknown* pageTable) = 0;
    virtual AAX_Result CopyPageTableExtendedVariant (uint64_t a, uint32_t b, uint64_t c, uint32_t d, uint32_t e, IACFUnknown* pageTable) = 0;

protected:
    ~AAX_IACFController_V5() = default;
};

inline constexpr acfIID IID_IAAXControllerV5 = acfMakeUID ("{06C6B83E-9D87-4938-8A38-F8E45B10A24A}");
