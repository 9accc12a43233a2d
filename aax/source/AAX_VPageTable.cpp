/*
 * Adapts a host page-table object to two interface versions. The constructor queries both from the
 * same object, each method forwards by slot to the version that holds that slot, and the
 * destructor releases them in reverse order. Each forwarder answers AAX_ERROR_UNIMPLEMENTED when
 * its version was not obtained. Against a host offering only the first version, the calls from
 * slot 12 onward report unimplemented while slots 3 to 11 still work.
 */
#include "AAX_VPageTable.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"

AAX_VPageTable::AAX_VPageTable (IACFUnknown* pageTable)
{
    QueryInterfaceInto (pageTable, IID_IAAXPageTableV1, mIACFPageTable);
    // The two queries are independent and either may succeed alone; each forwarder checks only its
    // own pointer.
    QueryInterfaceInto (pageTable, IID_IAAXPageTableV2, mIACFPageTableV2);
}

AAX_VPageTable::~AAX_VPageTable()
{
    // Released in reverse order of the queries. ReleaseInterface is also given any pointer that
    // stayed null because its version was missing.
    ReleaseInterface (mIACFPageTableV2);
    ReleaseInterface (mIACFPageTable);
}

// Slots 3 through 11 belong to the first version, and none of them looks at the second pointer.
AAX_Result AAX_VPageTable::ForwardToV1Slot3()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot3() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot4()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot4() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot5()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot5() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot6()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot6() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot7()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot7() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot8()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot8() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot9()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot9() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot10()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot10() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV1Slot11()   { return mIACFPageTable != nullptr ? mIACFPageTable->Slot11() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot12()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot12() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot13()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot13() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot14()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot14() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot15()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot15() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot16()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot16() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot17()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot17() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot18()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot18() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VPageTable::ForwardToV2Slot19()  { return mIACFPageTableV2 != nullptr ? mIACFPageTableV2->Slot19() : AAX_ERROR_UNIMPLEMENTED; }
