#pragma once

#include "AAX.h"

/** A host page table as the plug-in fills it. Each operation reaches the host slot in its name. */
class AAX_IPageTable
{
public:
    virtual ~AAX_IPageTable() {}

    virtual AAX_Result ForwardToV1Slot3() = 0;
    virtual AAX_Result ForwardToV1Slot4() = 0;
    virtual AAX_Result ForwardToV1Slot5() = 0;
    virtual AAX_Result ForwardToV1Slot6() = 0;
    virtual AAX_Result ForwardToV1Slot7() = 0;
    virtual AAX_Result ForwardToV1Slot8() = 0;
    virtual AAX_Result ForwardToV1Slot9() = 0;
    virtual AAX_Result ForwardToV1Slot10() = 0;
    virtual AAX_Result ForwardToV1Slot11() = 0;
    virtual AAX_Result ForwardToV2Slot12() = 0;
    virtual AAX_Result ForwardToV2Slot13() = 0;
    virtual AAX_Result ForwardToV2Slot14() = 0;
    virtual AAX_Result ForwardToV2Slot15() = 0;
    virtual AAX_Result ForwardToV2Slot16() = 0;
    virtual AAX_Result ForwardToV2Slot17() = 0;
    virtual AAX_Result ForwardToV2Slot18() = 0;
    virtual AAX_Result ForwardToV2Slot19() = 0;
};
