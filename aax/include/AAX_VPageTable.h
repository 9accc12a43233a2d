/*
 * Wraps a host page-table object and keeps pointers to its first and second interface versions.
 * Going by their names, the operations for slots 3 to 11 belong to the first version and those for
 * slots 12 to 19 to the second, following the host's table order.
 */
#pragma once

#include "AAX_IPageTable.h"
#include "AAX_IACFPageTable_V2.h"

/** The host's page table in the versions it provides; takes its own references. */
class AAX_VPageTable : public AAX_IPageTable
{
public:
    explicit AAX_VPageTable (IACFUnknown* pageTable);
    ~AAX_VPageTable() override;

    AAX_Result ForwardToV1Slot3() override;
    AAX_Result ForwardToV1Slot4() override;
    AAX_Result ForwardToV1Slot5() override;
    AAX_Result ForwardToV1Slot6() override;
    AAX_Result ForwardToV1Slot7() override;
    AAX_Result ForwardToV1Slot8() override;
    AAX_Result ForwardToV1Slot9() override;
    AAX_Result ForwardToV1Slot10() override;
    AAX_Result ForwardToV1Slot11() override;
    /* Second-version operations, which can only go through mIACFPageTableV2. */
    AAX_Result ForwardToV2Slot12() override;
    AAX_Result ForwardToV2Slot13() override;
    AAX_Result ForwardToV2Slot14() override;
    AAX_Result ForwardToV2Slot15() override;
    AAX_Result ForwardToV2Slot16() override;
    AAX_Result ForwardToV2Slot17() override;
    AAX_Result ForwardToV2Slot18() override;
    AAX_Result ForwardToV2Slot19() override;

    /** Whether the host's first version is there. */
    bool IsSupported() const noexcept   { return mIACFPageTable != nullptr; }

private:
    AAX_IACFPageTable*    mIACFPageTable   = nullptr;
    /* Null on a host object that offers only the first version. */
    AAX_IACFPageTable_V2* mIACFPageTableV2 = nullptr;

    /* Copying is disabled, so the references taken by this object are not shared with a copy. */
    AAX_VPageTable (const AAX_VPageTable&) = delete;
    AAX_VPageTable& operator= (const AAX_VPageTable&) = delete;
};
