// An instance's life: the opening calls, initialisation, the locked
// dispatcher call, and closing the effect on the message thread.

#include "HostTestSupport.h"

using namespace hosttest;
using engine::EngineEventKind;

class Lifecycle : public HostTest {};

namespace
{
    struct Call
    {
        int32_t opcode, index;
        int64_t value;
        float opt;

        bool operator== (const Call& other) const
        {
            return opcode == other.opcode && index == other.index && value == other.value && opt == other.opt;
        }
    };

    std::ostream& operator<< (std::ostream& os, const Call& c)
    {
        return os << "{" << c.opcode << ", " << c.index << ", " << c.value << ", " << c.opt << "}";
    }

    std::vector<Call> callsOf (vst2::AEffect* effect, std::initializer_list<int32_t> opcodes)
    {
        std::vector<Call> calls;

        for (const auto& e : probe().events (EngineEventKind::dispatch, effect))
            if (std::find (opcodes.begin(), opcodes.end(), e.opcode) != opcodes.end())
                calls.push_back ({ e.opcode, e.index, e.value, e.opt });

        return calls;
    }
}

//==============================================================================
TEST_F (Lifecycle, EffectIsOpenedDirectlyAndThenThroughTheLockedCall)
{
    using namespace vst2;

    // The module is loaded directly, and the effect is instantiated from it without going through
    // the format. Unlike create(), nothing here registers the effect with an instance yet.
    auto module = ModuleHandle::findOrLoadModule (engineFile());
    ASSERT_NE (module, nullptr);
    auto* effect = VSTPluginInstance::instantiateEffect (*module);
    ASSERT_NE (effect, nullptr);

    // createFromEffect leaves resvd2 at zero, so host callbacks are not yet routed to this
    // instance. With 16 requested, the block size reads 32 until initialiseEffect applies the
    // requested 16.
    auto instance = VSTPluginInstance::createFromEffect (module, 44100.0, 16, effect);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (effect->resvd2, 0);
    EXPECT_EQ (instance->getBlockSize(), 32);

    // Registering the instance in resvd2 is what create() does before initialising (the loading
    // test checks resvd2 equals the instance pointer). Host callbacks made during initialisation
    // then reach this instance.
    effect->resvd2 = reinterpret_cast<IntPtr> (instance.get());
    instance->initialiseEffect (44100.0, 16);
    EXPECT_EQ (instance->getBlockSize(), 16);

    // The identify, sample rate, block size and open sequence appears twice: once from the direct
    // instantiation and once from createFromEffect through the locked call. Both passes hand the
    // block size 32, not the requested 16. Initialisation then connects input and output channels
    // 1 and 0, each with value 1.
    const std::vector<Call> expected {
        { effIdentify, 0, 0, 0.0f }, { effSetSampleRate, 0, 0, 44100.0f }, { effSetBlockSize, 0, 32, 0.0f }, { effOpen, 0, 0, 0.0f },
        { effIdentify, 0, 0, 0.0f }, { effSetSampleRate, 0, 0, 44100.0f }, { effSetBlockSize, 0, 32, 0.0f }, { effOpen, 0, 0, 0.0f },
        { effConnectInput, 1, 1, 0.0f }, { effConnectInput, 0, 1, 0.0f },
        { effConnectOutput, 1, 1, 0.0f }, { effConnectOutput, 0, 1, 0.0f },
    };

    EXPECT_EQ (callsOf (effect, { effIdentify, effSetSampleRate, effSetBlockSize, effOpen, effConnectInput, effConnectOutput }), expected);

    // Only the first initialisation does anything.
    const auto before = probe().events (EngineEventKind::dispatch, effect).size();
    // A second initialisation with other settings dispatches nothing and keeps the old sample
    // rate. This shows a guard that lets only the first call run.
    instance->initialiseEffect (48000.0, 64);
    EXPECT_EQ (probe().events (EngineEventKind::dispatch, effect).size(), before);
    EXPECT_EQ (instance->getSampleRate(), 44100.0);

    // The instance is released before the module, so TearDown finds no open module and no loaded
    // library.
    instance.reset();
    module = nullptr;
}

