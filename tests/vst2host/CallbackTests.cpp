// The host callback as an instance answers it: the answers themselves,
// automation and gestures, idle requests and the idle timer, deferred display
// updates and editor size requests. The engine makes every call itself.

#include "HostTestSupport.h"

#include <cstring>
#include <mutex>

using namespace hosttest;
using engine::EngineEventKind;

namespace
{
    /** Has the engine call the host now, on the calling thread; the host's answer. */
    int64_t engineCalls (vst2::AEffect* effect, int32_t opcode, int32_t index = 0, int64_t value = 0, float opt = 0.0f)
    {
        // The engine makes the host call at once, on the calling thread, and probe().perform hands
        // back the host's answer.
        engine::EngineAction action;
        action.kind = engine::ActionKind::hostCall;
        action.trigger = engine::ActionTrigger::now;
        action.opcode = opcode;
        action.index = index;
        action.value = value;
        action.opt = opt;
        return probe().perform (effect, action);
    }

    /** The same with a zeroed buffer as ptr. */
    int64_t engineCallsWithBuffer (vst2::AEffect* effect, int32_t opcode)
    {
        // A zeroed 512-byte buffer goes in as ptr for calls that write a string into it; the probe
        // records the text the host wrote.
        char buffer[512] = {};
        engine::EngineAction action;
        action.kind = engine::ActionKind::hostCall;
        action.opcode = opcode;
        action.data = buffer;
        action.dataSize = sizeof (buffer);
        return probe().perform (effect, action);
    }

    /** Everything the processor tells its listeners, with the thread it came on. */
    struct RecordingListener : public juce::AudioProcessorListener
    {
        struct Call
        {
            juce::String kind;
            int index = -1;
            float value = 0.0f;
            ChangeDetails details;
            // Each Call is built inside a listener callback, so this default captures the thread
            // that called the listener.
            std::thread::id thread = std::this_thread::get_id();
        };

        // Returns a copy taken under the lock, because callbacks can arrive from worker threads
        // while the test reads.
        std::vector<Call> calls() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return recorded;
        }

        // Filters a single snapshot, so the result is consistent even if more calls arrive
        // meanwhile.
        std::vector<Call> callsOfKind (const juce::String& kind) const
        {
            std::vector<Call> result;

            for (const auto& c : calls())
                if (c.kind == kind)
                    result.push_back (c);

            return result;
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override   { add ({ "value", index, value, {} }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override      { add ({ "changed", -1, 0.0f, details }); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override     { add ({ "begin", index, 0.0f, {} }); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override       { add ({ "end", index, 0.0f, {} }); }

    private:
        void add (Call call)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            recorded.push_back (std::move (call));
        }

        mutable std::mutex mutex;
        std::vector<Call> recorded;
    };

    struct CountingTimer : public juce::Timer
    {
        ~CountingTimer() override   { stopTimer(); }
        // Stops after its first callback, so calls counts the times the timer fell due after each
        // start.
        void timerCallback() override   { ++calls; stopTimer(); }
        int calls = 0;
    };
}

/** One instance of the engine, listened to. */
class Callback : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // If creation fails, the assert ends SetUp with instance still null, and TearDown checks
        // for that case.
        created = create (engineFile());
        ASSERT_NE (created.instance, nullptr);
        instance = created.instance.get();
        effect = effectOf (*instance);
        instance->addListener (&listener);
    }

    void TearDown() override
    {
        // The listener is a member destroyed before created, so it is removed and the instance
        // reset here, while both still exist, before the base TearDown.
        if (instance != nullptr)
            instance->removeListener (&listener);

        created.instance.reset();
        HostTest::TearDown();
    }

    Creation created;
    VSTPluginInstance* instance = nullptr;
    vst2::AEffect* effect = nullptr;
    RecordingListener listener;
};

//==============================================================================
struct AnswerCase
{
    const char* name;
    // An optional setup step that runs on the instance before the engine makes its call.
    std::function<void (VSTPluginInstance&)> setup;
    int32_t opcode, index;
    int64_t value;
    int64_t expected;
};

// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo (const AnswerCase& c, std::ostream* os)   { *os << c.name; }

class CallbackAnswers : public Callback, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P (CallbackAnswers, DependOnTheInstance)
{
    const auto& c = GetParam();

    if (c.setup != nullptr)
        c.setup (*instance);

