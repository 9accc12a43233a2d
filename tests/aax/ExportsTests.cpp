// The module's exports, compiled here as the module compiles them, with a description
// callback whose behaviour each test chooses.

#include "AAXTestHost.h"

#include <AAX_Exports.cpp>
#include <AAX_CEffectParameters.h>
#include <AAX_ICollection.h>
#include <AAX_IEffectDescriptor.h>

#include "AAXModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

using namespace aaxhost;
using aaxtest::unknownOf;

namespace
{
    // Each test sets this before registering, and the fixture resets it. Left empty, registration
    // describes nothing and succeeds.
    std::function<AAX_Result (AAX_ICollection*)> describe;
}

// The included exports reach the plugin's descriptions through this function, which hands the
// collection to describe.
AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    return describe ? describe (collection) : AAX_SUCCESS;
}

namespace
{
    /** A host with a factory making the standard objects, whose traces are recorded. */
    struct RegisteringHost : ::testing::Test
    {
        // Starts the exports on a host with a factory, then clears its calls so that the traces
        // seen are only the test's own.
        RegisteringHost()
        {
            host.offerFactory();
            EXPECT_EQ (ACFStartup (unknownOf (host)), ACF_OK);
            host.clearCalls();
        }

        ~RegisteringHost() override
        {
            // Shuts down and drops the callback, so no test inherits another's.
            ACFShutdown (nullptr);
            describe = nullptr;
        }

        // Traces arrive on slot 4 of the first services object's v1 interface.
        std::vector<std::string> traces() const   { return host.callTexts ("services1.v1.4"); }

        Host host;
    };
}

TEST (Exports, SDKVersion)
{
    // The version is the same on every call.
    for (int i = 0; i < 2; ++i)
    {
        uint64_t version = 0;
        EXPECT_EQ (ACFGetSDKVersion (&version), ACF_OK);
        EXPECT_EQ (version, 0x00000204013449EAull);
    }

    EXPECT_EQ (ACFGetSDKVersion (nullptr), AAX_ERROR_NULL_ARGUMENT);
}