// Each case sets the effect's program count and then counts the effSetProgram calls made while
// creating. Counts of 1, 0 and -3 each give one selection of program 0, while 8 programs give
// none.
TEST_F (Lifecycle, InitialisationSelectsProgramZero)
{
    struct Case { int32_t numPrograms; size_t programSelections; };

    // The probe is cleared on each pass so that only this creation's dispatches are counted.
    for (const auto& c : { Case { 1, 1 }, Case { 0, 1 }, Case { -3, 1 }, Case { 8, 0 } })
    {
        probe().clear();
        probe().setConfigure ([&] (const std::string&, engine::EngineSettings& s) { s.numPrograms = c.numPrograms; });

        auto created = create (engineFile());
        ASSERT_NE (created.instance, nullptr);

        const auto selections = callsOf (effectOf (*created.instance), { vst2::effSetProgram });
        EXPECT_EQ (selections.size(), c.programSelections) << c.numPrograms << " programs";

        for (const auto& s : selections)
            EXPECT_EQ (s.value, 0);
    }
}

// Category 4 gets a program name scan and the shell category gets none. Both ask the category
// exactly once.
TEST_F (Lifecycle, OnlyAShellGetsNoProgramNameScan)
{
    for (const auto category : { 4, vst2::kPlugCategShell })
    {
        probe().clear();
        probe().setConfigure ([&] (const std::string&, engine::EngineSettings& s) { s.category = category; });
        auto created = create (engineFile());
        ASSERT_NE (created.instance, nullptr);

        auto* effect = effectOf (*created.instance);
        EXPECT_EQ (probe().dispatches (vst2::effGetPlugCategory, effect).size(), 1u);
        EXPECT_EQ (callsOf (effect, { vst2::effGetProgramNameIndexed, vst2::effGetProgramName }).empty(),
                   category == vst2::kPlugCategShell) << "category " << category;
    }
}

// yesAnswer is what the engine returns to capability questions, and only the low 32 bits, read as
// signed, are tested for being positive. For example, 0x100000001 has low bits 1, which counts as
// yes. 0x100000000 has low bits 0, and 0x80000000 reads as negative, so both count as no. -1 is no
// as well.
TEST_F (Lifecycle, CapabilityAnswersCountByTheirLow32BitsAsSigned)
{
    struct Case { int64_t answer; bool yes; };

    for (const auto& c : { Case { 1, true }, Case { 0x7fffffff, true }, Case { 0x100000001, true },
                           Case { 0x100000000, false }, Case { -1, false }, Case { 0x80000000, false } })
    {
        probe().setConfigure ([&] (const std::string&, engine::EngineSettings& s) { s.yesAnswer = c.answer; });
        auto created = create (engineFile());
        ASSERT_NE (created.instance, nullptr);

        EXPECT_EQ (created.instance->acceptsMidi(), c.yes) << std::hex << c.answer;
        // The same capability answer decides both MIDI input and whether a bypass parameter is
        // offered.
        EXPECT_EQ (created.instance->getBypassParameter() != nullptr, c.yes) << std::hex << c.answer;
    }
}

TEST_F (Lifecycle, ALatencyIsTakenFromTheEffect)
{
    probe().setConfigure ([] (const std::string&, engine::EngineSettings& s) { s.initialDelay = 123; });
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    EXPECT_EQ (created.instance->getLatencySamples(), 123);
}

