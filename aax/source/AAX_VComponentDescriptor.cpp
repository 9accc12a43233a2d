/*
 * Wraps the host's component descriptor, created through the host's component factory, together
 * with the second and third versions that descriptor may also offer. Most methods forward to the
 * first version and answer AAX_ERROR_NULL_OBJECT without it; second-version calls answer
 * AAX_ERROR_UNIMPLEMENTED instead. Property maps made here are owned and deleted by the
 * descriptor. Registering processing procedures uses the third version when it is present;
 * otherwise the map is split into separate native and TI registrations.
 */
#include "AAX_VComponentDescriptor.h"
#include "AAX_Assert.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "AAX_Trace.h"
#include "AAX_VPropertyMap.h"
#include "IACFComponentFactory.h"

AAX_VComponentDescriptor::AAX_VComponentDescriptor (IACFUnknown* host)
    : mHost (AddRefOrNull (host))
{
    // A throw from the factory step means the destructor never runs, so the host reference taken
    // above is given back before the exception is rethrown.
    try
    {
        CreateThroughFactory<IACFComponentFactory> (mHost, componentFactoryID, AAXComponentDescriptorClassID,
                                                    IID_IAAXComponentDescriptorV1, mIACFComponentDescriptor);
    }
    catch (...)
    {
        ReleaseInterface (mHost);
        throw;
    }

    // Later versions are asked of the created descriptor, not of the host; without a first version
    // both stay null.
    QueryInterfaceInto (mIACFComponentDescriptor, IID_IAAXComponentDescriptorV2, mIACFComponentDescriptorV2);
    QueryInterfaceInto (mIACFComponentDescriptor, IID_IAAXComponentDescriptorV3, mIACFComponentDescriptorV3);
}

AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
    // Maps are deleted before the host interfaces are released, and the interfaces go in the
    // reverse order of their acquisition.
    for (auto* map : mPropertyMaps)
        delete map;

    ReleaseInterface (mIACFComponentDescriptorV3);
    ReleaseInterface (mIACFComponentDescriptorV2);
    ReleaseInterface (mIACFComponentDescriptor);
    ReleaseInterface (mHost);
}

#define AAX_FORWARD_V1(call) \
    return mIACFComponentDescriptor != nullptr ? mIACFComponentDescriptor->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VComponentDescriptor::ForwardToV1Slot3()                                  { AAX_FORWARD_V1 (Slot3()); }
AAX_Result AAX_VComponentDescriptor::AddAudioIn (AAX_CFieldIndex field)                  { AAX_FORWARD_V1 (AddAudioIn (field)); }
AAX_Result AAX_VComponentDescriptor::AddAudioOut (AAX_CFieldIndex field)                 { AAX_FORWARD_V1 (AddAudioOut (field)); }
AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength (AAX_CFieldIndex field)        { AAX_FORWARD_V1 (AddAudioBufferLength (field)); }
AAX_Result AAX_VComponentDescriptor::ForwardToV1Slot8()                                  { AAX_FORWARD_V1 (Slot8()); }
AAX_Result AAX_VComponentDescriptor::ForwardToV1Slot9()                                  { AAX_FORWARD_V1 (Slot9()); }
AAX_Result AAX_VComponentDescriptor::AddSideChainIn (AAX_CFieldIndex field)              { AAX_FORWARD_V1 (AddSideChainIn (field)); }
AAX_Result AAX_VComponentDescriptor::ForwardToV1Slot14()                                 { AAX_FORWARD_V1 (Slot14()); }
AAX_Result AAX_VComponentDescriptor::ForwardToV1Slot4()                                  { AAX_FORWARD_V1 (Slot4()); }

AAX_Result AAX_VComponentDescriptor::AddDataInPort (AAX_CFieldIndex field, uint32_t size, int32_t portType)
{
    AAX_FORWARD_V1 (AddDataInPort (field, size, portType));
}

AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name)
{
    AAX_FORWARD_V1 (AddAuxOutputStem (field, stemFormat, name));
}

AAX_Result AAX_VComponentDescriptor::AddPrivateData (AAX_CFieldIndex field, int32_t size, int32_t options)
{
    AAX_FORWARD_V1 (AddPrivateData (field, size, options));
}

AAX_Result AAX_VComponentDescriptor::AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount)
{
    AAX_FORWARD_V1 (AddMeters (field, meterIDs, meterCount));
}

