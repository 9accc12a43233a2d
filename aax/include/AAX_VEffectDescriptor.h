#pragma once

#include "AAX_IEffectDescriptor.h"
#include "AAX_IACFEffectDescriptor_V2.h"

#include <set>

class AAX_VComponentDescriptor;
class AAX_VPropertyMap;

/** The host's description of one effect; owns every component and map it makes.

    The constructor throws the integer ACF_E_POINTER when the host's factory query
    succeeds with a null factory.
*/
class AAX_VEffectDescriptor : public AAX_IEffectDescriptor
{
public:
    explicit AAX_VEffectDescriptor (IACFUnknown* host);
    ~AAX_VEffectDescriptor() override;

    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override;
    AAX_Result AddName (const char* name) override;
    AAX_Result AddCategory (uint32_t category) override;
    AAX_Result ForwardToV1Slot6() override;
    AAX_Result AddProcPtr (void* procedure, AAX_CProcPtrID procedureID) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties (AAX_IPropertyMap* properties) override;
    AAX_Result ForwardToV1Slot9() override;
    AAX_Result AddMeterDescription (AAX_CTypeID meterID, const char* name, AAX_IPropertyMap* properties) override;
    AAX_Result ForwardToV2Slot11() override;

    /** The host's first interface, null when the host gave none. */
    AAX_IACFEffectDescriptor* GetIACFEffectDescriptor() const noexcept   { return mIACFEffectDescriptor; }

private:
    IACFUnknown* mHost;
    AAX_IACFEffectDescriptor* mIACFEffectDescriptor = nullptr;
    AAX_IACFEffectDescriptor_V2* mIACFEffectDescriptorV2 = nullptr;
    std::set<AAX_VComponentDescriptor*> mComponentDescriptors;
    std::set<AAX_VPropertyMap*> mPropertyMaps;

    AAX_VEffectDescriptor (const AAX_VEffectDescriptor&) = delete;
    AAX_VEffectDescriptor& operator= (const AAX_VEffectDescriptor&) = delete;
};
