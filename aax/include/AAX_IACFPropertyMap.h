#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** The host's property map, first version: integer properties. */
class AAX_IACFPropertyMap : public IACFUnknown
{
public:
    /** 3: the value of a property; false when it is absent. */
    virtual AAX_CBoolean GetProperty (AAX_EProperty id, AAX_CPropertyValue* value) = 0;
    /** 4: adds or replaces a property. */
    virtual AAX_Result AddProperty (AAX_EProperty id, AAX_CPropertyValue value) = 0;
    /** 5: removes a property. */
    virtual AAX_Result RemoveProperty (AAX_EProperty id) = 0;

protected:
    ~AAX_IACFPropertyMap() = default;
};

inline constexpr acfIID   IID_IAAXPropertyMapV1 = acfMakeUID ("{96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE}");
inline constexpr acfCLSID AAXPropertyMapClassID = acfMakeUID ("{A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA}");
