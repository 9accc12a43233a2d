// Registration wrappers: collection, description host, feature info, effect and component
// descriptors and property maps, each against the host stand-in's slot tables.

#include "AAXTestHost.h"

#include <AAX_Errors.h>

#include <AAX_VCollection.h>
#include <AAX_VComponentDescriptor.h>
#include <AAX_VEffectDescriptor.h>
#include <AAX_VFeatureInfo.h>
#include <AAX_VPropertyMap.h>
#include <AAX_UIDs.h>

#include <gtest/gtest.h>

#include <memory>

using namespace aaxhost;
using aaxtest::unknownOf;
using Texts = std::vector<std::string>;

namespace
{
    // Every test starts with the component factory offered. Entries in host.classes then decide
    // which versions the factory's objects of a class offer.
    struct DescribingHost : ::testing::Test
    {
        DescribingHost()   { host.offerFactory(); }

        /** Makes the factory's objects of a class offer only some of their versions. */
        void offerOnly (const Guid& classID, std::vector<std::pair<Guid, Table>> versions)
        {
            // The lambda runs later, each time the factory makes an object, so it keeps its own
            // copy of versions. Labels follow position in the list, so a lone V2 interface is
            // still labelled "v1".
            host.classes[classID] = [versions] (Object& o)
            {
                for (size_t i = 0; i < versions.size(); ++i)
                    o.offer (versions[i].first, versions[i].second, "v" + std::to_string (i + 1));
            };
        }

        /** Every object the host made holds no reference any more. */
        void expectAllReleased()
        {
            // Checks the host's root object as well as every object the factory created.
            EXPECT_EQ (host.root().references, 0);

            for (auto* object : host.created)
                EXPECT_EQ (object->references, 0) << object->name;
        }

        Host host;
    };

    // Turns a raw number into a property ID, so tests can use IDs the enum may not name.
    constexpr AAX_EProperty property (int32_t id)   { return AAX_EProperty (id); }
}

//==============================================================================
TEST_F (DescribingHost, CollectionForwardsAndOwnsWhatItMakes)
{
    {
        AAX_VCollection collection (unknownOf (host));
        auto* first = collection.NewDescriptor();
        collection.NewDescriptor();
        auto* map = collection.NewPropertyMap();
        ASSERT_NE (map, nullptr);

        host.clearCalls();
        // A null descriptor is refused before anything reaches the host.
        EXPECT_EQ (collection.AddEffect ("com.QZLW.1.aax", nullptr), AAX_ERROR_NULL_OBJECT);
        EXPECT_TRUE (host.calls.empty());

        collection.AddEffect ("com.QZLW.1.aax", first);
        collection.SetManufacturerName ("Quillmoor");
        collection.AddPackageName ("Glimmerlath");
        // The version shows in the call text in decimal: 0x00010001 is 65537.
        collection.SetPackageVersion (0x00010001);
        collection.SetProperties (map);
        // Unlike AddEffect, a null map is forwarded to the host as null.
        collection.SetProperties (nullptr);

        // The descriptor appears as its V1 interface and the map as its V3 interface, so the
        // wrappers hand over these versions when they exist.
        EXPECT_EQ (host.callTexts(), (Texts {
            "collection1.collection.7(\"com.QZLW.1.aax\", effect1.v1)",
            "collection1.collection.8(\"Quillmoor\")",
            "collection1.collection.9(\"Glimmerlath\")",
            "collection1.collection.10(65537)",
            "collection1.collection.11(map1.v3)",
            "collection1.collection.11(null)" }));

        // Cleared here so that the calls still recorded after the closing brace come only from the
        // collection's destruction.
        host.clearCalls();
    }

    // Descriptors and maps go first, the host reference last.
    EXPECT_EQ (host.calls.back().text(), "host.unknown.2()");
    // Destroying the collection dropped every reference taken on the host and on all the objects
    // it made.
    expectAllReleased();
}

