// One real instance of the module's effect, end to end: created by its registered
// procedure, initialised with the host's services, its parameters, the automation road,
// packets and the process procedure with audio, MIDI and the transport's tempo.

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace aaxhost;
using namespace aaxmodule;

namespace
{
    /** A registered module with one initialised effect, the stand-in engine behind it. */
    struct Instance : ::testing::Test
    {
        Instance()
        {
            probe().clear();
            EXPECT_EQ (registered.registerEffect(), 0);
            registered.offerRunTimeServices (132.0);
            effect = registered.createEffect();
            EXPECT_NE (effect, nullptr);
            host.clearCalls();
        }

        ~Instance() override
        {
            if (effect != nullptr)
                ModuleHost::destroyEffect (effect);
        }

        int32_t changes() const
        {
            int32_t count = -1;
            callSlot<int32_t> (effect, 39, &count);
            return count;
        }

        vst2::AEffect* engineEffect() const
        {
            const auto live = probe().liveEffects();
            return live.size() == 1 ? live.front() : nullptr;
        }

        ModuleHost registered;
        Host& host = registered.host;
        void* effect = nullptr;
    };
}

TEST_F (Instance, ParametersCarryTheAdaptersAAXNamesAndTheEngineSeesWrapperCode2)
{
    ASSERT_NE (engineEffect(), nullptr);
    EXPECT_EQ (engineEffect()->resvd1, 2);

    // Engine names Gain, -link, Drive, ~meter, Ceiling, Release, "", Limiter Lookahead Time (ms):
    // visible ones numbered in one series, hidden ones in another, texts cut to 26 bytes;
    // JUCE adds its master bypass.
    const struct { const char* id; const char* name; } expected[] = {
        { "0", "0001 Gain" },     { "1", "0001 " },        { "2", "0002 Drive" },
        { "3", "0003 ~meter" },   { "4", "0004 Ceiling" }, { "5", "0005 Release" },
        { "6", "0002 " },         { "7", "0006 Limiter Lookahead Time (ms" },
        { "MasterBypassID", "Master Bypass" },
    };

    ASSERT_EQ (parameterCount (effect), int32_t (std::size (expected)));

    for (int32_t i = 0; i < parameterCount (effect); ++i)
    {
        EXPECT_EQ (parameterIDAt (effect, i), expected[i].id) << i;
        EXPECT_EQ (parameterName (effect, expected[i].id), expected[i].name) << i;
    }

    HostString bypass;
    EXPECT_EQ (callSlot<int32_t> (effect, 7, bypass.pointer()), 0);
    EXPECT_EQ (bypass.text, "MasterBypassID");
}

TEST_F (Instance, HostChangesTravelThroughTheDelegateAndBackThroughTheUpdateSlot)
{
    auto* engine = engineEffect();
    ASSERT_NE (engine, nullptr);
    const auto before = changes();

    // Echo: touch, value and release reach the delegate, the value comes back confirmed.
    host.automation = Host::Automation::echo;
    EXPECT_EQ (callSlot<int32_t> (effect, 26, "0"), 0);
    EXPECT_EQ (callSlot<int32_t> (effect, 24, "0", 0.25), 0);
    EXPECT_EQ (callSlot<int32_t> (effect, 27, "0"), 0);

    EXPECT_EQ (host.callTexts ("automation1.v1.5"), (Texts { "automation1.v1.5(\"0\", 0.25)" }));
    EXPECT_EQ (host.callTexts ("automation1.v1.6"), (Texts { "automation1.v1.6(\"0\", 0.25)" }));      // confirmed value reported
    EXPECT_EQ (host.callTexts ("automation1.v1.7").front(), "automation1.v1.7(\"0\")");
    EXPECT_EQ (host.callTexts ("automation1.v1.8").back(), "automation1.v1.8(\"0\")");
    EXPECT_EQ (changes(), before + 1);
    EXPECT_FLOAT_EQ (float (normalizedValue (effect, "0")), 0.25f);
    EXPECT_FLOAT_EQ (engine->getParameter (engine, 0), 0.25f);

    // Deferred: the effect counts the change only once the host confirms it.
    host.automation = Host::Automation::deferred;
    EXPECT_EQ (callSlot<int32_t> (effect, 24, "2", 0.75), 0);
    EXPECT_EQ (changes(), before + 1);
    EXPECT_EQ (host.deliverDeferredUpdates(), 1u);
    EXPECT_EQ (changes(), before + 2);

    // Dropping: never confirmed, never counted.
    host.automation = Host::Automation::dropping;
    EXPECT_EQ (callSlot<int32_t> (effect, 24, "4", 0.5), 0);
    EXPECT_EQ (changes(), before + 2);

    // A NaN from the host reaches neither the effect nor the engine.
    host.clearCalls();
    EXPECT_EQ (callSlot<int32_t> (effect, 24, "0", std::nan ("")), -20043);
    EXPECT_EQ (callSlot<int32_t> (effect, 29, "0", std::nan (""), int32_t (0)), -20043);
    EXPECT_TRUE (host.callTexts ("automation1").empty());
    EXPECT_FLOAT_EQ (engine->getParameter (engine, 0), 0.25f);
}

