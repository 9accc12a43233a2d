#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** The host's controller: host facts and services for one effect instance, first version. */
class AAX_IACFController : public IACFUnknown
{
public:
    /** 3: not used by the system. */
    virtual AAX_Result Slot3() = 0;
    /** 4: the sample rate. */
    virtual AAX_Result GetSampleRate (AAX_CSampleRate* rate) = 0;
    /** 5, 6: the stem formats of the main input and output. */
    virtual AAX_Result GetInputStemFormat (AAX_EStemFormat* stemFormat) = 0;
    virtual AAX_Result GetOutputStemFormat (AAX_EStemFormat* stemFormat) = 0;
    /** 7 to 9: not used by the system. */
    virtual AAX_Result Slot7() = 0;
    virtual AAX_Result Slot8() = 0;
    virtual AAX_Result Slot9() = 0;
    /** 10: the effect's latency in samples. */
    virtual AAX_Result SetSignalLatency (int32_t samples) = 0;
    /** 11: not used by the system. */
    virtual AAX_Result Slot11() = 0;
    /** 12: posts a packet of bytes to a port. */
    virtual AAX_Result PostPacket (uint32_t port, const void* data, uint32_t size) = 0;
    /** 13 to 19: not used by the system. */
    virtual AAX_Result Slot13() = 0;
    virtual AAX_Result Slot14() = 0;
    virtual AAX_Result Slot15() = 0;
    virtual AAX_Result Slot16() = 0;
    virtual AAX_Result Slot17() = 0;
    virtual AAX_Result Slot18() = 0;
    virtual AAX_Result Slot19() = 0;

protected:
    ~AAX_IACFController() = default;
};

inline constexpr acfIID IID_IAAXControllerV1 = acfMakeUID ("{9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}");