//==============================================================================
TEST_F (Lifecycle, AThrowingDispatcherCallAnswersZeroAndReleasesItsLock)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    auto& instance = *created.instance;
    auto* effect = effectOf (instance);

    // The tail size is set to 77 so that a successful answer can be told apart from the zero given
    // on a throw.
    probe().changeSettings (effect, [] (engine::EngineSettings& s) { s.tailSize = 77; s.throwOnOpcode = vst2::effGetTailSize; });
    EXPECT_EQ (instance.dispatchOpcode (vst2::effGetTailSize, 0, 0, nullptr, 0.0f), 0);
    // The call depth counter is back at zero after the throw, so the failed call left no nesting
    // count behind.
    EXPECT_EQ (effectCallDepth, 0);

    // Another thread can still get in.
    auto other = std::async (std::launch::async, [&] { return instance.dispatchOpcode (vst2::effGetProgram, 0, 0, nullptr, 0.0f); });
    ASSERT_EQ (other.wait_for (std::chrono::seconds (5)), std::future_status::ready);

    // throwOnOpcode -1 stops the throwing, and the same call then answers 77 again.
    probe().changeSettings (effect, [] (engine::EngineSettings& s) { s.throwOnOpcode = -1; });
    EXPECT_EQ (instance.dispatchOpcode (vst2::effGetTailSize, 0, 0, nullptr, 0.0f), 77);
}

//==============================================================================
enum class DestroyedOn { messageThread, workerThread, workerHoldingMessageManagerLock };

// This is run once for each destroying context.
class Closing : public HostTest, public ::testing::WithParamInterface<DestroyedOn> {};

TEST_P (Closing, EffectIsClosedOnceAndTheLibraryUnloaded)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    auto* effect = effectOf (*created.instance);

    // Closing is expected on the main thread, which is the message thread, unless the worker holds
    // the MessageManagerLock.
    auto closingThread = std::this_thread::get_id();

    switch (GetParam())
    {
        case DestroyedOn::messageThread:
            created.instance.reset();
            break;

        case DestroyedOn::workerThread:
            // A plain worker hands the closing to the message thread and waits for it. Pumping
            // keeps that thread running, and closingThread stays the main thread's id.
            runOnWorkerWhilePumping ([&] { created.instance.reset(); });
            break;

        case DestroyedOn::workerHoldingMessageManagerLock:
            runOnWorkerWhilePumping ([&]
            {
                // While the worker holds the message manager lock, the close runs on the worker
                // itself, so the expected thread is updated to it.
                const juce::MessageManagerLock lock;
                closingThread = std::this_thread::get_id();
                created.instance.reset();
            });
            break;
    }

    // effClose must be dispatched exactly once per effect, whatever thread destroyed the instance.
    const auto closes = probe().dispatches (vst2::effClose, effect);
    ASSERT_EQ (closes.size(), 1u);
    EXPECT_EQ (closes[0].thread, closingThread);
    EXPECT_EQ (probe().loadedLibraries(), 0);
}

INSTANTIATE_TEST_SUITE_P (, Closing, ::testing::Values (DestroyedOn::messageThread,
                                                       DestroyedOn::workerThread,
                                                       DestroyedOn::workerHoldingMessageManagerLock));

// A throwing effClose still ends with the library unloaded, whether the instance is destroyed on
// the message thread or on a worker.
TEST_F (Lifecycle, AnEffectThatThrowsWhileClosingIsStillGivenUp)
{
    for (const bool fromWorker : { false, true })
    {
        auto created = create (engineFile (engine::variants::throwingClose));
        ASSERT_NE (created.instance, nullptr);

        if (fromWorker)
            runOnWorkerWhilePumping ([&] { created.instance.reset(); });
        else
            created.instance.reset();

        EXPECT_EQ (probe().loadedLibraries(), 0);
    }

    // There is one dispatchThrew event per pass, both from the throwing close.
    EXPECT_EQ (probe().events (EngineEventKind::dispatchThrew).size(), 2u);
}