TEST (Exports, FactoryExportsAnswerNothing)
{
    // Each output starts pointing at itself, so a write of null shows.
    void* factory = &factory;
    EXPECT_EQ (ACFGetClassFactory (nullptr, nullptr, nullptr, &factory), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (factory, nullptr);

    IACFUnknown* component = reinterpret_cast<IACFUnknown*> (&component);
    EXPECT_EQ (ACFRegisterComponent (nullptr, nullptr, &component), ACF_OK);
    EXPECT_EQ (component, nullptr);
}

// Each live AAX_CEffectParameters adds one to the count, and releasing both brings it back to
// where it began.
TEST (Exports, CanUnloadNowCountsLivePluginObjects)
{
    const auto before = ACFCanUnloadNow();
    auto* first = new AAX_CEffectParameters();
    auto* second = new AAX_CEffectParameters();
    first->AddRef();
    second->AddRef();
    EXPECT_EQ (ACFCanUnloadNow(), before + 2);

    first->Release();
    second->Release();
    EXPECT_EQ (ACFCanUnloadNow(), before);
}

TEST (Exports, StartupKeepsTheFirstHostsServicesUntilShutdown)
{
    // Shutdown before any startup succeeds, as does startup with a null host, which builds no
    // services.
    EXPECT_EQ (ACFShutdown (nullptr), ACF_OK);           // nothing to shut down
    EXPECT_EQ (ACFStartup (nullptr), ACF_OK);            // nothing built
    EXPECT_EQ (AAX::hostServices, nullptr);

    Host first, second;
    first.offerFactory();
    second.offerFactory();

    // Startup asks the host factory for three services objects in turn through its slot 3, then
    // gives the factory back.
    EXPECT_EQ (ACFStartup (unknownOf (first)), ACF_OK);
    EXPECT_EQ (first.callTexts ("host.factory.3"), (std::vector<std::string> {
        "host.factory.3({88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}, null, {96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}, ptr)",
        "host.factory.3({88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}, null, {A207EE9E-B442-11E4-A71E-12E3F512A338}, ptr)",
        "host.factory.3({88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}, null, {12BEA399-9A4F-4353-8098-3916FA71898D}, ptr)" }));
    EXPECT_EQ (first.root().references, 0);              // the factory was given back

    // Once services exist, startup with another host succeeds without calling that host at all.
    EXPECT_EQ (ACFStartup (unknownOf (second)), ACF_OK);
    EXPECT_TRUE (second.calls.empty());

    // AAX_Trace formats its message and sends it, with its priority, to the first host's services.
    EXPECT_EQ (AAX_Trace (AAX_eTracePriority_Error, "to %s", "first"), 0);
    EXPECT_EQ (first.callTexts ("services").back(), "services1.v1.4(134217728, \"to first\")");

    first.clearCalls();
    // Shutdown releases the three services objects in reverse order of creation.
    EXPECT_EQ (ACFShutdown (nullptr), ACF_OK);
    EXPECT_EQ (first.callTexts(), (std::vector<std::string> { "services3.v3.2()", "services2.v2.2()", "services1.v1.2()" }));

    for (auto* services : first.created)
        EXPECT_EQ (services->references, 0);

    first.clearCalls();
    // After shutdown, a trace reaches no host yet still returns 0.
    EXPECT_EQ (AAX_Trace (AAX_eTracePriority_Error, "lost"), 0);
    EXPECT_TRUE (first.calls.empty());
}

TEST (Exports, StartupWithoutAFactoryOrWithANullOne)
{
    {
        // Without a factory, startup still succeeds and services exist, but a trace through them
        // fails with AAX_ERROR_NULL_OBJECT.
        Host bare;
        EXPECT_EQ (ACFStartup (unknownOf (bare)), ACF_OK);
        ASSERT_NE (AAX::hostServices, nullptr);
        EXPECT_EQ (AAX_Trace (AAX_eTracePriority_Error, "lost"), AAX_ERROR_NULL_OBJECT);
        EXPECT_EQ (ACFShutdown (nullptr), ACF_OK);
    }
    {
        Host broken;
        // A factory query answered with null, like a factory that throws below, makes startup fail
        // with ACF_E_UNEXPECTED and leaves no services.
        broken.root().answerWithNull (ids::componentFactory, 0);
        EXPECT_EQ (ACFStartup (unknownOf (broken)), ACF_E_UNEXPECTED);
        EXPECT_EQ (AAX::hostServices, nullptr);
    }
    {
        Host throwing;
        throwing.offerFactory();
        throwing.onCall = [] (const Call& call) { if (call.slot == 3) throw std::runtime_error ("host failure"); };
        EXPECT_EQ (ACFStartup (unknownOf (throwing)), ACF_E_UNEXPECTED);
        EXPECT_EQ (AAX::hostServices, nullptr);
    }
}

// The description callback runs against the host's collection. Registration succeeds and hands
// back the definition without leaving any trace.
TEST_F (RegisteringHost, RegistrationHandsBackTheDefinitionAndReleasesEverythingElse)
{
    describe = [] (AAX_ICollection* collection)
    {
        auto* descriptor = collection->NewDescriptor();
        descriptor->AddName ("Stub");
        collection->AddEffect ("com.stub", descriptor);
        return AAX_SUCCESS;
    };

    IACFUnknown* definition = nullptr;
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), ACF_OK);

    ASSERT_NE (definition, nullptr);
    // The handed-back pointer is the collection's definition interface.
    EXPECT_EQ (host.describe (definition), "collection1.definition");
    EXPECT_TRUE (traces().empty());

    // Only the definition's reference survives: on the collection object, none elsewhere.
    for (auto* object : host.created)
        if (object->name.rfind ("services", 0) != 0)
            EXPECT_EQ (object->references, object->name == "collection1" ? 1 : 0) << object->name;

    // The root's factory is given back as well.
    EXPECT_EQ (host.root().references, 0);
}

// Each case refuses or throws in the callback. The export turns it into a result code, sets the
// definition to null and leaves one or two traces.
TEST_F (RegisteringHost, FailuresBecomeResultCodesWithTraces)
{
    const struct
    {
        const char* name;
        std::function<AAX_Result (AAX_ICollection*)> callback;
        AAX_Result expected;
        std::vector<std::string> traces;
    }
    // A refused code is traced twice, each with its own priority: once where it is checked and
    // thrown, and once where the export catches it. Exceptions get only the catch trace, which
    // shows what() for a standard exception, the message, function and line for a library
    // exception, and "unknown" otherwise.
    cases[] = {
        { "refused code", [] (AAX_ICollection*) { return AAX_Result (7); }, 7,
          { "services1.v1.4(67108864, \"AAX_CheckedResult - throwing <unknown error code> (7)\")",
            "services1.v1.4(134217728, \"AAXRegisterPlugin exception caught: <unknown error code> (7)\")" } },
        { "std::exception", [] (AAX_ICollection*) -> AAX_Result { throw std::bad_alloc(); }, AAX_ERROR_UNKNOWN_EXCEPTION,
          { "services1.v1.4(134217728, \"AAXRegisterPlugin exception caught: std::bad_alloc\")" } },
        { "library exception", [] (AAX_ICollection*) -> AAX_Result { throw AAX::Exception::Any ("odd", "Describe", "3"); },
          AAX_ERROR_UNKNOWN_EXCEPTION,
          { "services1.v1.4(134217728, \"AAXRegisterPlugin exception caught: odd func:Describe line:3\")" } },
        { "anything else", [] (AAX_ICollection*) -> AAX_Result { throw 42; }, AAX_ERROR_UNKNOWN_EXCEPTION,
          { "services1.v1.4(134217728, \"AAXRegisterPlugin exception caught: unknown\")" } },
    };

    for (const auto& c : cases)
    {
        describe = c.callback;
        host.clearCalls();

        // Starts as a pointer to itself, so the test can see it reset to null.
        IACFUnknown* definition = reinterpret_cast<IACFUnknown*> (&definition);
        EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), c.expected) << c.name;
        EXPECT_EQ (definition, nullptr) << c.name;          // no stale pointer is left to the host
        EXPECT_EQ (traces(), c.traces) << c.name;
        EXPECT_EQ (host.root().references, 0) << c.name;
    }
}

