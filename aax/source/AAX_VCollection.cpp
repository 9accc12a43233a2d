/*
 * Wraps the host's plug-in collection object, created through the host's component factory, and
 * owns the effect descriptors and property maps it hands out, deleting them when it is destroyed.
 * Calls that reach the host return AAX_ERROR_NULL_OBJECT when no collection could be made. A
 * description-host wrapper built from the same host answers the description queries.
 */
#include "AAX_VCollection.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "AAX_VEffectDescriptor.h"
#include "AAX_VPropertyMap.h"
#include "IACFComponentFactory.h"

AAX_VCollection::AAX_VCollection (IACFUnknown* host)
    : mHost (AddRefOrNull (host))
{
    mDescriptionHost.emplace (host);

    // If creation throws, the destructor will not run, so the held host reference and the
    // description host are undone here before the exception is rethrown.
    try
    {
        CreateThroughFactory<IACFComponentFactory> (mHost, componentFactoryID, AAXCollectionClassID, IID_IAAXCollectionV1, mIACFCollection);
    }
    catch (...)
    {
        mDescriptionHost.reset();
        ReleaseInterface (mHost);
        throw;
    }
}

AAX_VCollection::~AAX_VCollection()
{
    for (auto* descriptor : mEffectDescriptors)
        delete descriptor;

    for (auto* map : mPropertyMaps)
        delete map;

    // Owned objects go first, then the host interfaces, with the host reference last.
    mDescriptionHost.reset();
    ReleaseInterface (mIACFCollection);
    ReleaseInterface (mHost);
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    auto* descriptor = new AAX_VEffectDescriptor (mHost);
    mEffectDescriptors.insert (descriptor);
    return descriptor;
}

AAX_Result AAX_VCollection::AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor)
{
    // Only descriptors made by NewDescriptor carry the host-side descriptor; any other
    // implementation, or null, is refused.
    auto* ours = dynamic_cast<AAX_VEffectDescriptor*> (descriptor);

    if (mIACFCollection == nullptr || ours == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    return mIACFCollection->AddEffect (effectID, ours->GetIACFEffectDescriptor());
}

AAX_Result AAX_VCollection::SetManufacturerName (const char* name)
{
    return mIACFCollection != nullptr ? mIACFCollection->SetManufacturerName (name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::AddPackageName (const char* name)
{
    return mIACFCollection != nullptr ? mIACFCollection->AddPackageName (name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetPackageVersion (uint32_t version)
{
    return mIACFCollection != nullptr ? mIACFCollection->SetPackageVersion (version) : AAX_ERROR_NULL_OBJECT;
}

AAX_IPropertyMap* AAX_VCollection::NewPropertyMap()
{
    auto* map = AAX_VPropertyMap::Create (mHost);

    if (map != nullptr)
        mPropertyMaps.insert (map);

    return map;
}

AAX_Result AAX_VCollection::SetProperties (AAX_IPropertyMap* properties)
{
    return mIACFCollection != nullptr ? mIACFCollection->SetProperties (AAX_PropertyMapInterface (properties)) : AAX_ERROR_NULL_OBJECT;
}

AAX_IDescriptionHost* AAX_VCollection::DescriptionHost()
{
    // Null when the host does not support description queries.
    return mDescriptionHost->Supported() ? &*mDescriptionHost : nullptr;
}

const AAX_IDescriptionHost* AAX_VCollection::DescriptionHost() const
{
    return mDescriptionHost->Supported() ? &*mDescriptionHost : nullptr;
}

IACFUnknown* AAX_VCollection::HostDefinition() const
{
    return mDescriptionHost->HostDefinition();
}
