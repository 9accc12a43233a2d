/*
 * Wraps up to five versions of the host's controller interface, queried at construction, plus the
 * host's component factory, which is used to make page tables. Plain calls forward to the version
 * that defines them. A missing first version answers AAX_ERROR_NULL_OBJECT and a missing later
 * version AAX_ERROR_UNIMPLEMENTED. Page-table copies create an empty host page table through the
 * factory, let the controller fill it, and wrap it only when that succeeds.
 */
#include "AAX_VController.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "AAX_VPageTable.h"

AAX_VController::AAX_VController (IACFUnknown* host)
{
    // A null host leaves every interface and the factory null, so all calls take their
    // missing-interface answers.
    if (host == nullptr)
        return;

    // Each version is asked of the host separately, so any mix may be present; a missing one stays
    // null.
    QueryInterfaceInto (host, IID_IAAXControllerV1, mIController);
    QueryInterfaceInto (host, IID_IAAXControllerV2, mIControllerV2);
    QueryInterfaceInto (host, IID_IAAXControllerV3, mIControllerV3);
    QueryInterfaceInto (host, IID_IAAXControllerV4, mIControllerV4);
    QueryInterfaceInto (host, IID_IAAXControllerV5, mIControllerV5);

    // The field keeps a reference of its own; the query's is given back.
    IACFComponentFactory* factory = nullptr;

    // The factory is kept only when the query gives both a non-negative result and a non-null
    // pointer.
    if (host->QueryInterface (componentFactoryID, reinterpret_cast<void**> (&factory)) >= 0 && factory != nullptr)
    {
        factory->AddRef();
        mComponentFactory = factory;
        factory->Release();
    }
}

AAX_VController::~AAX_VController()
{
    // Released in the reverse order of the queries above.
    ReleaseInterface (mComponentFactory);
    ReleaseInterface (mIControllerV5);
    ReleaseInterface (mIControllerV4);
    ReleaseInterface (mIControllerV3);
    ReleaseInterface (mIControllerV2);
    ReleaseInterface (mIController);
}

// Each use names the field to test and the result to give when that interface is absent.
#define AAX_FORWARD(field, call, missing) \
    return field != nullptr ? field->call : missing

