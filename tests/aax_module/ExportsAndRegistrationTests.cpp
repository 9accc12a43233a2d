// The module file and its entry points, and the effect description a host receives
// when it registers the module, value by value.

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace aaxhost;
using namespace aaxmodule;

namespace
{
    // True only when an element equals text exactly, so a version entry must match its key and its
    // whole value.
    bool contains (const Texts& texts, const std::string& text)   { return std::find (texts.begin(), texts.end(), text) != texts.end(); }
}

TEST (AAXModuleFile, ExportsTheSevenEntryPointsOnlyAndCarriesTheVersionBlock)
{
    // The expected list is in alphabetical order, which is the order the Linux reader sorts into;
    // any extra or missing export makes the comparison fail.
    EXPECT_EQ (exportedNames (builtModuleFile()), (Texts { "ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent",
                                                           "ACFRegisterPlugin", "ACFShutdown", "ACFStartup" }));

    // Entries come back as "Key=value" strings from either reader, so the loop only needs
    // membership checks, and other entries in the block are ignored.
    const auto block = versionEntries (builtModuleFile());

    for (const auto* entry : { "CompanyName=QZLW", "FileDescription=Glimmerlath", "FileVersion=1.0.1",
                               "ProductName=Glimmerlath", "ProductVersion=1.0.1", "FixedFileVersion=1.0.1.0",
                               "FixedProductVersion=0.0.0.0" })
        EXPECT_TRUE (contains (block, entry)) << entry;
}

TEST (AAXModuleFile, EntryPointsAnswerAndCountLiveObjects)
{
    auto& module = builtModule();
    // When loading fails, the loader's own message is printed with the failure.
    ASSERT_TRUE (module.isLoaded()) << module.library.getLastError();

    uint64_t version = 0;
    EXPECT_EQ (module.getSDKVersion (&version), 0);
    EXPECT_EQ (version, 0x00000204013449EAull);

    // Each out pointer starts out pointing at itself, a non-null value, so the checks below prove
    // the entry points wrote nullptr instead of leaving it alone.
    void* factory = &factory;
    void* component = &component;
    // Asking for a factory with null ids fails with this code and still clears the output.
    EXPECT_EQ (module.getClassFactory (nullptr, nullptr, nullptr, &factory), -20009);
    EXPECT_EQ (factory, nullptr);
    // registerComponent reports success while handing back no component.
    EXPECT_EQ (module.registerComponent (nullptr, nullptr, &component), 0);
    EXPECT_EQ (component, nullptr);

    ModuleHost host;
    // Registration and the run-time services leave no live object behind, so the count reads zero
    // before anything is created.
    ASSERT_EQ (host.registerEffect(), 0);
    host.offerRunTimeServices();
    EXPECT_EQ (module.canUnloadNow(), 0);

    // Two instances from the same registered procedure, queried for two interface versions; each
    // counts as one live object.
    void* first = host.create (effectParametersProcedure, ids::effectParametersV1);
    void* second = host.create (effectParametersProcedure, ids::effectParametersV4);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (module.canUnloadNow(), 2);

    // Slot 2 releases each instance down to zero references, and the module's live count drops
    // back to zero with them.
    EXPECT_EQ (callSlot<uint32_t> (first, 2), 0u);
    EXPECT_EQ (callSlot<uint32_t> (second, 2), 0u);
    EXPECT_EQ (module.canUnloadNow(), 0);
}

