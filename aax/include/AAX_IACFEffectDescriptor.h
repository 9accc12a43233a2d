#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's description of one effect, first version. */
class AAX_IACFEffectDescriptor : public IACFUnknown
{
public:
    /** 3: adds a component (one channel layout). */
    virtual AAX_Result AddComponent (IACFUnknown* componentDescriptor) = 0;
    /** 4: one more name of the effect. */
    virtual AAX_Result AddName (const char* name) = 0;
    /** 5: the effect's category. */
    virtual AAX_Result AddCategory (uint32_t category) = 0;
    /** 6: not used by the library. */
    virtual AAX_Result Slot6() = 0;
    /** 7: a creation procedure of a kind (AAX_UIDs.h). */
    virtual AAX_Result AddProcPtr (void* procedure, AAX_CProcPtrID procedureID) = 0;
    /** 8: properties of the effect. */
    virtual AAX_Result SetProperties (IACFUnknown* propertyMap) = 0;
    /** 9: not used by the library. */
    virtual AAX_Result Slot9() = 0;
    /** 10: a meter with its name and properties. */
    virtual AAX_Result AddMeterDescription (AAX_CTypeID meterID, const char* name, IACFUnknown* propertyMap) = 0;

protected:
    ~AAX_IACFEffectDescriptor() = default;
};

inline constexpr acfIID   IID_IAAXEffectDescriptorV1 = acfMakeUID ("{96D42C2D-EBBC-41EF-D1CB-499442E40FDA}");
inline constexpr acfCLSID AAXEffectDescriptorClassID = acfMakeUID ("{89872C2D-75BC-423F-401B-F9A1BAAD0CCA}");