AAX_Result AAX_VComponentDescriptor::AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType nodeType, const char* name, uint32_t channelMask)
{
    AAX_FORWARD_V1 (AddMIDINode (field, nodeType, name, channelMask));
}

AAX_Result AAX_VComponentDescriptor::AddProcessProc_Native (AAX_CProcessProc procedure, AAX_IPropertyMap* properties,
                                                            const void* instanceInitProc, const void* backgroundProc, AAX_CSelector* newID)
{
    // The plug-in's map is passed on as the interface AAX_PropertyMapInterface gives for it.
    AAX_FORWARD_V1 (AddProcessProc_Native (procedure, AAX_PropertyMapInterface (properties), instanceInitProc, backgroundProc, newID));
}

AAX_Result AAX_VComponentDescriptor::AddTIProcessProc (const char* dllFileName, const char* procedure, AAX_IPropertyMap* properties,
                                                       const char* instanceInitProc, const char* backgroundProc, AAX_CSelector* newID)
{
    AAX_FORWARD_V1 (AddProcessProc_TI (dllFileName, procedure, AAX_PropertyMapInterface (properties), instanceInitProc, backgroundProc, newID));
}

#undef AAX_FORWARD_V1

AAX_Result AAX_VComponentDescriptor::ForwardToV2Slot19()
{
    return mIACFComponentDescriptorV2 != nullptr ? mIACFComponentDescriptorV2->Slot19() : AAX_ERROR_UNIMPLEMENTED;
}

// Returns null when the map cannot be made; otherwise the descriptor keeps the map and later
// deletes it, so callers must not delete it.
AAX_IPropertyMap* AAX_VComponentDescriptor::NewPropertyMap()
{
    auto* map = AAX_VPropertyMap::Create (mHost);

    if (map != nullptr)
        mPropertyMaps.insert (map);

    return map;
}

AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap (AAX_IPropertyMap* source)
{
    // The copy is a new map owned by this descriptor; a null source yields an empty map.
    auto* target = NewPropertyMap();

    if (target == nullptr || source == nullptr)
        return target;

    // Every property ID in range is tried. A value property is copied if present, otherwise a
    // pointer property, and IDs the source lacks are skipped.
    for (int32_t id = AAX_eProperty_MinProp; id <= AAX_eProperty_MaxProp; ++id)
    {
        const auto property = AAX_EProperty (id);
        AAX_CPropertyValue value = 0;
        const void* pointer = nullptr;

        if (source->GetProperty (property, &value))
            target->AddProperty (property, value);        // a refused stem format is left out
        else if (source->GetPointerProperty (property, &pointer))
            target->AddPointerProperty (property, pointer);
    }

    return target;
}

AAX_Result AAX_VComponentDescriptor::AddProcessProcs (AAX_IPropertyMap* properties, AAX_CSelector* newIDs, int32_t capacity)
{
    // A third-version host registers everything from the map itself, including the ID list.
    if (mIACFComponentDescriptorV3 != nullptr)
        return mIACFComponentDescriptorV3->AddProcessProcs (AAX_PropertyMapInterface (properties), newIDs, capacity);

    // Without the third version, the first version plus a map is enough to register the procedures
    // one by one; anything less answers AAX_ERROR_NULL_OBJECT.
    if (mIACFComponentDescriptor != nullptr && properties != nullptr)
        return ManuallyAddProcessProcs (properties, newIDs, capacity);

    return AAX_ERROR_NULL_OBJECT;
}

