/*
 * Describes one component to the host. Audio, side-chain, data-port, meter, MIDI, stem and
 * private-data fields, and process procedures, are registered through up to three versions of the
 * host's component descriptor interface. Maps made by NewPropertyMap or DuplicatePropertyMap are
 * recorded in mPropertyMaps, and a caller passes them back to the process-procedure operations.
 * GetIACFComponentDescriptor gives the first version's interface to code that hands the component
 * on.
 */
#pragma once

#include "AAX_IComponentDescriptor.h"
#include "AAX_IACFComponentDescriptor_V3.h"

#include <set>
#include <vector>

/* Only pointers to maps are stored here, so a declaration is enough. */
class AAX_VPropertyMap;

/** The host's description of one component; owns every map it makes.

    The constructor throws the integer ACF_E_POINTER when the host's factory query
    succeeds with a null factory.
*/
class AAX_VComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    explicit AAX_VComponentDescriptor (IACFUnknown* host);
    ~AAX_VComponentDescriptor() override;

    AAX_Result ForwardToV1Slot3() override;
    AAX_Result AddAudioIn (AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut (AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) override;
    AAX_Result ForwardToV1Slot8() override;
    AAX_Result ForwardToV1Slot9() override;
    AAX_Result AddSideChainIn (AAX_CFieldIndex field) override;
    /* Default arguments on a virtual come from the static type of the call, so a call through
       AAX_IComponentDescriptor takes that class's defaults, not portType 1 or options 0. */
    AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t size, int32_t portType = 1) override;
    AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name) override;
    AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size, int32_t options = 0) override;
    AAX_Result ForwardToV2Slot19() override;
    AAX_Result ForwardToV1Slot14() override;
    AAX_Result AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) override;
    AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType nodeType, const char* name, uint32_t channelMask) override;
    AAX_Result ForwardToV1Slot4() override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_IPropertyMap* DuplicatePropertyMap (AAX_IPropertyMap* source) override;
    /* Every argument after the procedure is optional. newID is an out pointer for the new
       procedure's selector. */
    AAX_Result AddProcessProc_Native (AAX_CProcessProc procedure, AAX_IPropertyMap* properties = nullptr,
                                      const void* instanceInitProc = nullptr, const void* backgroundProc = nullptr,
                                      AAX_CSelector* newID = nullptr) override;
    AAX_Result AddTIProcessProc (const char* dllFileName, const char* procedure, AAX_IPropertyMap* properties,
                                 const char* instanceInitProc, const char* backgroundProc, AAX_CSelector* newID) override;
    /* capacity bounds how many selectors newIDs can receive. */
    AAX_Result AddProcessProcs (AAX_IPropertyMap* properties, AAX_CSelector* newIDs, int32_t capacity) override;

    /** The host's first interface, null when the host gave none. */
    AAX_IACFComponentDescriptor* GetIACFComponentDescriptor() const noexcept   { return mIACFComponentDescriptor; }

private:
    /* Private helper with the same arguments as AddProcessProcs, kept out of the public interface. */
    AAX_Result ManuallyAddProcessProcs (AAX_IPropertyMap* properties, AAX_CSelector* newIDs, int32_t capacity);

    IACFUnknown* mHost;
    /* There is one pointer per host version and each starts as null. A later version can stay null
       on a host that lacks it, so each pointer has to be checked on its own. */
    AAX_IACFComponentDescriptor* mIACFComponentDescriptor = nullptr;
    AAX_IACFComponentDescriptor_V2* mIACFComponentDescriptorV2 = nullptr;
    AAX_IACFComponentDescriptor_V3* mIACFComponentDescriptorV3 = nullptr;
    /* Raw pointers to the maps this descriptor made. */
    std::set<AAX_VPropertyMap*> mPropertyMaps;

    /* Copying is disabled, because a copy would share the host interfaces and the same set of map
       pointers. */
    AAX_VComponentDescriptor (const AAX_VComponentDescriptor&) = delete;
    AAX_VComponentDescriptor& operator= (const AAX_VComponentDescriptor&) = delete;
};