TEST_F (Lifecycle, NothingReachesTheEffectOnceItIsClosed)
{
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    auto* instance = created.instance.get();

    // The library unloads inside the closing steps; a call made then must not reach it.
    std::vector<vst2::IntPtr> lateAnswers;
    // This records whether the timer was still running after a timer callback made during
    // unloading.
    bool timerRunning = true;

    // The listener runs at the moment the library unloads, partway through destruction. At that
    // point it calls the still-existing instance through the raw pointer.
    probe().setListener ([&] (const engine::EngineEvent& event)
    {
        if (event.kind != EngineEventKind::libraryUnloaded)
            return;

        // Both late dispatches must answer 0 without reaching the unloaded effect. The timer
        // callback must leave the timer stopped.
        lateAnswers.push_back (instance->dispatchOpcode (vst2::effGetProgram, 0, 0, nullptr, 0.0f));
        lateAnswers.push_back (instance->dispatchOpcode (vst2::effIdle, 0, 0, nullptr, 0.0f));
        instance->timerCallback();
        timerRunning = instance->isTimerRunning();
    });

    // Clearing first limits the dispatch list to what destruction makes, so its last entry must be
    // effClose.
    probe().clear();
    created.instance.reset();

    EXPECT_EQ (lateAnswers, (std::vector<vst2::IntPtr> { 0, 0 }));
    EXPECT_FALSE (timerRunning);

    const auto dispatches = probe().events (EngineEventKind::dispatch);
    ASSERT_FALSE (dispatches.empty());
    EXPECT_EQ (dispatches.back().opcode, vst2::effClose);
}

TEST_F (Lifecycle, WhatTheEffectAsksForWhileClosingIsDropped)
{
    struct ChangeCounter : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override   { ++changes; }
        std::atomic<int> changes { 0 };
    };

    ChangeCounter counter;
    auto created = create (engineFile());
    ASSERT_NE (created.instance, nullptr);
    auto* effect = effectOf (*created.instance);
    created.instance->addListener (&counter);

    // Each action fires when effClose is next dispatched and makes the effect call the host with
    // the given opcode from inside its close.
    for (const auto opcode : { vst2::audioMasterUpdateDisplay, vst2::audioMasterNeedIdle })
    {
        engine::EngineAction action;
        action.kind = engine::ActionKind::hostCall;
        action.trigger = engine::ActionTrigger::nextDispatch;
        action.triggerOpcode = vst2::effClose;
        action.opcode = opcode;
        probe().perform (effect, action);
    }

    // pump(150) gives any message posted during closing time to run. None may change the instance
    // or dispatch effIdle.
    runOnWorkerWhilePumping ([&] { created.instance.reset(); });
    pump (150);

    // The needIdle host call is recorded once, so the request did arrive. It was then dropped:
    // there is no change notification and no effIdle.
    EXPECT_EQ (probe().hostCalls (vst2::audioMasterNeedIdle, effect).size(), 1u);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (probe().dispatches (vst2::effIdle).empty());
}

//==============================================================================
class LifecycleDeathTest : public HostTest {};

// Once the message loop is shutting down the closing steps cannot run on it;
// they are then given up entirely: the effect stays open, no longer routed to
// the destroyed instance, and its library stays loaded.
TEST_F (LifecycleDeathTest, DestructionAfterTheMessageLoopStoppedGivesUpTheClosing)
{
    // The body runs in a separate process, and each std::_Exit code marks which check failed. Only
    // exit code 0 passes. After the loop stops, both destructions must finish without effClose,
    // both effects must have resvd2 cleared, and exactly one library and module must stay loaded.
    EXPECT_EXIT (
    {
        auto waiting = create (engineFile()).instance;
        auto late = create (engineFile()).instance;

        if (waiting == nullptr || late == nullptr)
            std::_Exit (2);

        auto* waitingEffect = effectOf (*waiting);
        auto* lateEffect = effectOf (*late);

        // One worker is already waiting for the message thread when the loop is stopped...
        auto first = std::async (std::launch::async, [&] { waiting.reset(); });
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        juce::MessageManager::getInstance()->stopDispatchLoop();

        if (first.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
            std::_Exit (3);

        // ...the other starts after it was stopped.
        auto second = std::async (std::launch::async, [&] { late.reset(); });

        if (second.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
            std::_Exit (4);

        // What is still queued runs, and does nothing more.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        if (! probe().dispatches (vst2::effClose).empty())
            std::_Exit (5);

        if (waitingEffect->resvd2 != 0 || lateEffect->resvd2 != 0)
            std::_Exit (6);

        if (probe().loadedLibraries() != 1 || ModuleHandle::openModules().size() != 1)
            std::_Exit (7);

        std::_Exit (0);
    }, ::testing::ExitedWithCode (0), "");
}
