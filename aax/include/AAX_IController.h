#pragma once

#include "AAX_Enums.h"

class AAX_IPageTable;

/** The host's controller as the effect sees it. Operations without a caller name the host slot they reach. */
class AAX_IController
{
public:
    virtual ~AAX_IController() {}

    virtual AAX_Result ForwardToV1Slot3() = 0;
    /** The sample rate. */
    virtual AAX_Result GetSampleRate (AAX_CSampleRate* rate) const = 0;
    /** The stem formats of the main input and output. */
    virtual AAX_Result GetInputStemFormat (AAX_EStemFormat* stemFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat (AAX_EStemFormat* stemFormat) const = 0;
    virtual AAX_Result ForwardToV1Slot7() = 0;
    virtual AAX_Result ForwardToV1Slot8() = 0;
    virtual AAX_Result ForwardToV1Slot9() = 0;
    /** Tells the host the effect's latency in samples. */
    virtual AAX_Result SetSignalLatency (int32_t samples) = 0;
    virtual AAX_Result ForwardToV1Slot11() = 0;
    /** Posts a packet of bytes to a port. */
    virtual AAX_Result PostPacket (uint32_t port, const void* data, uint32_t size) = 0;
    /** Host second version slot 20, with two zero values after the type. */
    virtual AAX_Result ForwardToV2Slot20WithDefaults (AAX_CTypeID type) = 0;
    virtual AAX_Result ForwardToV2Slot20 (AAX_CTypeID type, uint32_t first, uint32_t second) = 0;
    virtual AAX_Result ForwardToV1Slot13() = 0;
    virtual AAX_Result ForwardToV1Slot14() = 0;
    virtual AAX_Result ForwardToV1Slot15() = 0;
    virtual AAX_Result ForwardToV1Slot18() = 0;
    virtual AAX_Result ForwardToV1Slot16() = 0;
    virtual AAX_Result ForwardToV1Slot17() = 0;
    virtual AAX_Result ForwardToV1Slot19() = 0;
    virtual AAX_Result ForwardToV2Slot21() = 0;
    /** Sets the result to 0 before asking. */
    virtual AAX_Result ForwardToV2Slot22 (int64_t* result) = 0;
    virtual AAX_Result ForwardToV2Slot23() = 0;
    virtual AAX_Result ForwardToV3Slot24() = 0;
    /** Whether the instance runs as AudioSuite (offline). */
    virtual AAX_Result GetIsAudioSuite (AAX_CBoolean* isAudioSuite) = 0;
    /** A new host page table filled by the host's page-table procedures; owned by the caller, null on failure. */
    virtual AAX_IPageTable* CopyPageTable (uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
    virtual AAX_IPageTable* CopyPageTableVariant (uint64_t a, uint64_t b, uint32_t c, uint32_t d) = 0;
    virtual AAX_IPageTable* CopyPageTableExtended (uint64_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f, uint32_t g) = 0;
    virtual AAX_IPageTable* CopyPageTableExtendedVariant (uint64_t a, uint32_t b, uint64_t c, uint32_t d, uint32_t e) = 0;
};