    EXPECT_EQ (engineCalls (effect, c.opcode, c.index, c.value), c.expected);
    // None of these calls may notify the listener.
    EXPECT_TRUE (listener.calls().empty());
}

static void rateAndBlock (VSTPluginInstance& instance, double rate, int block)
{
    instance.setRateAndBufferSizeDetails (rate, block);
}

// Traced: pin answers are 0 when connected and 1 when not, with value 0 for inputs and nonzero for
// outputs, and index 2 is past both counts. Sample rate 0 falls back to 44100, and 44100.7 is cut
// to 44100; block size 0 falls back to 512. Offline level answers 4, and each listed bare opcode
// answers 0. The generator names each test after its case.
INSTANTIATE_TEST_SUITE_P (, CallbackAnswers, ::testing::Values (
    AnswerCase { "InputPinInRange",       nullptr, vst2::audioMasterPinConnected, 1, 0, 0 },
    AnswerCase { "InputPinAtCount",       nullptr, vst2::audioMasterPinConnected, 2, 0, 1 },
    AnswerCase { "NegativeInputPin",      nullptr, vst2::audioMasterPinConnected, -1, 0, 1 },
    AnswerCase { "OutputPinInRange",      nullptr, vst2::audioMasterPinConnected, 1, 1, 0 },
    AnswerCase { "OutputPinAtCount",      nullptr, vst2::audioMasterPinConnected, 2, 7, 1 },
    AnswerCase { "UnknownSampleRate",     [] (auto& i) { rateAndBlock (i, 0.0, 512); }, vst2::audioMasterGetSampleRate, 0, 0, 44100 },
    AnswerCase { "FractionalSampleRate",  [] (auto& i) { rateAndBlock (i, 44100.7, 512); }, vst2::audioMasterGetSampleRate, 0, 0, 44100 },
    AnswerCase { "SampleRate",            [] (auto& i) { rateAndBlock (i, 96000.0, 512); }, vst2::audioMasterGetSampleRate, 0, 0, 96000 },
    AnswerCase { "UnknownBlockSize",      [] (auto& i) { rateAndBlock (i, 48000.0, 0); }, vst2::audioMasterGetBlockSize, 0, 0, 512 },
    AnswerCase { "BlockSize",             [] (auto& i) { rateAndBlock (i, 48000.0, 256); }, vst2::audioMasterGetBlockSize, 0, 0, 256 },
    AnswerCase { "RealtimeProcessLevel",  nullptr, vst2::audioMasterGetCurrentProcessLevel, 0, 0, 0 },
    AnswerCase { "OfflineProcessLevel",   [] (auto& i) { i.setNonRealtime (true); }, vst2::audioMasterGetCurrentProcessLevel, 0, 0, 4 },
    AnswerCase { "AutomationState",       nullptr, vst2::audioMasterGetAutomationState, 0, 0, 0 },
    AnswerCase { "TempoAt",               nullptr, vst2::audioMasterTempoAt, 0, 44100, 0 },
    AnswerCase { "NullEventList",         nullptr, vst2::audioMasterProcessEvents, 0, 0, 0 },
    AnswerCase { "AutomateBelowRange",    nullptr, vst2::audioMasterAutomate, -1, 0, 0 },
    AnswerCase { "AutomateAtCount",       nullptr, vst2::audioMasterAutomate, engine::kNumNamedParams, 0, 0 },
    AnswerCase { "BeginEditAtCount",      nullptr, vst2::audioMasterBeginEdit, engine::kNumNamedParams, 0, 0 },
    AnswerCase { "EndEditBelowRange",     nullptr, vst2::audioMasterEndEdit, -1, 0, 0 },
    AnswerCase { "SizeWindowWithoutEditor", nullptr, vst2::audioMasterSizeWindow, 800, 600, 1 },
    AnswerCase { "Version",               nullptr, vst2::audioMasterVersion, 0, 0, 2400 },
    AnswerCase { "VendorVersion",         nullptr, vst2::audioMasterGetVendorVersion, 0, 0, 257 },
    AnswerCase { "Opcode9",  nullptr,  9, 0, 0, 0 },  AnswerCase { "Opcode11", nullptr, 11, 0, 0, 0 },
    AnswerCase { "Opcode12", nullptr, 12, 0, 0, 0 },  AnswerCase { "Opcode18", nullptr, 18, 0, 0, 0 },
    AnswerCase { "Opcode22", nullptr, 22, 0, 0, 0 },  AnswerCase { "Opcode25", nullptr, 25, 0, 0, 0 },
    AnswerCase { "Opcode29", nullptr, 29, 0, 0, 0 },  AnswerCase { "Opcode30", nullptr, 30, 0, 0, 0 },
    AnswerCase { "Opcode31", nullptr, 31, 0, 0, 0 },  AnswerCase { "Opcode35", nullptr, 35, 0, 0, 0 },
    AnswerCase { "Opcode36", nullptr, 36, 0, 0, 0 },  AnswerCase { "Opcode38", nullptr, 38, 0, 0, 0 },
    AnswerCase { "Opcode40", nullptr, 40, 0, 0, 0 },  AnswerCase { "Opcode45", nullptr, 45, 0, 0, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (Callback, StringAnswersAreTheGeneralOnes)
{
    EXPECT_EQ (engineCallsWithBuffer (effect, vst2::audioMasterGetVendorString), 1);
    EXPECT_EQ (engineCallsWithBuffer (effect, vst2::audioMasterGetProductString), 1);

    // The strings the host wrote into the buffer are read back from the probe's record of its
    // calls.
    EXPECT_EQ (probe().hostCalls (vst2::audioMasterGetVendorString, effect).back().text, "QZLW");
    EXPECT_EQ (probe().hostCalls (vst2::audioMasterGetProductString, effect).back().text, "Orvantine");
}

TEST_F (Callback, GetDirectoryAnswersTheLibraryFolder)
{
    EXPECT_NE (engineCalls (effect, vst2::audioMasterGetDirectory), 0);

    const auto calls = probe().hostCalls (vst2::audioMasterGetDirectory, effect);
    ASSERT_FALSE (calls.empty());
    // The answer is nonzero, and the text written is the folder that holds the engine library.
    EXPECT_EQ (calls.back().text, engineFile().getParentDirectory().getFullPathName().toStdString());
}

TEST_F (Callback, GetTimeAnswersTheInstancesOwnRecordZeroedAtConstruction)
{
    const auto address = engineCalls (effect, vst2::audioMasterGetTime);
    // Asking with every flag set in value returns the same address, so the answer does not depend
    // on the flags requested.
    EXPECT_EQ (engineCalls (effect, vst2::audioMasterGetTime, 0, 0xffff), address);

    const auto* record = reinterpret_cast<const char*> (address);
    const auto* object = reinterpret_cast<const char*> (instance);
    // The time record lives inside the instance object itself, so the test checks that its whole
    // span lies within that object.
    EXPECT_TRUE (record >= object && record + sizeof (vst2::VstTimeInfo) <= object + sizeof (VSTPluginInstance));

    const auto seen = probe().hostCalls (vst2::audioMasterGetTime, effect).front().timeInfo();
    ASSERT_TRUE (seen.has_value());

    const vst2::VstTimeInfo zero {};
    // Nothing has been played yet, so the engine must see only zero bytes.
    EXPECT_EQ (std::memcmp (&*seen, &zero, sizeof (zero)), 0);
}

TEST_F (Callback, WantMidiTurnsMidiOn)
{
    // The setting applies to the next instance created, which therefore starts without MIDI input.
    probe().setConfigure ([] (const std::string&, engine::EngineSettings& s) { s.canDoReceiveMidi = false; });
    auto deaf = create (engineFile());
    ASSERT_NE (deaf.instance, nullptr);
    EXPECT_FALSE (deaf.instance->acceptsMidi());

    // The call answers 0, yet MIDI input is switched on afterwards.
    EXPECT_EQ (engineCalls (effectOf (*deaf.instance), vst2::audioMasterWantMidi), 0);
    EXPECT_TRUE (deaf.instance->acceptsMidi());
}

TEST_F (Callback, IOChangedReportsANewLatencyOnce)
{
    engine::EngineAction action;
    action.kind = engine::ActionKind::setLatency;
    action.value = 64;

    // The same latency is reported twice, but only the first report is a change.
    probe().perform (effect, action);
    probe().perform (effect, action);

    EXPECT_EQ (instance->getLatencySamples(), 64);

    const auto changes = listener.callsOfKind ("changed");
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_TRUE (changes[0].details.latencyChanged);
}

TEST_F (Callback, EventsTheEffectSendsFromAnyThreadReachTheNextBlock)
{
    // The bytes are captured by value, so the pointer stays valid for the whole perform call;
    // index carries the delta frames.
    const auto send = [this] (std::vector<uint8_t> bytes, int deltaFrames)
    {
        engine::EngineAction action;
        action.kind = engine::ActionKind::sendMidi;
        action.index = deltaFrames;
        action.data = bytes.data();
        action.dataSize = (int64_t) bytes.size();
        return probe().perform (effect, action);
    };

    instance->prepareToPlay (44100.0, 64);

    // The answer 1 means the event was accepted.
    EXPECT_EQ (send ({ 0x90, 0x3c, 0x64 }, 5), 1);

    // The worker is joined before the block, so both events are queued when processBlock runs.
    std::thread worker ([&] { send ({ 0xf0, 0x01, 0x02, 0x03, 0xf7 }, 9); });
    worker.join();

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // This incoming controller event is absent from the result below, so after the block the
    // buffer holds only the events the effect sent, at their delta frames.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);

    instance->processBlock (buffer, midi);

    std::vector<std::pair<std::vector<uint8_t>, int>> received;

    for (const auto metadata : midi)
        received.push_back ({ std::vector<uint8_t> (metadata.data, metadata.data + metadata.numBytes), metadata.samplePosition });

    const std::vector<std::pair<std::vector<uint8_t>, int>> expected {
        { { 0x90, 0x3c, 0x64 }, 5 },
        { { 0xf0, 0x01, 0x02, 0x03, 0xf7 }, 9 },
    };

    EXPECT_EQ (received, expected);
    instance->releaseResources();
}

//==============================================================================
TEST_F (Callback, AutomationAndGesturesReachTheListenersOnTheCallingThread)
{
    const auto edit = [this] (int index, float value)
    {
        engine::EngineAction action;
        action.kind = engine::ActionKind::editParameter;
        action.index = index;
        action.opt = value;
        probe().perform (effect, action);
    };

    // One edit gives begin, value and end, in that order, on the thread that made the edit.
    edit (2, 0.75f);

    std::thread::id workerThread;
    std::thread worker ([&] { workerThread = std::this_thread::get_id(); edit (4, 0.25f); });
    worker.join();

    const auto calls = listener.calls();
    ASSERT_EQ (calls.size(), 6u);

    // The worker's id is read only after join, so workerThread is already set when this table is
    // built.
    const struct { const char* kind; int index; float value; std::thread::id thread; } expected[] = {
        { "begin", 2, 0.0f, std::this_thread::get_id() },
        { "value", 2, 0.75f, std::this_thread::get_id() },
        { "end",   2, 0.0f, std::this_thread::get_id() },
        { "begin", 4, 0.0f, workerThread },
        { "value", 4, 0.25f, workerThread },
        { "end",   4, 0.0f, workerThread },
    };

    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ (calls[i].index, expected[i].index) << i;
        EXPECT_EQ (calls[i].value, expected[i].value) << i;
        EXPECT_EQ (calls[i].thread, expected[i].thread) << i;
    }
}

//==============================================================================
TEST_F (Callback, NeedIdleRunsTheIdleTimerUntilTheEffectSaysNoMore)
{
    // The effect answers its idle calls with 1, 1, 0, so the idle timer should fire exactly three
    // times and then stop.
    probe().changeSettings (effect, [] (engine::EngineSettings& s)
    {
        s.idleAnswers[0] = 1;
        s.idleAnswers[1] = 1;
        s.idleAnswers[2] = 0;
        s.numIdleAnswers = 3;
    });

    std::vector<juce::uint32> idleTimes;
    // The time of each effIdle the engine receives is recorded, whichever thread it comes on.
    probe().setListener ([&] (const engine::EngineEvent& e)
    {
        if (e.kind == EngineEventKind::dispatch && e.opcode == vst2::effIdle)
            idleTimes.push_back (juce::Time::getMillisecondCounter());
    });

    EXPECT_EQ (engineCalls (effect, vst2::audioMasterNeedIdle), 0);
    EXPECT_TRUE (instance->isTimerRunning());
    // The idle timer ticks every 50 ms.
    EXPECT_EQ (instance->getTimerInterval(), 50);

    ASSERT_TRUE (pumpUntil ([&] { return idleTimes.size() >= 3; }));
    // A further 250 ms of pumping shows that no fourth idle follows the 0 answer.
    pump (250);

    ASSERT_EQ (idleTimes.size(), 3u);
    EXPECT_FALSE (instance->isTimerRunning());

    // A later request starts it again.
    engineCalls (effect, vst2::audioMasterNeedIdle);
    // The next idle answer stops the timer again, so this request yields exactly one more idle.
    ASSERT_TRUE (pumpUntil ([&] { return idleTimes.size() == 4; }));
    pump (150);
    EXPECT_EQ (idleTimes.size(), 4u);
    EXPECT_FALSE (instance->isTimerRunning());
}

TEST_F (Callback, DisplayUpdatesFromAnyThreadAreDeliveredOnceOnTheMessageThread)
{
    // Three requests from this thread and two from a worker must all fold into one notification.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (engineCalls (effect, vst2::audioMasterUpdateDisplay), 0);

    std::thread worker ([&] { engineCalls (effect, vst2::audioMasterUpdateDisplay); engineCalls (effect, vst2::audioMasterUpdateDisplay); });
    worker.join();

    // Nothing is delivered synchronously; the notification waits for the message loop to be
    // pumped.
    EXPECT_TRUE (listener.calls().empty());
    pump (100);

    const auto changes = listener.callsOfKind ("changed");
    ASSERT_EQ (changes.size(), 1u);
    // The single notification reports a program change and a parameter-info change, but neither a
    // latency nor a state change.
    EXPECT_TRUE (changes[0].details.programChanged);
    EXPECT_TRUE (changes[0].details.parameterInfoChanged);
    EXPECT_FALSE (changes[0].details.latencyChanged);
    EXPECT_FALSE (changes[0].details.nonParameterStateChanged);
    EXPECT_EQ (changes[0].thread, std::this_thread::get_id());
}

TEST_F (Callback, IdleRequestsAreServedOnlyOnTheMessageThreadOutsideEffectCalls)
{
    // JUCE's timer thread starts from the message loop; once it runs, a timer
    // falls due without the loop.
    CountingTimer dueTimer;
    // The long first start only starts JUCE's timer thread during the pump. The 1 ms restart then
    // falls due on that thread while the message loop is idle.
    dueTimer.startTimer (10000);
    pump (20);
    dueTimer.startTimer (1);
    // Leaves a display update pending, so the test can see whether an idle request delivers it.
    engineCalls (effect, vst2::audioMasterUpdateDisplay);

    // Long enough for the timer thread to count the timer down on a busy machine.
    std::this_thread::sleep_for (std::chrono::milliseconds (250));

    // From inside a dispatcher call: nothing.
    engine::EngineAction nested;
    nested.kind = engine::ActionKind::hostCall;
    // The idle call is made while the engine handles its next effGetProgram, which
    // getCurrentProgram triggers; the count of 1 proves the call really happened.
    nested.trigger = engine::ActionTrigger::nextDispatch;
    nested.triggerOpcode = vst2::effGetProgram;
    nested.opcode = vst2::audioMasterIdle;
    probe().perform (effect, nested);
    instance->getCurrentProgram();
    ASSERT_EQ (probe().hostCalls (vst2::audioMasterIdle, effect).size(), 1u);

    // From another thread: nothing.
    std::thread worker ([&] { engineCalls (effect, vst2::audioMasterIdle); });
    worker.join();

    // Neither the nested call nor the worker's call ran the due timer or delivered the update.
    EXPECT_EQ (dueTimer.calls, 0);
    EXPECT_TRUE (listener.calls().empty());
    EXPECT_TRUE (instance->isUpdatePending());

    // From the message thread outside any effect call: due timers and the pending update run now.
    EXPECT_EQ (engineCalls (effect, vst2::audioMasterIdle), 0);
    EXPECT_EQ (dueTimer.calls, 1);
    EXPECT_EQ (listener.callsOfKind ("changed").size(), 1u);
    EXPECT_FALSE (instance->isUpdatePending());
    EXPECT_EQ (effectCallDepth, 0);
}

TEST_F (Callback, SizeRequestsFromAnotherThreadAreAppliedOnTheMessageThread)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    const auto before = editor->getBounds();
    ASSERT_NE (before.getWidth(), 500);

    int64_t answer = 0;
    std::thread worker ([&] { answer = engineCalls (effect, vst2::audioMasterSizeWindow, 500, 300); });
    worker.join();

    // The worker gets 1 at once, but the editor keeps its old bounds until the message loop runs.
    EXPECT_EQ (answer, 1);
    EXPECT_EQ (editor->getBounds(), before);

    EXPECT_TRUE (pumpUntil ([&] { return editor->getWidth() == 500; }));
    EXPECT_EQ (editor->getHeight(), 300);
    // Resizing the editor does not notify the processor's listeners.
    EXPECT_TRUE (listener.callsOfKind ("changed").empty());

    // The editor is destroyed here, before TearDown frees the instance it belongs to.
    editor.reset();
}
