/*
 * Wraps the host's description interface and the host definition object for code that asks about
 * host features.
 */
#pragma once

#include "AAX_IDescriptionHost.h"
#include "AAX_IACFDescriptionHost.h"

/** The host's description services, asked directly of the host's IACFUnknown. */
class AAX_VDescriptionHost : public AAX_IDescriptionHost
{
public:
    explicit AAX_VDescriptionHost (IACFUnknown* host);
    ~AAX_VDescriptionHost() override;

    const AAX_IFeatureInfo* AcquireFeatureProperties (const AAX_Feature_UID& featureID) const override;

    /* Both accessors return the stored pointers without adding a reference. Supported is false
       when no description interface was obtained. */
    bool Supported() const noexcept                      { return mIACFDescriptionHost != nullptr; }
    IACFUnknown* HostDefinition() const noexcept         { return mIACFHostDefinition; }

private:
    AAX_IACFDescriptionHost* mIACFDescriptionHost = nullptr;
    /* Stored apart from mIACFDescriptionHost, so HostDefinition can be non-null while Supported is
       false, or the reverse. */
    IACFUnknown* mIACFHostDefinition = nullptr;

    /* Copying is disabled so that only one object holds these pointers. */
    AAX_VDescriptionHost (const AAX_VDescriptionHost&) = delete;
    AAX_VDescriptionHost& operator= (const AAX_VDescriptionHost&) = delete;
};
