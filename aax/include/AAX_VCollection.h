#pragma once

#include "AAX_ICollection.h"
#include "AAX_IACFCollection.h"
#include "AAX_VDescriptionHost.h"

#include <optional>
#include <set>

class AAX_VEffectDescriptor;
class AAX_VPropertyMap;

/** The host's collection for one registration; owns every descriptor and map it makes.

    The constructor throws the integer ACF_E_POINTER when the host's factory query
    succeeds with a null factory.
*/
class AAX_VCollection : public AAX_ICollection
{
public:
    explicit AAX_VCollection (IACFUnknown* host);
    ~AAX_VCollection() override;

    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (uint32_t version) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result SetProperties (AAX_IPropertyMap* properties) override;
    AAX_IDescriptionHost* DescriptionHost() override;
    const AAX_IDescriptionHost* DescriptionHost() const override;
    IACFUnknown* HostDefinition() const override;

    /** The host's collection interface, null when the host gave none. */
    AAX_IACFCollection* GetIACFCollection() const noexcept   { return mIACFCollection; }

private:
    IACFUnknown* mHost;
    AAX_IACFCollection* mIACFCollection = nullptr;
    std::optional<AAX_VDescriptionHost> mDescriptionHost;   // embedded; released before the collection interface
    std::set<AAX_VEffectDescriptor*> mEffectDescriptors;
    std::set<AAX_VPropertyMap*> mPropertyMaps;

    AAX_VCollection (const AAX_VCollection&) = delete;
    AAX_VCollection& operator= (const AAX_VCollection&) = delete;
};
