// Glimmerlath.aaxdll as a Windows AAX host sees it: its exports, its registration in
// the host stand-in and one effect instance, here without an engine at any candidate.

#include "AAXHostStandIn.h"
#include "AAXModule.h"
#include "PeExports.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

using namespace aaxhost;

namespace
{
    constexpr uint32_t effectParametersProcedure = 0;
    constexpr uint32_t stereo = 0x00010002;

    juce::File getModuleFile()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                   .getParentDirectory().getChildFile (GLIMMERLATH_AAX_MODULE_FROM_TESTS);
    }

    // What an instance asks of the host at initialisation: controller, transport, automation.
    void offerRunTimeServices (Host& host)
    {
        const auto offer = [&host] (Object& service, const Guid& iid, Table table, const char* suffix)
        {
            host.root().offerPointer (iid, &service.offer (iid, table, suffix));
        };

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
}

TEST (AaxModuleWin32, ExportsTheSevenEntryPointsOnly)
{
    const auto module = LoadLibraryW (getModuleFile().getFullPathName().toWideCharPointer());
    ASSERT_NE (module, nullptr) << getModuleFile().getFullPathName();

    EXPECT_EQ (readExportNames (module), (std::vector<std::string> {
        "ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent",
        "ACFRegisterPlugin", "ACFShutdown", "ACFStartup" }));

    FreeLibrary (module);
}

TEST (AaxModuleWin32, RegistersItsEffectAndCreatesOneInstance)
{
    Module module (getModuleFile());
    ASSERT_TRUE (module.isLoaded()) << module.library.getLastError();

    Host host;
    host.offerFactory();
    ASSERT_EQ (module.startup (host.unknown()), 0);

    void* definition = nullptr;
    ASSERT_EQ (module.registerPlugin (host.unknown(), &definition), 0);
    ASSERT_NE (definition, nullptr);

    const auto registered = host.callTexts ("collection1.collection.7");
    ASSERT_EQ (registered.size(), 1u);
    EXPECT_NE (registered[0].find ("\"com.QZLW.1.aax\""), std::string::npos) << registered[0];

    // One instance, as the host makes it: the registered procedure, its effect
    // parameters interface, Initialize, then Uninitialize and the last Release.
    offerRunTimeServices (host);
    const auto procedure = host.procedures.find (effectParametersProcedure);
    ASSERT_NE (procedure, host.procedures.end());

    void* created = reinterpret_cast<void* (*)()> (procedure->second)();
    ASSERT_NE (created, nullptr);
    void* effect = nullptr;
    ASSERT_EQ (callSlot<int32_t> (created, 0, &ids::effectParametersV1, &effect), 0);
    ASSERT_NE (effect, nullptr);
    host.automationTarget = effect;

    EXPECT_EQ (callSlot<int32_t> (effect, 3, host.unknown()), 0);      // Initialize
    EXPECT_GT (module.canUnloadNow(), 0);                              // objects alive

    EXPECT_EQ (callSlot<int32_t> (effect, 4), 0);                      // Uninitialize
    EXPECT_EQ (callSlot<uint32_t> (effect, 2), 0u);                    // the last reference
    EXPECT_EQ (module.canUnloadNow(), 0);

    callSlot<uint32_t> (definition, 2);
    EXPECT_EQ (module.shutdown (nullptr), 0);
}
