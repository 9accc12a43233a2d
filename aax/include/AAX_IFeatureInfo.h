#pragma once

#include "AAX_Enums.h"
#include "AAX_UIDs.h"

class AAX_IPropertyMap;

/** One feature of the host, as the description code sees it. */
class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() {}

    /** How far the host supports the feature. */
    virtual AAX_Result SupportLevel (AAX_ESupportLevel& level) const = 0;
    /** A new map with the feature's properties, owned by the caller; null when there are none. */
    virtual const AAX_IPropertyMap* AcquireProperties() const = 0;
    /** The feature's identifier. */
    virtual const AAX_Feature_UID& FeatureID() const = 0;
};
