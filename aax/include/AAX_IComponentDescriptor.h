#pragma once

#include "AAX_Enums.h"

class AAX_IPropertyMap;

/** One component (channel layout) of an effect, as the description code fills it.
    The order of the operations is the library's own; each names the host slot it reaches.
*/
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() {}

    /** Host slot 3; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot3() = 0;
    /** Host slot 5: the context field of the audio inputs. */
    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    /** Host slot 6: the context field of the audio outputs. */
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    /** Host slot 7: the context field of the block length. */
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    /** Host slots 8 and 9; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot8() = 0;
    virtual AAX_Result ForwardToV1Slot9() = 0;
    /** Host slot 10: the context field of a side-chain input. */
    virtual AAX_Result AddSideChainIn (AAX_CFieldIndex field) = 0;
    /** Host slot 11: a data input port (field, size in bytes, kind). */
    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t size, int32_t portType = 1) = 0;
    /** Host slot 12: an auxiliary output stem (field, stem format, name). */
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;
    /** Host slot 13: a private data block (field, size in bytes, options). */
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size, int32_t options = 0) = 0;
    /** Host second version, slot 19; no caller in the system. */
    virtual AAX_Result ForwardToV2Slot19() = 0;
    /** Host slot 14; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot14() = 0;
    /** Host slot 18: the meter taps (field, meter ids, their number). */
    virtual AAX_Result AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) = 0;
    /** Host slot 15: a MIDI node (field, kind, name, channel mask). */
    virtual AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType nodeType, const char* name, uint32_t channelMask) = 0;
    /** Host slot 4; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot4() = 0;
    /** A new property map, owned by this component; null without a host factory. */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    /** A new map, owned by this component, holding the source's properties 10 to 401. */
    virtual AAX_IPropertyMap* DuplicatePropertyMap (AAX_IPropertyMap* source) = 0;
    /** Host slot 16: a native processing procedure with its properties; the host's id for it into newID. */
    virtual AAX_Result AddProcessProc_Native (AAX_CProcessProc procedure, AAX_IPropertyMap* properties = nullptr,
                                              const void* instanceInitProc = nullptr, const void* backgroundProc = nullptr,
                                              AAX_CSelector* newID = nullptr) = 0;
    /** Host slot 17: a TI processing procedure in a DLL, with its properties. */
    virtual AAX_Result AddTIProcessProc (const char* dllFileName, const char* procedure, AAX_IPropertyMap* properties,
                                         const char* instanceInitProc, const char* backgroundProc, AAX_CSelector* newID) = 0;
    /** Every processing procedure the properties name; their ids into the array, closed by 0. */
    virtual AAX_Result AddProcessProcs (AAX_IPropertyMap* properties, AAX_CSelector* newIDs, int32_t capacity) = 0;

    /** A native procedure taking its own context type. */
    template <typename ContextType>
    AAX_Result AddProcessProc_Native (void (AAX_CALLBACK* procedure) (ContextType* const instancesBegin[], const void* const instancesEnd),
                                      AAX_IPropertyMap* properties = nullptr)
    {
        return AddProcessProc_Native (reinterpret_cast<AAX_CProcessProc> (procedure), properties);
    }
};
