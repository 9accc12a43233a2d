/*
 * Wraps a host feature object for the plug-in: the constructor queries the feature-info interface
 * once and holds it until destruction, each query forwards to it, and AcquireProperties hands back
 * a new property map bound to the host's properties object.
 */
#include "AAX_VFeatureInfo.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "AAX_VPropertyMap.h"

AAX_VFeatureInfo::AAX_VFeatureInfo (IACFUnknown* featureObject, const AAX_Feature_UID& featureID)
    : mFeatureID (featureID)
{
    QueryInterfaceInto (featureObject, IID_IAAXFeatureInfoV1, mIACFFeatureInfo);
}

AAX_VFeatureInfo::~AAX_VFeatureInfo()
{
    ReleaseInterface (mIACFFeatureInfo);
}

AAX_Result AAX_VFeatureInfo::SupportLevel (AAX_ESupportLevel& level) const
{
    return mIACFFeatureInfo != nullptr ? mIACFFeatureInfo->SupportLevel (&level) : AAX_ERROR_NULL_OBJECT;
}

const AAX_IPropertyMap* AAX_VFeatureInfo::AcquireProperties() const
{
    if (mIACFFeatureInfo == nullptr)
        return nullptr;

    IACFUnknown* object = nullptr;

    // A failed call and a successful call with no object both yield nullptr, so callers get one
    // answer for "no properties".
    if (mIACFFeatureInfo->AcquireProperties (&object) != AAX_SUCCESS || object == nullptr)
        return nullptr;

    // The map keeps the interfaces it asks for. The object itself stays the host's.
    auto* map = new AAX_VPropertyMap();
    map->AttachTo (object);
    return map;
}

const AAX_Feature_UID& AAX_VFeatureInfo::FeatureID() const
{
    return mFeatureID;
}
