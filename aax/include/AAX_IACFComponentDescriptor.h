#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** The host's description of one component (channel layout) of an effect, first version. */
class AAX_IACFComponentDescriptor : public IACFUnknown
{
public:
    /** 3, 4: not used by the description code. */
    virtual AAX_Result Slot3() = 0;
    virtual AAX_Result Slot4() = 0;
    /** 5: the context field of the audio inputs. */
    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    /** 6: the context field of the audio outputs. */
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    /** 7: the context field of the block length. */
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    /** 8, 9: not used by the description code. */
    virtual AAX_Result Slot8() = 0;
    virtual AAX_Result Slot9() = 0;
    /** 10: the context field of a side-chain input. */
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;
    /** 11: a data input port (field, size in bytes, kind). */
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t size, int32_t portType) = 0;
    /** 12: an auxiliary output stem (field, stem format, name). */
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;
    /** 13: a private data block (field, size in bytes, options). */
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size, int32_t options) = 0;
    /** 14: not used by the description code. */
    virtual AAX_Result Slot14() = 0;
    /** 15: a MIDI node (field, kind, name, channel mask). */
    virtual AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType nodeType, const char* name, uint32_t channelMask) = 0;
    /** 16: a native processing procedure with its properties; the host's id for it into newID. */
    virtual AAX_Result AddProcessProc_Native (AAX_CProcessProc procedure, IACFUnknown* propertyMap,
                                              const void* instanceInitProc, const void* backgroundProc, AAX_CSelector* newID) = 0;
    /** 17: a TI processing procedure in a DLL, with its properties. */
    virtual AAX_Result AddProcessProc_TI (const char* dllFileName, const char* procedure, IACFUnknown* propertyMap,
                                          const char* instanceInitProc, const char* backgroundProc, AAX_CSelector* newID) = 0;
    /** 18: the meter taps (field, meter ids, their number). */
    virtual AAX_Result AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) = 0;

protected:
    ~AAX_IACFComponentDescriptor() = default;
};

inline constexpr acfIID   IID_IAAXComponentDescriptorV1 = acfMakeUID ("{96E42C2D-E2BC-51EF-61C7-48994AEB0CDA}");
inline constexpr acfCLSID AAXComponentDescriptorClassID = acfMakeUID ("{94872C3D-95BC-413D-D0DB-D9B12AAD0CCA}");
