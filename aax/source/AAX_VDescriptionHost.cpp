#include "AAX_VDescriptionHost.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "AAX_VFeatureInfo.h"

AAX_VDescriptionHost::AAX_VDescriptionHost (IACFUnknown* host)
{
    QueryInterfaceInto (host, IID_IAAXDescriptionHostV1, mIACFDescriptionHost);
    QueryInterfaceInto (host, IID_IAAXHostDefinition, mIACFHostDefinition);
}

AAX_VDescriptionHost::~AAX_VDescriptionHost()
{
    ReleaseInterface (mIACFHostDefinition);
    ReleaseInterface (mIACFDescriptionHost);
}

const AAX_IFeatureInfo* AAX_VDescriptionHost::AcquireFeatureProperties (const AAX_Feature_UID& featureID) const
{
    if (mIACFDescriptionHost == nullptr)
        return nullptr;

    IACFUnknown* object = nullptr;

    if (mIACFDescriptionHost->AcquireFeatureProperties (featureID, &object) != AAX_SUCCESS || object == nullptr)
        return nullptr;

    // The feature info keeps the interface it asks for. The object itself stays the host's:
    // hosts hand it out without a reference for the library.
    return new AAX_VFeatureInfo (object, featureID);
}
