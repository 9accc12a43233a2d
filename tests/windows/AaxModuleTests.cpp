// Glimmerlath.aaxdll as a Windows AAX host sees it: its exports, its registration in
// the host stand-in and one effect instance processing a block, with the Windows
// engine beside the module and with no engine at any candidate.

#include "AAXHostStandIn.h"
#include "AAXModule.h"
#include "AAXProcessingContext.h"
#include "PeExports.h"

#include <engine/EngineProbe.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>

using namespace aaxhost;
namespace engine = glimmerlath::engine;

namespace
{
    // Key under which the module is expected to register, in host.procedures, the procedure that
    // creates the effect-parameters object.
    constexpr uint32_t effectParametersProcedure = 0;
    constexpr uint32_t stereo = 0x00010002;

    // Resolves the built module relative to the test executable's folder. It is loaded directly by
    // the exports test and copied by ModuleFolder for the instance tests.
    juce::File getModuleFile()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                   .getParentDirectory().getChildFile (GLIMMERLATH_AAX_MODULE_FROM_TESTS);
    }

    // One probe is shared by the module, the engine and the test and keeps its records across
    // tests, so each test clears it before the steps whose events it counts.
    engine::EngineProbe& probe()    { return engine::EngineProbe::get(); }

    /** A private folder holding a copy of the module as <folder>/Glimmerlath.aaxdll and,
        when asked for, the engine beside it.
    */
    class ModuleFolder
    {
    public:
        // Creates the folder before copying into it. Copy results are not checked, so a failed
        // copy shows up later as a module that does not load or an engine that is not found.
        explicit ModuleFolder (bool withEngine)
        {
            getModule().getParentDirectory().createDirectory();
            getModuleFile().copyFileTo (getModule());

            if (withEngine)
                juce::File (GLIMMERLATH_ENGINE_FILE).copyFileTo (getModule().getSiblingFile (GLIMMERLATH_ENGINE_FILE_NAME));
        }

        // Deleting the whole folder removes both the module copy and the engine copy.
        ~ModuleFolder()     { root.getFile().deleteRecursively(); }

        // The temporary file's path serves as the folder's name; the module lives inside that
        // folder.
        juce::File getModule() const    { return root.getFile().getChildFile ("Glimmerlath.aaxdll"); }

    private:
        juce::TemporaryFile root;
    };

    // What an instance asks of the host at initialisation: controller, transport, automation.
    void offerRunTimeServices (Host& host)
    {
        // The object's offer yields the interface made for that id and table, and the host's root
        // object then offers that interface's address under the same id, so the instance's lookups
        // during Initialize reach it.
        const auto offer = [&host] (Object& service, const Guid& iid, Table table, const char* suffix)
        {
            host.root().offerPointer (iid, &service.offer (iid, table, suffix));
        };

        // A single controller object answers three interface versions, so every version an
        // instance asks for is backed by the same stored outputs.
        auto& controller = host.makeObject ("controller");
        offer (controller, ids::controllerV1, Table::ControllerV1, "v1");
        offer (controller, ids::controllerV2, Table::ControllerV2, "v2");
        offer (controller, ids::controllerV3, Table::ControllerV3, "v3");
        controller.outputs[{ 4, 0 }] = 48000.0;
        controller.outputs[{ 5, 0 }] = stereo;
        controller.outputs[{ 6, 0 }] = stereo;
        controller.outputs[{ 25, 0 }] = 0;

        auto& transport = host.makeObject ("transport");
        offer (transport, ids::transportV1, Table::TransportV1, "v1");
        offer (transport, ids::transportV2, Table::TransportV2, "v2");
        transport.outputs[{ 3, 0 }] = 120.0;

        auto& automation = host.makeObject ("automation");
        offer (automation, ids::automationDelegate, Table::AutomationDelegate, "v1");
    }

    // Linear search by name that returns the first match or nullptr; it finds objects the module
    // had the host create during registration.
    const Object* findCreated (const Host& host, const std::string& name)
    {
        for (const auto* object : host.created)
            if (object->name == name)
                return object;

        return nullptr;
    }
}

// readExportNames sorts its result, so the expected list is written in sorted order, and exact
// equality rules out any further export.
TEST (AaxModuleWin32, ExportsTheSevenEntryPointsOnly)
{
    const auto module = LoadLibraryW (getModuleFile().getFullPathName().toWideCharPointer());
    ASSERT_NE (module, nullptr) << getModuleFile().getFullPathName();

    EXPECT_EQ (readExportNames (module), (std::vector<std::string> {
        "ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent",
        "ACFRegisterPlugin", "ACFShutdown", "ACFStartup" }));

    // The names have already been copied into strings, so the library can be freed right after
    // reading.
    FreeLibrary (module);
}

//==============================================================================
struct InstanceCase
{
    const char* name;
    bool engineBeside;
    // 9 with the engine beside the module and 1 without it, as the instantiation at the end sets.
    int32_t parameters;     // JUCE's master bypass, and the engine's eight when it is there
};

class AaxModuleWin32Instance : public ::testing::TestWithParam<InstanceCase> {};

