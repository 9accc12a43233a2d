/*
 * Stands for the host's controller. It keeps a pointer to each of five interface versions plus the
 * host's component factory. Sample rate, stem formats, latency, packets and AudioSuite state go
 * through these interfaces. Each of the four CopyPageTable variants makes a host page-table object
 * with CreateHostPageTable, passes it to a host procedure, and hands the result code and object to
 * FinishPageTable. FinishPageTable wraps the object only on success and returns the call's
 * reference either way.
 */
#pragma once

#include "AAX_IController.h"
#include "AAX_IACFController_V3.h"
#include "AAX_IACFController_V5.h"
#include "IACFComponentFactory.h"

/** The host's controller in every version the host provides, asked once at construction. */
class AAX_VController : public AAX_IController
{
public:
    explicit AAX_VController (IACFUnknown* host);
    ~AAX_VController() override;

    AAX_Result ForwardToV1Slot3() override;
    AAX_Result GetSampleRate (AAX_CSampleRate* rate) const override;
    AAX_Result GetInputStemFormat (AAX_EStemFormat* stemFormat) const override;
    AAX_Result GetOutputStemFormat (AAX_EStemFormat* stemFormat) const override;
    AAX_Result ForwardToV1Slot7() override;
    AAX_Result ForwardToV1Slot8() override;
    AAX_Result ForwardToV1Slot9() override;
    AAX_Result SetSignalLatency (int32_t samples) override;
    AAX_Result ForwardToV1Slot11() override;
    AAX_Result PostPacket (uint32_t port, const void* data, uint32_t size) override;
    /* The WithDefaults form takes only the type, while the other also passes two values to the
       same host slot. */
    AAX_Result ForwardToV2Slot20WithDefaults (AAX_CTypeID type) override;
    AAX_Result ForwardToV2Slot20 (AAX_CTypeID type, uint32_t first, uint32_t second) override;
    AAX_Result ForwardToV1Slot13() override;
    AAX_Result ForwardToV1Slot14() override;
    AAX_Result ForwardToV1Slot15() override;
    AAX_Result ForwardToV1Slot18() override;
    AAX_Result ForwardToV1Slot16() override;
    AAX_Result ForwardToV1Slot17() override;
    AAX_Result ForwardToV1Slot19() override;
    AAX_Result ForwardToV2Slot21() override;
    AAX_Result ForwardToV2Slot22 (int64_t* result) override;
    AAX_Result ForwardToV2Slot23() override;
    AAX_Result ForwardToV3Slot24() override;
    AAX_Result GetIsAudioSuite (AAX_CBoolean* isAudioSuite) override;
    /* The four variants differ only in their argument lists. FinishPageTable wraps only on
       success, so a failed host procedure gives no page table. */
    AAX_IPageTable* CopyPageTable (uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override;
    AAX_IPageTable* CopyPageTableVariant (uint64_t a, uint64_t b, uint32_t c, uint32_t d) override;
    AAX_IPageTable* CopyPageTableExtended (uint64_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f, uint32_t g) override;
    AAX_IPageTable* CopyPageTableExtendedVariant (uint64_t a, uint32_t b, uint64_t c, uint32_t d, uint32_t e) override;

private:
    /** A new host page-table object (one reference), or null. */
    IACFUnknown* CreateHostPageTable();

    /** Wraps the page table when the host's procedure succeeded; always gives the call's reference back. */
    AAX_IPageTable* FinishPageTable (AAX_Result result, IACFUnknown* pageTable);

    /* Each pointer starts as null and stays null for a version the host lacks, so every operation
       depends on the pointer of the version it uses. */
    AAX_IACFController*    mIController   = nullptr;
    AAX_IACFController_V2* mIControllerV2 = nullptr;
    AAX_IACFController_V3* mIControllerV3 = nullptr;
    AAX_IACFController_V4* mIControllerV4 = nullptr;
    AAX_IACFController_V5* mIControllerV5 = nullptr;
    /* The host factory from which new host objects such as page tables are made. */
    IACFComponentFactory*  mComponentFactory = nullptr;

    /* Copying is disabled so that only one object holds these interface pointers. */
    AAX_VController (const AAX_VController&) = delete;
    AAX_VController& operator= (const AAX_VController&) = delete;
};