TEST_F (DescribingHost, AHostWithoutFactoryGivesWrappersWithoutInterfaces)
{
    // No factory is offered, so no host object can be created for the wrappers.
    Host bare;
    AAX_VCollection collection (unknownOf (bare));

    EXPECT_EQ (collection.SetManufacturerName ("Quillmoor"), AAX_ERROR_NULL_OBJECT);
    // NewPropertyMap gives null, while NewDescriptor and NewComponentDescriptor still give
    // wrappers whose calls fail with AAX_ERROR_NULL_OBJECT.
    EXPECT_EQ (collection.NewPropertyMap(), nullptr);

    auto* descriptor = collection.NewDescriptor();
    ASSERT_NE (descriptor, nullptr);
    EXPECT_EQ (descriptor->AddName ("Glimmerlath"), AAX_ERROR_NULL_OBJECT);
    // A call forwarded to a missing V2 interface reports AAX_ERROR_UNIMPLEMENTED rather than
    // AAX_ERROR_NULL_OBJECT.
    EXPECT_EQ (descriptor->ForwardToV2Slot11(), AAX_ERROR_UNIMPLEMENTED);

    auto* component = descriptor->NewComponentDescriptor();
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (component->AddAudioIn (0), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (component->AddProcessProcs (nullptr, nullptr, 0), AAX_ERROR_NULL_OBJECT);
}

TEST_F (DescribingHost, DescriptionHostAndHostDefinitionAreFoundSeparately)
{
    // The root offers the host definition but no description host.
    auto& definition = host.root().offer (ids::hostDefinition, Table::Unknown, "definition");
    AAX_VCollection collection (unknownOf (host));

    EXPECT_EQ (collection.DescriptionHost(), nullptr);
    EXPECT_EQ (static_cast<const AAX_VCollection&> (collection).DescriptionHost(), nullptr);
    // HostDefinition returns the very interface the root offered.
    EXPECT_EQ (static_cast<void*> (collection.HostDefinition()), static_cast<void*> (&definition));
}

TEST_F (DescribingHost, FeatureInfoOfTheDescriptionHost)
{
    // Builds a chain of objects. Slot 3 of the description host writes the feature object through
    // its second argument. The feature's slot 3 writes the support level, and its slot 4 writes
    // the properties object. Output keys are {slot, argument index}.
    auto& feature = host.makeObject ("feature");
    feature.offer (ids::featureInfo, Table::FeatureInfo, "info");
    feature.outputs[{ 3, 0 }] = 2;       // the support level the host writes

    auto& properties = host.makeObject ("properties");
    properties.offer (ids::propertyMapV1, Table::PropertyMapV1, "v1");
    properties.offer (ids::propertyMapV3, Table::PropertyMapV3, "v3");
    properties.properties[int32_t (AAX_eStemFormat_Stereo)] = 1;
    feature.objectOutputs[{ 4, 0 }] = &properties.offer (ids::unknown, Table::Unknown, "unknown");

    auto& descriptionHost = host.root().offer (ids::descriptionHost, Table::DescriptionHost, "description");
    descriptionHost.object->objectOutputs[{ 3, 1 }] = &feature.offer (ids::unknown, Table::Unknown, "unknown");

    AAX_VCollection collection (unknownOf (host));
    const auto* description = collection.DescriptionHost();
    ASSERT_NE (description, nullptr);

    // The unique_ptr owns the returned wrapper, and deleting it releases the interfaces the
    // wrapper took.
    std::unique_ptr<const AAX_IFeatureInfo> info (description->AcquireFeatureProperties (AAXATTR_ClientFeature_StemFormat));
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (host.callTexts ("host.description.3"), (Texts { "host.description.3({729DD3E6-D3DC-484C-9169-F064A012601D}, ptr)" }));
    EXPECT_TRUE (info->FeatureID() == AAXATTR_ClientFeature_StemFormat);

    AAX_ESupportLevel level = AAX_eSupportLevel_Unsupported;
    EXPECT_EQ (info->SupportLevel (level), AAX_SUCCESS);
    EXPECT_EQ (level, AAX_eSupportLevel_ByProperty);

    std::unique_ptr<const AAX_IPropertyMap> map (info->AcquireProperties());
    ASSERT_NE (map, nullptr);
    AAX_CPropertyValue value = 0;
    EXPECT_TRUE (map->GetProperty (AAX_EProperty (AAX_eStemFormat_Stereo), &value));
    EXPECT_EQ (value, 1);
    // With both map versions offered, GetIUnknown gives the V3 interface.
    EXPECT_EQ (static_cast<void*> (map->GetIUnknown()), properties.pointer (ids::propertyMapV3));

    // The host lends the objects it hands out: the library holds only the interfaces it asked
    // of them (the feature info; map versions 1 and 3) and never releases the objects themselves.
    EXPECT_EQ (feature.references, 1);
    EXPECT_EQ (properties.references, 2);
    info.reset();
    map.reset();
    EXPECT_EQ (feature.references, 0);
    EXPECT_EQ (properties.references, 0);
    EXPECT_EQ (host.callTexts ("feature1.unknown.2"), Texts {});
    EXPECT_EQ (host.callTexts ("properties1.unknown.2"), Texts {});
}

TEST_F (DescribingHost, AFeatureObjectThatIsNullGivesNoFeatureInfo)
{
    auto& descriptionHost = host.root().offer (ids::descriptionHost, Table::DescriptionHost, "description");
    // Slot 3 of the description host writes a null object.
    descriptionHost.object->objectOutputs[{ 3, 1 }] = nullptr;

    AAX_VCollection collection (unknownOf (host));
    ASSERT_NE (collection.DescriptionHost(), nullptr);
    // A null feature object gives a null result rather than an empty wrapper.
    EXPECT_EQ (collection.DescriptionHost()->AcquireFeatureProperties (AAXATTR_ClientFeature_StemFormat), nullptr);
}

//==============================================================================
TEST_F (DescribingHost, EffectDescriptorForwardsToItsSlots)
{
    // Only V1 is offered, so every call below reaches a V1 slot, and the V2 call never reaches the
    // host.
    offerOnly (ids::effectDescriptorClass, { { ids::effectDescriptorV1, Table::EffectDescriptorV1 } });

    AAX_VCollection collection (unknownOf (host));
    auto* descriptor = collection.NewDescriptor();
    auto* map = descriptor->NewPropertyMap();
    int creator = 0;
    host.clearCalls();

    descriptor->AddComponent (nullptr);
    descriptor->AddName ("Glimmerlath");
    descriptor->AddCategory (1);
    descriptor->ForwardToV1Slot6();
    descriptor->AddProcPtr (&creator, 1);
    descriptor->SetProperties (map);
    descriptor->ForwardToV1Slot9();
    descriptor->AddMeterDescription (7, "Meter", map);
    EXPECT_EQ (descriptor->ForwardToV2Slot11(), AAX_ERROR_UNIMPLEMENTED);

    // The methods map in order onto V1 slots 3 to 10. Pointer arguments appear as "ptr" and null
    // ones as "null".
    EXPECT_EQ (host.callTexts(), (Texts {
        "effect1.v1.3(null)", "effect1.v1.4(\"Glimmerlath\")", "effect1.v1.5(1)", "effect1.v1.6()",
        "effect1.v1.7(ptr, 1)", "effect1.v1.8(map1.v3)", "effect1.v1.9()", "effect1.v1.10(7, \"Meter\", map1.v3)" }));
}

//==============================================================================
TEST_F (DescribingHost, ComponentOperationsReachTheirPairedHostSlots)
{
    // The default factory offers all component versions here, which is why AddProcessProcs reaches
    // V3 slot 20.
    AAX_VCollection collection (unknownOf (host));
    auto* component = collection.NewDescriptor()->NewComponentDescriptor();
    auto* map = component->NewPropertyMap();
    const AAX_CTypeID meters[] = { 1 };
    host.clearCalls();

    // Some wrappers add trailing arguments of their own: AddDataInPort passes 1, AddPrivateData
    // passes 0, and the native procedure call passes three nulls.
    const struct { std::function<AAX_Result()> call; const char* expected; } cases[] = {
        { [&] { return component->ForwardToV1Slot3(); },                       "component1.v1.3()" },
        { [&] { return component->AddAudioIn (0); },                           "component1.v1.5(0)" },
        { [&] { return component->AddAudioOut (1); },                          "component1.v1.6(1)" },
        { [&] { return component->AddAudioBufferLength (2); },                 "component1.v1.7(2)" },
        { [&] { return component->ForwardToV1Slot8(); },                       "component1.v1.8()" },
        { [&] { return component->ForwardToV1Slot9(); },                       "component1.v1.9()" },
        { [&] { return component->AddSideChainIn (8); },                       "component1.v1.10(8)" },
        { [&] { return component->AddDataInPort (3, 4); },                     "component1.v1.11(3, 4, 1)" },
        { [&] { return component->AddAuxOutputStem (0, AAX_eStemFormat_Stereo, "Aux"); }, "component1.v1.12(0, 65538, \"Aux\")" },
        { [&] { return component->AddPrivateData (5, 8); },                    "component1.v1.13(5, 8, 0)" },
        { [&] { return component->ForwardToV2Slot19(); },                      "component1.v2.19()" },
        { [&] { return component->ForwardToV1Slot14(); },                      "component1.v1.14()" },
        { [&] { return component->AddMeters (7, meters, 1); },                 "component1.v1.18(7, ptr, 1)" },
        { [&] { return component->AddMIDINode (4, AAX_eMIDINodeType_LocalInput, "Glimmerlath", 0xFFFF); },
                                                                               "component1.v1.15(4, 0, \"Glimmerlath\", 65535)" },
        { [&] { return component->ForwardToV1Slot4(); },                       "component1.v1.4()" },
        { [&] { return component->AddProcessProc_Native (nullptr, map); },     "component1.v1.16(null, map1.v3, null, null, null)" },
        { [&] { return component->AddTIProcessProc ("ti.dll", "proc", map, nullptr, nullptr, nullptr); },
                                                                               "component1.v1.17(\"ti.dll\", \"proc\", map1.v3, null, null, null)" },
        { [&] { return component->AddProcessProcs (map, nullptr, 0); },        "component1.v3.20(map1.v3, null, 0)" },
    };

    for (const auto& c : cases)
    {
        // Clearing before each call isolates exactly the slot that this one wrapper method
        // reaches.
        host.clearCalls();
        EXPECT_EQ (c.call(), AAX_SUCCESS);
        EXPECT_EQ (host.callTexts ("component1"), Texts { c.expected });
    }
}

TEST_F (DescribingHost, DuplicatedMapsCopyProperties10To401)
{
    AAX_VCollection collection (unknownOf (host));
    auto* component = collection.NewDescriptor()->NewComponentDescriptor();
    auto* source = component->NewPropertyMap();

    // 9 and 402 sit just outside the copied range, 10 and 401 on its ends.
    for (int32_t id : { 9, 10, 401, 402 })
        source->AddProperty (property (id), id);

    int marker = 0;
    source->AddPointerProperty (AAX_eProperty_NativeProcessProc, &marker);

    auto* copy = component->DuplicatePropertyMap (source);
    ASSERT_NE (copy, nullptr);

    for (int32_t id : { 9, 10, 401, 402 })
    {
        AAX_CPropertyValue value = 0;
        EXPECT_EQ (bool (copy->GetProperty (property (id), &value)), id == 10 || id == 401) << id;
    }

    const void* pointer = nullptr;
    // The pointer property is copied too, and points at the same marker.
    EXPECT_TRUE (copy->GetPointerProperty (AAX_eProperty_NativeProcessProc, &pointer));
    EXPECT_EQ (pointer, &marker);
}

TEST_F (DescribingHost, ProcessProceduresOneByOneWithoutTheThirdComponentVersion)
{
    // With neither a V3 component nor a V3 map, AddProcessProcs falls back to registering
    // procedures one by one through V1 slot 16.
    offerOnly (ids::componentClass, { { ids::componentV1, Table::ComponentV1 } });
    offerOnly (ids::propertyMapClass, { { ids::propertyMapV1, Table::PropertyMapV1 } });
    // Started here so the library's trace messages reach this host and can be read through
    // services.traces().
    aaxtest::ServicesHost services;

    AAX_VCollection collection (unknownOf (host));
    auto* component = collection.NewDescriptor()->NewComponentDescriptor();
    auto* map = component->NewPropertyMap();
    map->AddProperty (AAX_eProperty_PlugInID_Native, AAX_CPropertyValue (AAX_FourCC ("TNst")));
    host.clearCalls();

    AAX_CSelector ids[2] = { 9, 9 };
    EXPECT_EQ (component->AddProcessProcs (map, ids, 2), AAX_SUCCESS);
    // With only the first map version, the caller's own map is passed, and the host writes the new
    // selector through the out argument.
    EXPECT_EQ (host.callTexts ("component1"), (Texts { "component1.v1.16(null, map1.v1, null, null, out)" }));
    EXPECT_EQ (ids[0], 100u);
    // The selector the host wrote goes first, followed by a terminating 0, so one procedure needs
    // room for two entries.
    EXPECT_EQ (ids[1], 0u);
    EXPECT_EQ (services.traces(), (Texts {
        "services1.v1.4(134217728, \"AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_NativeProcessProc\")" }));

    AAX_CSelector tooSmall[1] = { 9 };
    // One entry cannot hold the selector and the 0, so the call fails and leaves the array
    // untouched.
    EXPECT_EQ (component->AddProcessProcs (map, tooSmall, 1), AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW);
    EXPECT_EQ (tooSmall[0], 9u);
}

TEST_F (DescribingHost, TheNativeProcedureIsRegisteredWithoutTheAudioBufferLength)
{
    offerOnly (ids::componentClass, { { ids::componentV1, Table::ComponentV1 } });

    AAX_VCollection collection (unknownOf (host));
    auto* component = collection.NewDescriptor()->NewComponentDescriptor();
    auto* map = component->NewPropertyMap();
    map->AddProperty (AAX_eProperty_PlugInID_AudioSuite, AAX_CPropertyValue (AAX_FourCC ("TNas")));
    map->AddProperty (AAX_eProperty_NativeAudioBufferLength, 10);
    host.clearCalls();

    EXPECT_EQ (component->AddProcessProcs (map, nullptr, 0), AAX_SUCCESS);
    // Here the V3 map is available, and a new map, map2, is registered in place of the caller's
    // map.
    EXPECT_EQ (host.callTexts ("component1"), (Texts { "component1.v1.16(null, map2.v3, null, null, out)" }));

    auto* registered = host.created.back();
    EXPECT_EQ (registered->name, "map2");
    // The copy drops the buffer length but keeps the AudioSuite plug-in ID.
    EXPECT_EQ (registered->properties.count (AAX_eProperty_NativeAudioBufferLength), 0u);
    EXPECT_EQ (registered->properties.count (AAX_eProperty_PlugInID_AudioSuite), 1u);
}

TEST_F (DescribingHost, AComponentWithoutFirstAndThirdVersionsCannotAddProcedures)
{
    offerOnly (ids::componentClass, { { ids::componentV2, Table::ComponentV2 } });

    AAX_VCollection collection (unknownOf (host));
    auto* component = collection.NewDescriptor()->NewComponentDescriptor();
    // Only V2 is offered, with neither the V1 slot nor the V3 slot that procedures need.
    EXPECT_EQ (component->AddProcessProcs (component->NewPropertyMap(), nullptr, 0), AAX_ERROR_NULL_OBJECT);
}

//==============================================================================
TEST_F (DescribingHost, StemFormatsBeyondTheFirstLayoutsNeedTheDescriptionHost)
{
    // Without a description host some values are refused locally and never reach the host. With
    // one, every value reaches it. The ID 53 case uses the same value as the refused ID 51 case
    // and still passes, so the check depends on the property ID as well as the value.
    const struct { int32_t id; uint32_t value; bool reachesHostWithout; } cases[] = {
        { 51, 0x000D0002, false },
        { 51, 0x000C0002, true },
        { 52, 0xFF9C0000, true },
        { 52, 0xFFFF0000, true },
        { 52, 0x00110010, false },
        { 53, 0x000D0002, true },
    };

    for (const bool withDescriptionHost : { false, true })
    {
        // A fresh host each round, so the map is always "map1" in the call texts.
        Host local;
        local.offerFactory();

        if (withDescriptionHost)
            local.root().offer (ids::descriptionHost, Table::DescriptionHost, "description");

        std::unique_ptr<AAX_VPropertyMap> map (AAX_VPropertyMap::Create (unknownOf (local)));
        ASSERT_NE (map, nullptr);

        for (const auto& c : cases)
        {
            local.clearCalls();
            const bool reachesHost = withDescriptionHost || c.reachesHostWithout;
            EXPECT_EQ (map->AddProperty (property (c.id), AAX_CPropertyValue (c.value)),
                       reachesHost ? AAX_SUCCESS : AAX_ERROR_PROPERTY_UNDEFINED) << c.id << " " << c.value;
            // AddProperty reaches V1 slot 4 even when the map also offers V3.
            EXPECT_EQ (local.callTexts ("map1.v1.4").size(), reachesHost ? 1u : 0u);
        }
    }
}

TEST_F (DescribingHost, PointerPropertiesWithoutTheThirdMapVersion)
{
    offerOnly (ids::propertyMapClass, { { ids::propertyMapV1, Table::PropertyMapV1 } });
    std::unique_ptr<AAX_VPropertyMap> map (AAX_VPropertyMap::Create (unknownOf (host)));
    int procedure = 0;

    // The native process procedure is accepted without the third version, and reading it back
    // makes no call to V1 slot 9, as the last check shows.
    EXPECT_EQ (map->AddPointerProperty (AAX_eProperty_NativeProcessProc, &procedure), AAX_SUCCESS);
    // Other pointer properties need the third version, and property 43 is also not found
    // afterwards.
    EXPECT_EQ (map->AddPointerProperty (property (43), &procedure), AAX_ERROR_UNIMPLEMENTED);

    const void* value = nullptr;
    EXPECT_TRUE (map->GetPointerProperty (AAX_eProperty_NativeProcessProc, &value));
    EXPECT_EQ (value, &procedure);
    EXPECT_FALSE (map->GetPointerProperty (property (43), &value));
    // A null output pointer gives false.
    EXPECT_FALSE (map->GetPointerProperty (AAX_eProperty_NativeProcessProc, nullptr));
    EXPECT_TRUE (host.callTexts ("map1.v1.9").empty());
}

TEST_F (DescribingHost, MapInterfacesAndWhereTheDescriptionHostIsFound)
{
    // The map objects here also offer a description host, so the lookup can be observed as it
    // walks from the host to the map.
    host.classes[ids::propertyMapClass] = [] (Object& o)
    {
        o.offer (ids::propertyMapV1, Table::PropertyMapV1, "v1");
        o.offer (ids::propertyMapV3, Table::PropertyMapV3, "v3");
        o.offer (ids::descriptionHost, Table::DescriptionHost, "description");
    };

    {
        std::unique_ptr<AAX_VPropertyMap> map (AAX_VPropertyMap::Create (unknownOf (host)));
        EXPECT_EQ (host.describe (map->GetIUnknown()), "map1.v3");
        EXPECT_EQ (map->ForwardToV2Slot6(), AAX_ERROR_UNIMPLEMENTED);
        // Calls forwarded to a missing V2 fail: AAX_ERROR_UNIMPLEMENTED where a result code is
        // returned, false where a bool is.
        EXPECT_FALSE (map->ForwardToV2Slot7());

        // Asked of the host, the factory, then the map's versions: the third one answers first.
        EXPECT_EQ (host.callTexts ("host.unknown.0({E5BC"), (Texts { "host.unknown.0({E5BC71DF-4C1F-4CC4-814A-5A7DD0E70EF5})" }));
        EXPECT_EQ (host.callTexts ("host.factory.0({E5BC").size(), 1u);
        EXPECT_EQ (host.callTexts ("map1.v3.0({E5BC").size(), 1u);
        EXPECT_TRUE (host.callTexts ("map1.v1.0({E5BC").empty());
    }

    // Destroying the map released the host, the factory and the map interfaces it had taken.
    expectAllReleased();
}
