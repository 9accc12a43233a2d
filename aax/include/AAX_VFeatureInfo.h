#pragma once

#include "AAX_IFeatureInfo.h"
#include "AAX_IACFFeatureInfo.h"

/** One feature of the host, owned by whoever acquired it. */
class AAX_VFeatureInfo : public AAX_IFeatureInfo
{
public:
    /** Takes a copy of the id and asks the host's feature object for its interface. */
    AAX_VFeatureInfo (IACFUnknown* featureObject, const AAX_Feature_UID& featureID);
    ~AAX_VFeatureInfo() override;

    AAX_Result SupportLevel (AAX_ESupportLevel& level) const override;
    const AAX_IPropertyMap* AcquireProperties() const override;
    const AAX_Feature_UID& FeatureID() const override;

private:
    AAX_Feature_UID mFeatureID;
    AAX_IACFFeatureInfo* mIACFFeatureInfo = nullptr;

    AAX_VFeatureInfo (const AAX_VFeatureInfo&) = delete;
    AAX_VFeatureInfo& operator= (const AAX_VFeatureInfo&) = delete;
};