// Registers the procedures a map names one by one, for hosts without the third version.
AAX_Result AAX_VComponentDescriptor::ManuallyAddProcessProcs (AAX_IPropertyMap* properties, AAX_CSelector* newIDs, int32_t capacity)
{
    // Only whether each plug-in ID is present matters; the values read are thrown away.
    AAX_CPropertyValue unused = 0;
    const bool hasNative     = properties->GetProperty (AAX_eProperty_PlugInID_Native, &unused);
    const bool hasAudioSuite = properties->GetProperty (AAX_eProperty_PlugInID_AudioSuite, &unused);
    const bool hasTI         = properties->GetProperty (AAX_eProperty_PlugInID_TI, &unused);

    std::vector<AAX_CSelector> registered;
    AAX_Result result = AAX_SUCCESS;

    const auto pointerProperty = [properties] (AAX_EProperty id, const char* missingTrace) -> const void*
    {
        const void* pointer = nullptr;

        if (! properties->GetPointerProperty (id, &pointer))
        {
            // A failed read may have written something, so the pointer is reset. missingTrace is
            // given only for procedures that must exist, and even then registration goes on with
            // null.
            pointer = nullptr;

            if (missingTrace != nullptr)
                AAX_Trace (AAX_eTracePriority_Error, "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for %s", missingTrace);
        }

        return pointer;
    };

    // The AudioSuite ID alone is enough to register the native procedure.
    if (hasNative || hasAudioSuite)
    {
        const void* procedure      = pointerProperty (AAX_eProperty_NativeProcessProc, "AAX_eProperty_NativeProcessProc");
        const void* initProc       = pointerProperty (AAX_eProperty_NativeInstanceInitProc, nullptr);
        const void* backgroundProc = pointerProperty (AAX_eProperty_NativeBackgroundProc, nullptr);

        // The native procedure goes without the audio buffer length, on a copy of the map.
        AAX_IPropertyMap* mapToRegister = properties;
        AAX_CPropertyValue bufferLength = 0;

        // When the map holds no buffer length, or the copy cannot be made or lacks a host
        // interface, the original map is registered unchanged.
        if (properties->GetProperty (AAX_eProperty_NativeAudioBufferLength, &bufferLength))
        {
            auto* copy = DuplicatePropertyMap (properties);

            if (copy != nullptr && copy->GetIUnknown() != nullptr)
            {
                // The buffer length is read again from the copy; it is removed and the copy used
                // only when the copy holds it.
                const bool gotPropertySuccess = copy->GetProperty (AAX_eProperty_NativeAudioBufferLength, &bufferLength);
                AAX_Assert (gotPropertySuccess, "aax_vcomponentdescriptor", 89, "0 != gotPropertySuccess");

                if (gotPropertySuccess)
                {
                    const auto removeNativeAudioBufferLengthResult = copy->RemoveProperty (AAX_eProperty_NativeAudioBufferLength);
                    AAX_Assert (removeNativeAudioBufferLengthResult == AAX_SUCCESS, "aax_vcomponentdescriptor", 93,
                                "AAX_SUCCESS == removeNativeAudioBufferLengthResult");
                    // The copy belongs to this descriptor's owned maps, so it outlives this call
                    // and is deleted with the descriptor.
                    mapToRegister = copy;
                }
            }
        }

        // Filled by the host with the selector of the new registration.
        AAX_CSelector newID = 0;
        result = AddProcessProc_Native (reinterpret_cast<AAX_CProcessProc> (const_cast<void*> (procedure)),
                                        mapToRegister, initProc, backgroundProc, &newID);

        // A failed registration returns at once: later procedures are not attempted and newIDs is
        // not written.
        if (result != AAX_SUCCESS)
            return result;

        registered.push_back (newID);
    }

    if (hasTI)
    {
        const void* dllFileName    = pointerProperty (AAX_eProperty_TIDLLFileName, "AAX_eProperty_TIDLLFileName");
        const void* procedure      = pointerProperty (AAX_eProperty_TIProcessProc, "AAX_eProperty_TIProcessProc");
        const void* initProc       = pointerProperty (AAX_eProperty_TIInstanceInitProc, nullptr);
        const void* backgroundProc = pointerProperty (AAX_eProperty_TIBackgroundProc, nullptr);

        AAX_CSelector newID = 0;
        // The TI registration gets the original map, buffer length included.
        result = AddTIProcessProc (static_cast<const char*> (dllFileName), static_cast<const char*> (procedure), properties,
                                   static_cast<const char*> (initProc), static_cast<const char*> (backgroundProc), &newID);

        if (result != AAX_SUCCESS)
            return result;

        registered.push_back (newID);
    }

    // The IDs end with a 0 entry, so capacity must exceed their count. With native and TI both
    // registered, capacity 3 fills [native, TI, 0]. Capacity 2 writes nothing and returns
    // AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW, although both procedures are already registered.
    if (newIDs != nullptr)
    {
        if ((int64_t) registered.size() < (int64_t) capacity)
        {
            for (size_t i = 0; i < registered.size(); ++i)
                newIDs[i] = registered[i];

            newIDs[registered.size()] = 0;
        }
        else
        {
            result = AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW;
        }
    }

    return result;
}
