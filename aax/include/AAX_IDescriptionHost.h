#pragma once

#include "AAX_UIDs.h"

class AAX_IFeatureInfo;

/** The host's answers about its own abilities, as the description code sees them. */
class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() {}

    /** A new description of one host feature, owned by the caller; null when the host gives none. */
    virtual const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& featureID) const = 0;
};
