#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's answers about its own abilities during registration. */
class AAX_IACFDescriptionHost : public IACFUnknown
{
public:
    /** 3: the host's object describing one feature, or a non-zero result. */
    virtual AAX_Result AcquireFeatureProperties (const acfUID& featureID, IACFUnknown** featureObject) = 0;

protected:
    ~AAX_IACFDescriptionHost() = default;
};

inline constexpr acfIID IID_IAAXDescriptionHostV1 = acfMakeUID ("{E5BC71DF-4C1F-4CC4-814A-5A7DD0E70EF5}");

/** The host's definition object, held for the plug-in but never called. */
inline constexpr acfIID IID_IAAXHostDefinition = acfMakeUID ("{E51741F1-7FCF-11D6-AAC3-00306542A024}");
