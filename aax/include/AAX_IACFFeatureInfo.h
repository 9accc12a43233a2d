#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** The host's description of one of its features. */
class AAX_IACFFeatureInfo : public IACFUnknown
{
public:
    /** 3: how far the host supports the feature. */
    virtual AAX_Result SupportLevel (AAX_ESupportLevel* level) = 0;
    /** 4: the host's property object with the details, or a non-zero result. */
    virtual AAX_Result AcquireProperties (IACFUnknown** propertiesObject) = 0;

protected:
    ~AAX_IACFFeatureInfo() = default;
};

inline constexpr acfIID IID_IAAXFeatureInfoV1 = acfMakeUID ("{24545609-A7C4-44D4-ABB8-CF13EA9D0BDF}");
