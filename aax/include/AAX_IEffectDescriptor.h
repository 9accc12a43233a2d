#pragma once

#include "AAX.h"

class AAX_IComponentDescriptor;
class AAX_IPropertyMap;

/** One effect's description. Everything it hands out stays owned by it. */
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() {}

    /** A new component descriptor, owned by this descriptor. */
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    /** Adds a component. */
    virtual AAX_Result AddComponent (AAX_IComponentDescriptor* component) = 0;
    /** One more name of the effect. */
    virtual AAX_Result AddName (const char* name) = 0;
    /** The effect's category. */
    virtual AAX_Result AddCategory (uint32_t category) = 0;
    /** Passed to the host's slot 6; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot6() = 0;
    /** A creation procedure of a kind (AAX_UIDs.h). */
    virtual AAX_Result AddProcPtr (void* procedure, AAX_CProcPtrID procedureID) = 0;
    /** A new property map, owned by this descriptor; null without a host factory. */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    /** Properties of the effect. */
    virtual AAX_Result SetProperties (AAX_IPropertyMap* properties) = 0;
    /** Passed to the host's slot 9; no caller in the system. */
    virtual AAX_Result ForwardToV1Slot9() = 0;
    /** A meter with its name and properties. */
    virtual AAX_Result AddMeterDescription (AAX_CTypeID meterID, const char* name, AAX_IPropertyMap* properties) = 0;
    /** Passed to the host's second version; no caller in the system. */
    virtual AAX_Result ForwardToV2Slot11() = 0;
};
