/*
 * Extends the second effect-parameters interface with three reserved pure virtual slots, 45 to 47,
 * which every implementation of this version must still define.
 */
#pragma once

#include "AAX_IACFEffectParameters_V2.h"

/** The effect-parameters interface, third version (slots 45 to 47). */
class AAX_IACFEffectParameters_V3 : public AAX_IACFEffectParameters_V2
{
public:
    /** 45 to 47: reserved. */
    virtual AAX_Result ReservedOperation45() = 0;
    virtual AAX_Result ReservedOperation46() = 0;
    virtual AAX_Result ReservedOperation47() = 0;

protected:
    /* Protected, so no caller can delete an object through a pointer to this interface. */
    ~AAX_IACFEffectParameters_V3() = default;
};

/* The identifier that names this third version of the interface. */
inline constexpr acfIID IID_IAAXEffectParametersV3 = acfMakeUID ("{D2540E9D-9163-42BB-A6FD-81E10EA32498}");
