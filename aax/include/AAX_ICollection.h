#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

class AAX_IDescriptionHost;
class AAX_IEffectDescriptor;
class AAX_IPropertyMap;

/** The whole plug-in's description, filled by the description callback.
    Everything it hands out stays owned by it.
*/
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() {}

    /** A new effect descriptor, owned by the collection. */
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    /** Adds an effect under its identifier. */
    virtual AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
    /** The manufacturer's name. */
    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    /** One more package name. */
    virtual AAX_Result AddPackageName (const char* name) = 0;
    /** The package version. */
    virtual AAX_Result SetPackageVersion (uint32_t version) = 0;
    /** A new property map, owned by the collection; null without a host factory. */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    /** Properties of the whole collection. */
    virtual AAX_Result SetProperties (AAX_IPropertyMap* properties) = 0;
    /** The host's description services, or null when the host has none. */
    virtual AAX_IDescriptionHost* DescriptionHost() = 0;
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;
    /** The host's definition object, without a new reference; may be null. */
    virtual IACFUnknown* HostDefinition() const = 0;
};