//==============================================================================
TEST (AAXModuleRegistration, DescribesOneStereoComponentWithTheIdentityValues)
{
    // The probe is shared across the process, so clearing it keeps earlier tests' events out of
    // the library counts.
    probe().clear();
    ModuleHost registered;
    auto& host = registered.host;

    // The engine is loaded while the effect is described: seen when the category arrives.
    int librariesWhileDescribing = -1;
    // Slot 5 of the effect description receives the category; the library count is sampled at that
    // moment, during registration.
    host.onCall = [&] (const Call& call) { if (call.interface == "effect1.v1" && call.slot == 5) librariesWhileDescribing = probe().loadedLibraries(); };

    ASSERT_EQ (registered.registerEffect(), 0);
    host.onCall = nullptr;
    // One engine library was loaded while describing; none is left after registration returns, and
    // no engine effect is alive.
    EXPECT_EQ (librariesWhileDescribing, 1);
    EXPECT_EQ (probe().loadedLibraries(), 0);
    EXPECT_TRUE (probe().liveEffects().empty());
    EXPECT_EQ (host.describe (registered.definition), "collection1.definition");

    // The effect: one name, category 1, the GUI's then the effect parameters' creator.
    EXPECT_EQ (host.callTexts ("effect1.v1.4"), (Texts { "effect1.v1.4(\"Glimmerlath\")" }));
    EXPECT_EQ (host.callTexts ("effect1.v1.5"), (Texts { "effect1.v1.5(1)" }));
    // The two creator calls come in this order, first with 1, then with 0.
    EXPECT_EQ (host.callTexts ("effect1.v1.7"), (Texts { "effect1.v1.7(ptr, 1)", "effect1.v1.7(ptr, 0)" }));
    EXPECT_EQ (host.callTexts ("effect1.v1.3"), (Texts { "effect1.v1.3(component1.v1)" }));     // exactly one component

    // The collection's calls are compared in full and in order; 65537 is 0x00010001, so 1 in the
    // high 16 bits and 1 in the low 16 bits.
    EXPECT_EQ (host.callTexts ("collection1.collection"), (Texts {
        "collection1.collection.7(\"com.QZLW.1.aax\", effect1.v1)",       // effect identifier
        "collection1.collection.8(\"Quillmoor\")",                         // manufacturer
        "collection1.collection.9(\"Glimmerlath\")",                       // package name (description)
        "collection1.collection.9(\"Glimmerlath\")",                       // package name (name)
        "collection1.collection.10(65537)",                                // package version 0x00010001
        "collection1.collection.0({00EEF015-7FD0-11D6-8485-00306542A024})",
        "collection1.collection.2()" }));

    // The component's context and the MIDI input node.
    const auto* component = registered.component();
    ASSERT_NE (component, nullptr);
    // The component's calls are checked by membership, not order, so calls that are added or
    // reordered there do not fail the test.
    const auto componentCalls = host.callTexts ("component1.v1");

    for (const auto* call : { "component1.v1.5(0)",                                   // audio in
                              "component1.v1.6(1)",                                   // audio out
                              "component1.v1.7(2)",                                   // buffer length
                              "component1.v1.11(3, 4, 1)",                            // bypass data port
                              "component1.v1.15(4, 0, \"Glimmerlath\", 65535)",       // MIDI input node
                              "component1.v1.13(5, 8, 0)",                            // instance data
                              "component1.v1.13(6, 4, 0)",                            // prepared flag
                              "component1.v1.13(7, 8, 0)",                            // meter taps (none)
                              "component1.v1.13(8, 8, 0)",                            // side chain (none)
                              "component1.v1.16(ptr, map1.v3, null, null, null)" })   // process procedure
        EXPECT_TRUE (contains (componentCalls, call)) << call;

    // The process procedure's registration fills this field.
    EXPECT_NE (component->fields.nativeProcedure, nullptr);
    EXPECT_TRUE (host.callTexts ("component1.v1.12").empty());                       // no auxiliary output stems

    // host.created lists each object the module had the host create; if several are named "map1",
    // the last one is used.
    const Object* map = nullptr;
    for (const auto* object : host.created)
        if (object->name == "map1")
            map = object;

    ASSERT_NE (map, nullptr);
    // Map equality covers every key, so any property the module adds or omits fails the test.
    EXPECT_EQ (map->properties, (std::map<int32_t, int32_t> {
        { 11, int32_t (fourCC ("QZLW")) },      // manufacturer id
        { 12, int32_t (fourCC ("VKTN")) },      // product id
        { 13, int32_t (fourCC ("TNst")) },      // native plug-in id
        { 14, int32_t (fourCC ("TNas")) },      // AudioSuite plug-in id
        { 51, int32_t (stereo) },               // input stem format
        { 52, int32_t (stereo) },               // output stem format
        { 60, 1 }, { 304, 0 }, { 309, 1 }, { 352, 1 } }));

    // Once the host gives the definition back and shuts the module down, no host object is held.
    registered.finish();
    // Each object that still holds references would show up as "name: count".
    EXPECT_EQ (registered.referencedObjects(), Texts {});
}

TEST (AAXModuleRegistration, AHostWithoutTheStereoStemFormatGetsNoComponent)
{
    // The same registration runs twice, once with stereo advertised and once without.
    for (const bool stereoSupported : { true, false })
    {
        ModuleHost registered;
        auto& host = registered.host;

        // The host's stem-format feature answers by property, stereo as asked.
        auto& properties = host.makeObject ("stems");
        properties.offer (ids::propertyMapV1, Table::PropertyMapV1, "v1");
        properties.properties[int32_t (stereo)] = stereoSupported ? 1 : 0;

        auto& feature = host.makeObject ("feature");
        feature.offer (ids::featureInfo, Table::FeatureInfo, "info");
        // Slot 3 answers 2, so the module must go on to the property map that slot 4 hands out and
        // look up the stereo format there.
        feature.outputs[{ 3, 0 }] = 2;                                                          // support level: by property
        feature.objectOutputs[{ 4, 0 }] = &properties.offer (ids::unknown, Table::Unknown, "unknown");

        auto& description = host.root().offer (ids::descriptionHost, Table::DescriptionHost, "description");
        // The description host hands out the feature through its slot 3, as the second output.
        description.object->objectOutputs[{ 3, 1 }] = &feature.offer (ids::unknown, Table::Unknown, "unknown");

        ASSERT_EQ (registered.registerEffect(), 0);
        // The module asks the description host for this feature exactly once.
        EXPECT_EQ (host.callTexts ("host.description.3"), (Texts { "host.description.3({729DD3E6-D3DC-484C-9169-F064A012601D}, ptr)" }));
        // With stereo missing, the effect is still registered but describes no component.
        EXPECT_EQ (host.callTexts ("effect1.v1.3").size(), stereoSupported ? 1u : 0u) << stereoSupported;

        // By the time registration returns, the module must have released every reference it took
        // on both host objects.
        EXPECT_EQ (feature.references, 0);
        EXPECT_EQ (properties.references, 0);
    }
}

TEST (AAXModuleRegistration, AHostWithoutAComponentFactoryGetsAResultCode)
{
    probe().clear();
    // Unlike ModuleHost, this bare host never offers a factory.
    Host bare;
    auto& module = builtModule();
    // Startup succeeds without a factory; registration is what fails.
    ASSERT_EQ (module.startup (bare.unknown()), 0);

    void* definition = &definition;
    // definition pointed at itself beforehand, so its reset to nullptr shows the failure path
    // clears the output.
    EXPECT_EQ (module.registerPlugin (bare.unknown(), &definition), -20004);
    EXPECT_EQ (definition, nullptr);
    // The engine library never loads, which shows the effect was not described.
    EXPECT_TRUE (probe().events (engine::EngineEventKind::libraryLoaded).empty());   // nothing was described

    EXPECT_EQ (module.shutdown (nullptr), 0);
    // Shutdown with a null argument releases every reference the module held on the host's root.
    EXPECT_EQ (bare.root().references, 0);
}
