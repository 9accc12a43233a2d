/*
 * Presents a property map to the plug-in, built either by Create from the host's component factory
 * or by AttachTo over a map object the host already holds. Plain values go to the first interface
 * version. Pointer values go to the third version when present; otherwise a fixed set of ids is
 * stored in mLocalPointerProperties so GetPointerProperty can answer them. AddProperty checks for
 * the description-host interface to decide whether newer stem formats are accepted, and
 * GetIUnknown exposes the newest version obtained.
 */
#include "AAX_VPropertyMap.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"

#include <set>

namespace
{
    // Pointer properties kept by the map itself while the host has no third version.
    const std::set<int32_t>& processProcedureProperties()
    {
        // Only these ids may be kept locally. When the third version is missing,
        // AddPointerProperty rejects every other id with AAX_ERROR_UNIMPLEMENTED.
        static const std::set<int32_t> ids { 36, 37, 38, 39, 40, 41, 42 };
        return ids;
    }

    bool isRefusedStemFormat (AAX_EProperty id, AAX_CPropertyValue value)
    {
        if (id != AAX_eProperty_InputStemFormat && id != AAX_eProperty_OutputStemFormat)
            return false;

        // The layout index is the upper 16 bits. For example, 0x000D0002 gives index 13 and is
        // refused, while 0x000C0002 gives 12 and passes; the Any and None formats pass whatever
        // their index.
        const auto index = (uint32_t (value) >> 16) & 0xFFFFu;
        return index > 12
            && value != AAX_eStemFormat_Any
            && value != AAX_eStemFormat_None;
    }
}

AAX_VPropertyMap* AAX_VPropertyMap::Create (IACFUnknown* host)
{
    if (host == nullptr)
        return nullptr;

    IACFComponentFactory* factory = nullptr;

    if (host->QueryInterface (componentFactoryID, reinterpret_cast<void**> (&factory)) != ACF_OK)
        return nullptr;

    auto* map = new AAX_VPropertyMap();
    // Attach gets the factory before it is released below, so anything Attach keeps must be held
    // through its own members.
    map->Attach (factory, host);

    // A successful query can still leave factory null. Attach then returns at once, and the map
    // comes back with every interface null, so each call takes its fallback.
    if (factory != nullptr)
        factory->Release();

    return map;
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    mLocalPointerProperties.clear();
    ReleaseInterface (mIACFDescriptionHost);
    ReleaseInterface (mIACFPropertyMapV3);
    ReleaseInterface (mIACFPropertyMapV2);
    ReleaseInterface (mIACFPropertyMap);
}

void AAX_VPropertyMap::Attach (IACFComponentFactory* factory, IACFUnknown* host)
{
    if (factory == nullptr)
        return;

    factory->CreateInstance (AAXPropertyMapClassID, nullptr, IID_IAAXPropertyMapV1, reinterpret_cast<void**> (&mIACFPropertyMap));
    QueryInterfaceInto (mIACFPropertyMap, IID_IAAXPropertyMapV2, mIACFPropertyMapV2);
    QueryInterfaceInto (mIACFPropertyMap, IID_IAAXPropertyMapV3, mIACFPropertyMapV3);

    // Sources are tried in order, host first. The first one that yields the description-host
    // interface ends the search, and later sources are never asked.
    for (IACFUnknown* source : { host, static_cast<IACFUnknown*> (factory),
                                 static_cast<IACFUnknown*> (mIACFPropertyMapV2),
                                 static_cast<IACFUnknown*> (mIACFPropertyMapV3),
                                 static_cast<IACFUnknown*> (mIACFPropertyMap) })
    {
        QueryInterfaceInto (source, IID_IAAXDescriptionHostV1, mIACFDescriptionHost);

        if (mIACFDescriptionHost != nullptr)
            break;
    }
}

void AAX_VPropertyMap::AttachTo (IACFUnknown* hostMapObject)
{
    QueryInterfaceInto (hostMapObject, IID_IAAXPropertyMapV1, mIACFPropertyMap);
    QueryInterfaceInto (hostMapObject, IID_IAAXPropertyMapV2, mIACFPropertyMapV2);
    QueryInterfaceInto (hostMapObject, IID_IAAXPropertyMapV3, mIACFPropertyMapV3);
    QueryInterfaceInto (hostMapObject, IID_IAAXDescriptionHostV1, mIACFDescriptionHost);
}

AAX_CBoolean AAX_VPropertyMap::GetProperty (AAX_EProperty id, AAX_CPropertyValue* value) const
{
    return mIACFPropertyMap != nullptr ? mIACFPropertyMap->GetProperty (id, value) : AAX_CBoolean (false);
}

AAX_CBoolean AAX_VPropertyMap::GetPointerProperty (AAX_EProperty id, const void** value) const
{
    if (mIACFPropertyMapV3 != nullptr)
        return mIACFPropertyMapV3->GetPointerProperty (id, value);

    if (value == nullptr)
        return false;

    // Here *value is written only for an id stored earlier by AddPointerProperty.
    const auto found = mLocalPointerProperties.find (id);

    if (found == mLocalPointerProperties.end())
        return false;

    *value = found->second;
    return true;
}

AAX_Result AAX_VPropertyMap::AddProperty (AAX_EProperty id, AAX_CPropertyValue value)
{
    // Without the host's description services, stem formats newer than the first 13 layouts are refused.
    if (mIACFDescriptionHost == nullptr && isRefusedStemFormat (id, value))
        return AAX_ERROR_PROPERTY_UNDEFINED;

    return mIACFPropertyMap != nullptr ? mIACFPropertyMap->AddProperty (id, value) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::AddPointerProperty (AAX_EProperty id, const void* value)
{
    if (mIACFPropertyMapV3 != nullptr)
        return mIACFPropertyMapV3->AddPointerProperty (id, value);

    if (processProcedureProperties().count (id) == 0)
        return AAX_ERROR_UNIMPLEMENTED;

    // A repeated id replaces the earlier entry; the pointer itself is stored, not what it points
    // to.
    mLocalPointerProperties[id] = value;
    return AAX_SUCCESS;
}

AAX_Result AAX_VPropertyMap::AddPointerProperty (AAX_EProperty id, const char* value)
{
    return AddPointerProperty (id, static_cast<const void*> (value));
}

AAX_Result AAX_VPropertyMap::RemoveProperty (AAX_EProperty id)
{
    return mIACFPropertyMap != nullptr ? mIACFPropertyMap->RemoveProperty (id) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::ForwardToV2Slot6()
{
    return mIACFPropertyMapV2 != nullptr ? mIACFPropertyMapV2->Slot6() : AAX_ERROR_UNIMPLEMENTED;
}

AAX_CBoolean AAX_VPropertyMap::ForwardToV2Slot7() const
{
    return mIACFPropertyMapV2 != nullptr ? mIACFPropertyMapV2->Slot7() : AAX_CBoolean (false);
}

IACFUnknown* AAX_VPropertyMap::GetIUnknown() const
{
    // Returns the newest version obtained, or nullptr when none was.
    if (mIACFPropertyMapV3 != nullptr)   return mIACFPropertyMapV3;
    if (mIACFPropertyMapV2 != nullptr)   return mIACFPropertyMapV2;
    return mIACFPropertyMap;
}

IACFUnknown* AAX_PropertyMapInterface (const AAX_IPropertyMap* map)
{
    return map != nullptr ? map->GetIUnknown() : nullptr;
}
