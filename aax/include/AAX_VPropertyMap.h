#pragma once

#include "AAX_IPropertyMap.h"
#include "AAX_IACFPropertyMap_V3.h"
#include "AAX_IACFDescriptionHost.h"
#include "IACFComponentFactory.h"

#include <map>

/** The host's property map, in every version the host provides.

    Without the host's third version, pointer properties of the process
    procedures are kept here and every other pointer property is refused.
*/
class AAX_VPropertyMap : public AAX_IPropertyMap
{
public:
    /** A new map from the host's factory; null for a null host or a host without a factory. */
    static AAX_VPropertyMap* Create (IACFUnknown* host);

    /** A map without host interfaces; Attach or AttachTo gives it some. */
    AAX_VPropertyMap() = default;
    ~AAX_VPropertyMap() override;

    /** Creates the host's map through its factory and asks for its versions. */
    void Attach (IACFComponentFactory* factory, IACFUnknown* host);
    /** Takes the versions of a map object the host already made. */
    void AttachTo (IACFUnknown* hostMapObject);

    AAX_CBoolean GetProperty (AAX_EProperty id, AAX_CPropertyValue* value) const override;
    AAX_CBoolean GetPointerProperty (AAX_EProperty id, const void** value) const override;
    AAX_Result AddProperty (AAX_EProperty id, AAX_CPropertyValue value) override;
    AAX_Result AddPointerProperty (AAX_EProperty id, const void* value) override;
    AAX_Result AddPointerProperty (AAX_EProperty id, const char* value) override;
    AAX_Result RemoveProperty (AAX_EProperty id) override;
    AAX_Result ForwardToV2Slot6() override;
    AAX_CBoolean ForwardToV2Slot7() const override;
    IACFUnknown* GetIUnknown() const override;

private:
    AAX_IACFPropertyMap*     mIACFPropertyMap   = nullptr;
    AAX_IACFPropertyMap_V2*  mIACFPropertyMapV2 = nullptr;
    AAX_IACFPropertyMap_V3*  mIACFPropertyMapV3 = nullptr;
    AAX_IACFDescriptionHost* mIACFDescriptionHost = nullptr;
    std::map<int32_t, const void*> mLocalPointerProperties;

    AAX_VPropertyMap (const AAX_VPropertyMap&) = delete;
    AAX_VPropertyMap& operator= (const AAX_VPropertyMap&) = delete;
};

/** The host interface to pass for a map argument: the newest the map has, or null. */
IACFUnknown* AAX_PropertyMapInterface (const AAX_IPropertyMap* map);
