/*
 * Wraps the host's effect descriptor, made through the host's component factory, with an optional
 * second version queried from it. It owns the component descriptors and property maps it creates
 * and deletes them on destruction. First-version calls answer AAX_ERROR_NULL_OBJECT without that
 * interface; second-version calls answer AAX_ERROR_UNIMPLEMENTED.
 */
#include "AAX_VEffectDescriptor.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "AAX_VComponentDescriptor.h"
#include "AAX_VPropertyMap.h"
#include "IACFComponentFactory.h"

AAX_VEffectDescriptor::AAX_VEffectDescriptor (IACFUnknown* host)
    : mHost (AddRefOrNull (host))
{
    // The destructor does not run when construction throws, so the host reference is released here
    // before the exception goes on.
    try
    {
        CreateThroughFactory<IACFComponentFactory> (mHost, componentFactoryID, AAXEffectDescriptorClassID, IID_IAAXEffectDescriptorV1, mIACFEffectDescriptor);
    }
    catch (...)
    {
        ReleaseInterface (mHost);
        throw;
    }

    QueryInterfaceInto (mIACFEffectDescriptor, IID_IAAXEffectDescriptorV2, mIACFEffectDescriptorV2);
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    // Owned components and maps are deleted before the host interfaces are released, with the host
    // reference last.
    for (auto* component : mComponentDescriptors)
        delete component;

    for (auto* map : mPropertyMaps)
        delete map;

    ReleaseInterface (mIACFEffectDescriptorV2);
    ReleaseInterface (mIACFEffectDescriptor);
    ReleaseInterface (mHost);
}

AAX_IComponentDescriptor* AAX_VEffectDescriptor::NewComponentDescriptor()
{
    // Each component shares this descriptor's host and is deleted with it; callers must not delete
    // it.
    auto* component = new AAX_VComponentDescriptor (mHost);
    mComponentDescriptors.insert (component);
    return component;
}

AAX_Result AAX_VEffectDescriptor::AddComponent (AAX_IComponentDescriptor* component)
{
    if (mIACFEffectDescriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Unlike the collection's AddEffect, a component from another implementation is not refused
    // here: the host receives null for it and decides the result.
    auto* ours = dynamic_cast<AAX_VComponentDescriptor*> (component);
    return mIACFEffectDescriptor->AddComponent (ours != nullptr ? ours->GetIACFComponentDescriptor() : nullptr);
}

AAX_Result AAX_VEffectDescriptor::AddName (const char* name)
{
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->AddName (name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::AddCategory (uint32_t category)
{
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->AddCategory (category) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::ForwardToV1Slot6()
{
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->Slot6() : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::AddProcPtr (void* procedure, AAX_CProcPtrID procedureID)
{
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->AddProcPtr (procedure, procedureID) : AAX_ERROR_NULL_OBJECT;
}

AAX_IPropertyMap* AAX_VEffectDescriptor::NewPropertyMap()
{
    auto* map = AAX_VPropertyMap::Create (mHost);

    // A failed Create returns null, which is not recorded.
    if (map != nullptr)
        mPropertyMaps.insert (map);

    return map;
}

AAX_Result AAX_VEffectDescriptor::SetProperties (AAX_IPropertyMap* properties)
{
    // The map is handed over as the interface AAX_PropertyMapInterface gives for it.
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->SetProperties (AAX_PropertyMapInterface (properties)) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::ForwardToV1Slot9()
{
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->Slot9() : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::AddMeterDescription (AAX_CTypeID meterID, const char* name, AAX_IPropertyMap* properties)
{
    return mIACFEffectDescriptor != nullptr ? mIACFEffectDescriptor->AddMeterDescription (meterID, name, AAX_PropertyMapInterface (properties))
                                            : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VEffectDescriptor::ForwardToV2Slot11()
{
    return mIACFEffectDescriptorV2 != nullptr ? mIACFEffectDescriptorV2->Slot11() : AAX_ERROR_UNIMPLEMENTED;
}