TEST_F (Instance, AnEditInTheEngineReachesTheHostAsAGesture)
{
    auto* engine = engineEffect();
    ASSERT_NE (engine, nullptr);
    host.automation = Host::Automation::echo;
    const auto before = changes();

    engine::EngineAction edit;
    edit.kind = engine::ActionKind::editParameter;
    edit.index = 2;
    edit.opt = 0.625f;
    ASSERT_NE (probe().perform (engine, edit), 0);

    const auto calls = host.callTexts ("automation1.v1");
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.front(), "automation1.v1.7(\"2\")");                                    // touch first
    EXPECT_EQ (calls.back(), "automation1.v1.8(\"2\")");                                     // release last
    EXPECT_EQ (host.callTexts ("automation1.v1.5"), (Texts { "automation1.v1.5(\"2\", 0.625)" }));
    EXPECT_EQ (changes(), before + 1);
    EXPECT_FLOAT_EQ (float (normalizedValue (effect, "2")), 0.625f);
    EXPECT_FLOAT_EQ (engine->getParameter (engine, 2), 0.625f);
}

//==============================================================================
TEST_F (Instance, TheProcessProcedurePassesAudioMidiAndTempoThroughTheEngine)
{
    auto* engine = engineEffect();
    ASSERT_NE (engine, nullptr);
    auto* component = registered.component();
    ASSERT_NE (component, nullptr);

    // Gain +12 dB, no drive, 0 dB ceiling: the engine's output is its input times 10^(12/20).
    host.automation = Host::Automation::echo;
    for (const auto& [id, value] : { std::pair { "0", 0.75 }, std::pair { "2", 0.0 }, std::pair { "4", 1.0 } })
        EXPECT_EQ (callSlot<int32_t> (effect, 24, id, value), 0);

    ProcessingContext context (host, *component, effect);
    ASSERT_TRUE (context.isComplete());
    EXPECT_EQ (context.fieldCount(), 9);

    constexpr int frames = 64;
    for (int i = 0; i < frames; ++i)
    {
        context.inputs[0][size_t (i)] = 0.1f * std::sin (0.2f * float (i));
        context.inputs[1][size_t (i)] = 0.05f;
    }

    context.setMidiInput ({ MidiPacket { 5, 3, { 0x90, 0x3C, 0x64, 0 }, 0 } });
    probe().clear();
    context.process (frames);

    const auto processes = probe().events (engine::EngineEventKind::process, engine);
    ASSERT_EQ (processes.size(), 1u);
    EXPECT_EQ (processes[0].value, frames);

    const auto gain = engine::gainForValue (0.75);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; i += 7)
            EXPECT_NEAR (context.outputs[size_t (ch)][size_t (i)], gain * context.inputs[size_t (ch)][size_t (i)], 1.0e-5) << ch << ", " << i;

    const auto midi = probe().events (engine::EngineEventKind::midiIn, engine);
    ASSERT_EQ (midi.size(), 1u);
    EXPECT_EQ (midi[0].index, 5);
    EXPECT_EQ (midi[0].data, (std::vector<uint8_t> { 0x90, 0x3C, 0x64, 0x00 }));

    const auto times = probe().hostCalls (vst2::audioMasterGetTime, engine);
    ASSERT_FALSE (times.empty());
    ASSERT_TRUE (times.back().timeInfo().has_value());
    EXPECT_EQ (times.back().timeInfo()->tempo, 132.0);
    EXPECT_EQ (times.back().timeInfo()->timeSigNumerator, 7);
    EXPECT_EQ (times.back().timeInfo()->timeSigDenominator, 8);
}

