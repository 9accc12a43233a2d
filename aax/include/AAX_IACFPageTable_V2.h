#pragma once

#include "AAX_IACFPageTable.h"

/** The host's page table, second version. */
class AAX_IACFPageTable_V2 : public AAX_IACFPageTable
{
public:
    /** 12 to 19. */
    virtual AAX_Result Slot12() = 0;
    virtual AAX_Result Slot13() = 0;
    virtual AAX_Result Slot14() = 0;
    virtual AAX_Result Slot15() = 0;
    virtual AAX_Result Slot16() = 0;
    virtual AAX_Result Slot17() = 0;
    virtual AAX_Result Slot18() = 0;
    virtual AAX_Result Slot19() = 0;

protected:
    ~AAX_IACFPageTable_V2() = default;
};

inline constexpr acfIID IID_IAAXPageTableV2 = acfMakeUID ("{D0F25D1B-9C5B-4D2E-8F1F-45BC934732F7}");

/** Class of the host's page-table object, created through the component factory. */
inline constexpr acfCLSID AAXPageTableClassID = acfMakeUID ("{DBC22879-A24E-4AC6-9721-938B72D8E81B}");