TEST_P (AaxModuleWin32Instance, RegistersCreatesOneInstanceAndProcessesABlock)
{
    const auto param = GetParam();
    // The folder is declared before the module, so the module is destroyed first and the DLL is
    // released before its files are deleted.
    const ModuleFolder folder (param.engineBeside);
    // Cleared after the copy and before loading, so the library count reflects only this instance.
    probe().clear();

    Module module (folder.getModule());
    ASSERT_TRUE (module.isLoaded()) << module.library.getLastError();

    Host host;
    // The factory has to be offered before startup, because startup receives the host's unknown
    // interface.
    host.offerFactory();
    ASSERT_EQ (module.startup (host.unknown()), 0);

    void* definition = nullptr;
    ASSERT_EQ (module.registerPlugin (host.unknown(), &definition), 0);
    ASSERT_NE (definition, nullptr);

    // Registration must describe exactly one plug-in, and its text must carry the expected
    // identifier.
    const auto registered = host.callTexts ("collection1.collection.7");
    ASSERT_EQ (registered.size(), 1u);
    EXPECT_NE (registered[0].find ("\"com.QZLW.1.aax\""), std::string::npos) << registered[0];

    // One instance, as the host makes it: the registered procedure, its effect
    // parameters interface, Initialize, then Uninitialize and the last Release.
    offerRunTimeServices (host);
    const auto procedure = host.procedures.find (effectParametersProcedure);
    ASSERT_NE (procedure, host.procedures.end());

    // The registered procedure takes no arguments and returns a new object, which is then asked
    // through slot 0 for the effect-parameters interface.
    void* created = reinterpret_cast<void* (*)()> (procedure->second)();
    ASSERT_NE (created, nullptr);
    void* effect = nullptr;
    ASSERT_EQ (callSlot<int32_t> (created, 0, &ids::effectParametersV1, &effect), 0);
    ASSERT_NE (effect, nullptr);
    host.automationTarget = effect;
    host.automation = Host::Automation::echo;

    EXPECT_EQ (callSlot<int32_t> (effect, 3, host.unknown()), 0);      // Initialize
    // A positive answer while objects are alive; after the last release it must be 0.
    EXPECT_GT (module.canUnloadNow(), 0);                              // objects alive
    // The engine is loaded once when it sits beside the module and never when no candidate has it.
    EXPECT_EQ (probe().loadedLibraries(), param.engineBeside ? 1 : 0);

    int32_t parameters = -1;
    EXPECT_EQ (callSlot<int32_t> (effect, 6, &parameters), 0);
    EXPECT_EQ (parameters, param.parameters);

    // Gain +12 dB, no drive, 0 dB ceiling: the engine's output is its input times 10^(12/20).
    if (param.engineBeside)
        for (const auto& [id, value] : { std::pair { "0", 0.75 }, std::pair { "2", 0.0 }, std::pair { "4", 1.0 } })
            EXPECT_EQ (callSlot<int32_t> (effect, 24, id, value), 0) << id;

    // The component created during registration is needed to build the processing context.
    const auto* component = findCreated (host, "component1");
    ASSERT_NE (component, nullptr);

    {
        // The context is scoped so it is gone before Uninitialize and the last release.
        ProcessingContext context (host, *component, effect);
        ASSERT_TRUE (context.isComplete());

        constexpr int frames = 64;
        for (int i = 0; i < frames; ++i)
        {
            // Samples stay small: the sine peaks at 0.1, and 0.1 times 10^(12/20), about 3.98,
            // gives about 0.398, so the 0 dB ceiling does not alter the expected product.
            context.inputs[0][size_t (i)] = 0.1f * std::sin (0.2f * float (i));
            context.inputs[1][size_t (i)] = 0.05f;
        }

        // Cleared again so that only the process call below is counted.
        probe().clear();
        context.process (frames);

        const auto processes = probe().events (engine::EngineEventKind::process);
        ASSERT_EQ (processes.size(), param.engineBeside ? 1u : 0u);

        // The process event's value is the block's frame count, here 64.
        if (param.engineBeside)
            EXPECT_EQ (processes[0].value, frames);

        // Without the engine the block has to pass through unchanged, a gain of 1.
        const auto gain = param.engineBeside ? engine::gainForValue (0.75) : 1.0;

        // Every seventh frame is checked, i = 0, 7, …, 63, which gives ten samples per channel.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; i += 7)
                EXPECT_NEAR (context.outputs[size_t (ch)][size_t (i)], gain * context.inputs[size_t (ch)][size_t (i)], 1.0e-5)
                    << ch << ", " << i;
    }

    EXPECT_EQ (callSlot<int32_t> (effect, 4), 0);                      // Uninitialize
    EXPECT_EQ (callSlot<uint32_t> (effect, 2), 0u);                    // the last reference
    EXPECT_EQ (module.canUnloadNow(), 0);
    // After the last reference is gone the engine library must be unloaded as well.
    EXPECT_EQ (probe().loadedLibraries(), 0);

    // The definition returned by registerPlugin is released before shutdown; the count it returns
    // is not checked.
    callSlot<uint32_t> (definition, 2);
    EXPECT_EQ (module.shutdown (nullptr), 0);
}

// The name field becomes the test name, so it has to remain a valid test identifier.
INSTANTIATE_TEST_SUITE_P (AaxModuleWin32, AaxModuleWin32Instance,
                          ::testing::Values (InstanceCase { "engineBesideTheModule", true,  9 },
                                             InstanceCase { "noEngineAtAnyCandidate", false, 1 }),
                          [] (const auto& info) { return std::string (info.param.name); });