TEST_F (Instance, TheBypassPacketReachesTheContextAndTheEngineIsLeftOut)
{
    auto* engine = engineEffect();
    auto* component = registered.component();
    ASSERT_NE (engine, nullptr);
    ASSERT_NE (component, nullptr);

    // The first dispatch posts the bypass value once, on the bypass field's port.
    EXPECT_EQ (callSlot<int32_t> (effect, 31), 0);
    EXPECT_EQ (host.callTexts ("controller1.v1.12"), (Texts { "controller1.v1.12(3, ptr, 4)" }));
    EXPECT_EQ (callSlot<int32_t> (effect, 31), 0);
    EXPECT_EQ (host.callTexts ("controller1.v1.12").size(), 1u);

    host.automation = Host::Automation::echo;
    EXPECT_EQ (callSlot<int32_t> (effect, 24, "MasterBypassID", 1.0), 0);
    EXPECT_EQ (callSlot<int32_t> (effect, 31), 0);

    float posted = 0.0f;
    ASSERT_EQ (host.latestPacketByPort[3].size(), sizeof (posted));
    std::memcpy (&posted, host.latestPacketByPort[3].data(), sizeof (posted));
    EXPECT_EQ (posted, 1.0f);

    ProcessingContext context (host, *component, effect);
    for (int i = 0; i < 32; ++i)
        context.inputs[0][size_t (i)] = context.inputs[1][size_t (i)] = 0.25f;

    probe().clear();
    context.process (32);
    EXPECT_TRUE (probe().events (engine::EngineEventKind::process, engine).empty());
    EXPECT_EQ (context.outputs[0][10], 0.25f);
    EXPECT_EQ (context.outputs[1][31], 0.25f);

    // Back on: the engine processes again.
    EXPECT_EQ (callSlot<int32_t> (effect, 24, "MasterBypassID", 0.0), 0);
    EXPECT_EQ (callSlot<int32_t> (effect, 31), 0);
    context.process (32);
    EXPECT_EQ (probe().events (engine::EngineEventKind::process, engine).size(), 1u);
}

TEST_F (Instance, AHostPageTableReachesTheFillHookOnlyWithItsFirstVersion)
{
    const auto pageTable = [this] (bool first, bool second) -> Interface&
    {
        auto& object = host.makeObject ("pages");
        if (first)    object.offer (ids::pageTableV1, Table::PageTableV1, "v1");
        if (second)   object.offer (ids::pageTableV2, Table::PageTableV2, "v2");
        return object.offer (ids::unknown, Table::Unknown, "unknown");
    };

    auto& both = pageTable (true, true);
    auto& secondOnly = pageTable (false, true);

    // The effect fills no page table of its own: with the first version the hook's default
    // answers; without it the hook is not asked.
    EXPECT_EQ (callSlot<int32_t> (effect, 50, 1u, 2u, int32_t (0), static_cast<void*> (&both)), -20009);
    EXPECT_EQ (callSlot<int32_t> (effect, 50, 1u, 2u, int32_t (0), static_cast<void*> (&secondOnly)), 0);
    EXPECT_EQ (callSlot<int32_t> (effect, 50, 1u, 2u, int32_t (0), nullptr), 0);

    EXPECT_EQ (both.object->references, 0);
    EXPECT_EQ (secondOnly.object->references, 0);
}

TEST (AAXModuleInstanceLifetime, EverythingGoesBackWithTheLastRelease)
{
    probe().clear();
    {
        ModuleHost registered;
        ASSERT_EQ (registered.registerEffect(), 0);
        registered.offerRunTimeServices();

        void* effect = registered.createEffect();
        ASSERT_NE (effect, nullptr);
        EXPECT_EQ (probe().loadedLibraries(), 1);
        EXPECT_EQ (registered.module.canUnloadNow(), 1);

        ModuleHost::destroyEffect (effect);
        EXPECT_EQ (registered.module.canUnloadNow(), 0);
        EXPECT_EQ (probe().loadedLibraries(), 0);

        // The definition and the host services go back with the module's shutdown, and then
        // no host object is held any more.
        registered.finish();
        EXPECT_EQ (registered.referencedObjects(), Texts {});
    }
}
