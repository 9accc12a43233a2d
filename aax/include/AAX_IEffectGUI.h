#pragma once

#include "AAX_IACFEffectGUI.h"
#include "CACFUnknown.h"

/** The effect GUI object as the host reaches it: its first three slots go to the outer object. */
class AAX_IEffectGUI : public AAX_IACFEffectGUI,
                       public CACFUnknown
{
public:
    ACFRESULT QueryInterface (const acfIID& iid, void** interfaceOut) override   { return GetOuterUnknown()->QueryInterface (iid, interfaceOut); }
    uint32_t AddRef() override                                                   { return GetOuterUnknown()->AddRef(); }
    uint32_t Release() override                                                  { return GetOuterUnknown()->Release(); }
};
