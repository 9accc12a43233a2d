#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

/** A property map as the description code sees it. */
class AAX_IPropertyMap
{
public:
    virtual ~AAX_IPropertyMap() {}

    /** The value of an integer property; false when it is absent. */
    virtual AAX_CBoolean GetProperty (AAX_EProperty id, AAX_CPropertyValue* value) const = 0;
    /** The value of a pointer property; false when it is absent. */
    virtual AAX_CBoolean GetPointerProperty (AAX_EProperty id, const void** value) const = 0;
    /** Adds or replaces an integer property. */
    virtual AAX_Result AddProperty (AAX_EProperty id, AAX_CPropertyValue value) = 0;
    /** Adds or replaces a pointer property. */
    virtual AAX_Result AddPointerProperty (AAX_EProperty id, const void* value) = 0;
    /** Adds or replaces a text property (a pointer property holding a text). */
    virtual AAX_Result AddPointerProperty (AAX_EProperty id, const char* value) = 0;
    /** Removes a property. */
    virtual AAX_Result RemoveProperty (AAX_EProperty id) = 0;
    /** Passed to the host's second version; no caller in the library. */
    virtual AAX_Result ForwardToV2Slot6() = 0;
    virtual AAX_CBoolean ForwardToV2Slot7() const = 0;
    /** The newest host interface of the map, without a new reference; null when it has none. */
    virtual IACFUnknown* GetIUnknown() const = 0;
};
