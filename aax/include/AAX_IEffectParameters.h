#pragma once

#include "AAX_IACFEffectParameters_V4.h"
#include "CACFUnknown.h"

/** The effect-parameters object as the host reaches it: its first three slots go to the outer object. */
class AAX_IEffectParameters : public AAX_IACFEffectParameters_V4,
                              public CACFUnknown
{
public:
    ACFRESULT QueryInterface (const acfIID& iid, void** interfaceOut) override   { return GetOuterUnknown()->QueryInterface (iid, interfaceOut); }
    uint32_t AddRef() override                                                   { return GetOuterUnknown()->AddRef(); }
    uint32_t Release() override                                                  { return GetOuterUnknown()->Release(); }
};