TEST_F (RegisteringHost, AMissingDefinitionIsANullObject)
{
    // Replaces the collection class with one that offers only the collection interface, so no
    // definition can be handed back.
    host.classes[ids::collectionClass] = [] (Object& o) { o.offer (ids::collection, Table::Collection, "collection"); };

    IACFUnknown* definition = reinterpret_cast<IACFUnknown*> (&definition);
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (definition, nullptr);
    // The failure is traced twice.
    EXPECT_EQ (traces().size(), 2u);
}

TEST_F (RegisteringHost, WithoutAFactoryNothingIsDescribed)
{
    bool described = false;
    describe = [&described] (AAX_ICollection*) { described = true; return AAX_SUCCESS; };

    // A host without a factory fails registration with AAX_ERROR_NULL_OBJECT, and the description
    // callback never runs.
    Host bare;
    IACFUnknown* definition = reinterpret_cast<IACFUnknown*> (&definition);
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (bare), &definition), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (definition, nullptr);
    EXPECT_FALSE (described);
    EXPECT_EQ (bare.root().references, 0);
}

TEST_F (RegisteringHost, ANullFactoryDuringRegistrationIsAnUnknownException)
{
    Host broken;
    // A null factory fails inside registration and is reported as an unknown exception.
    broken.root().answerWithNull (ids::componentFactory, 0);

    IACFUnknown* definition = nullptr;
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (broken), &definition), AAX_ERROR_UNKNOWN_EXCEPTION);
    EXPECT_EQ (traces(), (std::vector<std::string> { "services1.v1.4(134217728, \"AAXRegisterPlugin exception caught: unknown\")" }));
    EXPECT_EQ (broken.root().references, 0);
}

TEST_F (RegisteringHost, AnExceptionFromTheHostInsideAHandlerStopsAtTheExport)
{
    describe = [] (AAX_ICollection*) { return AAX_Result (7); };
    // The host throws while receiving the trace of the caught failure. That second exception does
    // not escape the export, which returns ACF_E_UNEXPECTED instead.
    host.onCall = [] (const Call& call) { if (call.text().find ("AAXRegisterPlugin") != std::string::npos) throw std::runtime_error ("host"); };

    IACFUnknown* definition = nullptr;
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), ACF_E_UNEXPECTED);
}

//==============================================================================
// The same exports in a module of their own, found by name as a host finds them.
TEST (ExportedModule, SevenExportsByPlainName)
{
    // A host finds the exports by name in the built module, where GetEffectDescriptions is not
    // exported.
    Module module (juce::File (AAX_STUB_MODULE_PATH));
    ASSERT_TRUE (module.isLoaded()) << module.library.getLastError();
    EXPECT_EQ (module.library.findSymbol ("GetEffectDescriptions"), nullptr);

    uint64_t version = 0;
    EXPECT_EQ (module.getSDKVersion (&version), 0);
    EXPECT_EQ (version, 0x00000204013449EAull);

    Host host;
    host.offerFactory();
    EXPECT_EQ (module.startup (host.unknown()), 0);

    void* definition = nullptr;
    EXPECT_EQ (module.registerPlugin (host.unknown(), &definition), 0);
    EXPECT_EQ (host.describe (definition), "collection1.definition");
    // The stub module's own description names its effect "Stub" through slot 4 of the effect
    // descriptor.
    EXPECT_EQ (host.callTexts ("effect1.v1.4"), (std::vector<std::string> { "effect1.v1.4(\"Stub\")" }));
    // No plugin object made during registration is still alive.
    EXPECT_EQ (module.canUnloadNow(), 0);

    EXPECT_EQ (module.shutdown (nullptr), 0);
    // Shutdown ends by releasing the first services object.
    EXPECT_EQ (host.callTexts ("services").back(), "services1.v1.2()");
}