AAX_Result AAX_VController::ForwardToV1Slot3()                                        { AAX_FORWARD (mIController, Slot3(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::GetSampleRate (AAX_CSampleRate* rate) const               { AAX_FORWARD (mIController, GetSampleRate (rate), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::GetInputStemFormat (AAX_EStemFormat* stemFormat) const    { AAX_FORWARD (mIController, GetInputStemFormat (stemFormat), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::GetOutputStemFormat (AAX_EStemFormat* stemFormat) const   { AAX_FORWARD (mIController, GetOutputStemFormat (stemFormat), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot7()                                        { AAX_FORWARD (mIController, Slot7(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot8()                                        { AAX_FORWARD (mIController, Slot8(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot9()                                        { AAX_FORWARD (mIController, Slot9(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::SetSignalLatency (int32_t samples)                        { AAX_FORWARD (mIController, SetSignalLatency (samples), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot11()                                       { AAX_FORWARD (mIController, Slot11(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::PostPacket (uint32_t port, const void* data, uint32_t size) { AAX_FORWARD (mIController, PostPacket (port, data, size), AAX_ERROR_NULL_OBJECT); }
// Makes the same host call as ForwardToV2Slot20, with both trailing arguments 0.
AAX_Result AAX_VController::ForwardToV2Slot20WithDefaults (AAX_CTypeID type)          { AAX_FORWARD (mIControllerV2, Slot20 (type, 0, 0), AAX_ERROR_UNIMPLEMENTED); }
AAX_Result AAX_VController::ForwardToV2Slot20 (AAX_CTypeID type, uint32_t first, uint32_t second) { AAX_FORWARD (mIControllerV2, Slot20 (type, first, second), AAX_ERROR_UNIMPLEMENTED); }
AAX_Result AAX_VController::ForwardToV1Slot13()                                       { AAX_FORWARD (mIController, Slot13(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot14()                                       { AAX_FORWARD (mIController, Slot14(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot15()                                       { AAX_FORWARD (mIController, Slot15(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot18()                                       { AAX_FORWARD (mIController, Slot18(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot16()                                       { AAX_FORWARD (mIController, Slot16(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot17()                                       { AAX_FORWARD (mIController, Slot17(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV1Slot19()                                       { AAX_FORWARD (mIController, Slot19(), AAX_ERROR_NULL_OBJECT); }
AAX_Result AAX_VController::ForwardToV2Slot21()                                       { AAX_FORWARD (mIControllerV2, Slot21(), AAX_ERROR_UNIMPLEMENTED); }
AAX_Result AAX_VController::ForwardToV2Slot23()                                       { AAX_FORWARD (mIControllerV2, Slot23(), AAX_ERROR_UNIMPLEMENTED); }
AAX_Result AAX_VController::ForwardToV3Slot24()                                       { AAX_FORWARD (mIControllerV3, Slot24(), AAX_ERROR_UNIMPLEMENTED); }

#undef AAX_FORWARD

AAX_Result AAX_VController::GetIsAudioSuite (AAX_CBoolean* isAudioSuite)
{
    // Callers read the flag whatever the result: without an answer it is "not AudioSuite".
    if (isAudioSuite != nullptr)
        *isAudioSuite = 0;

    // With the third version, the host's result and flag come through; without it the flag stays
    // 0.
    return mIControllerV3 != nullptr ? mIControllerV3->GetIsAudioSuite (isAudioSuite) : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VController::ForwardToV2Slot22 (int64_t* result)
{
    // Without the second version, a non-null result is set to 0 before AAX_ERROR_UNIMPLEMENTED is
    // returned.
    if (mIControllerV2 != nullptr)
        return mIControllerV2->Slot22 (result);

    if (result != nullptr)
        *result = 0;

    return AAX_ERROR_UNIMPLEMENTED;
}

IACFUnknown* AAX_VController::CreateHostPageTable()
{
    // No factory means no page table; callers then pass null on to the host.
    if (mComponentFactory == nullptr)
        return nullptr;

    IACFUnknown* pageTable = nullptr;

    // A failed creation may still have handed back an object, so that object is released before
    // null is returned.
    if (mComponentFactory->CreateInstance (AAXPageTableClassID, nullptr, IID_IAAXPageTableV2, reinterpret_cast<void**> (&pageTable)) != ACF_OK)
    {
        ReleaseInterface (pageTable);
        return nullptr;
    }

    return pageTable;
}

AAX_IPageTable* AAX_VController::FinishPageTable (AAX_Result result, IACFUnknown* pageTable)
{
    AAX_IPageTable* wrapper = nullptr;

    // Only a successful copy into a non-null table is wrapped; any other outcome gives null.
    if (result == AAX_SUCCESS && pageTable != nullptr)
        wrapper = new AAX_VPageTable (pageTable);

    // The reference from CreateHostPageTable is given back on every path, wrapped or not.
    ReleaseInterface (pageTable);
    return wrapper;
}

AAX_IPageTable* AAX_VController::CopyPageTable (uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    // Without the fourth version no table is created and null comes back. Both fourth-version
    // copies and both fifth-version copies follow the same create, copy, finish sequence.
    if (mIControllerV4 == nullptr)
        return nullptr;

    // When no table could be made, the host still receives null, and FinishPageTable then returns
    // null whatever the copy reports.
    auto* pageTable = CreateHostPageTable();
    return FinishPageTable (mIControllerV4->CopyPageTable (a, b, c, d, e, pageTable), pageTable);
}

AAX_IPageTable* AAX_VController::CopyPageTableVariant (uint64_t a, uint64_t b, uint32_t c, uint32_t d)
{
    if (mIControllerV4 == nullptr)
        return nullptr;

    auto* pageTable = CreateHostPageTable();
    return FinishPageTable (mIControllerV4->CopyPageTableVariant (a, b, c, d, pageTable), pageTable);
}

AAX_IPageTable* AAX_VController::CopyPageTableExtended (uint64_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f, uint32_t g)
{
    // Fifth-version copies need mIControllerV5; the fourth version is not tried in its place.
    if (mIControllerV5 == nullptr)
        return nullptr;

    auto* pageTable = CreateHostPageTable();
    return FinishPageTable (mIControllerV5->CopyPageTableExtended (a, b, c, d, e, f, g, pageTable), pageTable);
}

AAX_IPageTable* AAX_VController::CopyPageTableExtendedVariant (uint64_t a, uint32_t b, uint64_t c, uint32_t d, uint32_t e)
{
    if (mIControllerV5 == nullptr)
        return nullptr;

    auto* pageTable = CreateHostPageTable();
    return FinishPageTable (mIControllerV5->CopyPageTableExtendedVariant (a, b, c, d, e, pageTable), pageTable);
}
