// Steering an instance: host calls it makes now or at a later point, settings changed while it lives.

#include "EngineTestSupport.h"

using namespace enginetest;
using engine::ActionKind;
using engine::ActionTrigger;
using engine::EngineAction;
using engine::EngineEventKind;

namespace
{
    // Runs one 8-frame stereo block of silence, with the same buffers as input and output, to give
    // queued nextProcess actions a block to run in.
    void processSilence (LoadedEngine& e)
    {
        float samples[2][8] = {};
        float* channels[] = { samples[0], samples[1] };
        e.effect->processReplacing (e.effect, channels, channels, 8);
    }

    // Only host calls of this effect are kept, and audioMasterGetTime is dropped: each processed
    // block asks for the time, which would otherwise mix into the lists compared below.
    std::vector<int32_t> hostOpcodes (const void* effect)
    {
        std::vector<int32_t> opcodes;

        for (const auto& call : EngineProbe::get().events (EngineEventKind::hostCall, effect))
            if (call.opcode != vst2::audioMasterGetTime)
                opcodes.push_back (call.opcode);

        return opcodes;
    }
}

TEST_F (EngineTest, ActionsRunNowOrAtTheirTrigger)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);
    // Clears what loading recorded, so the host-call lists below hold only this test's calls.
    EngineProbe::get().clear();

    // A host call with a text argument, now: the answer comes back.
    EngineAction canDo;
    canDo.opcode = vst2::audioMasterVersion;
    // With no trigger set the action runs at once and its result is the host's answer, here 2400
    // for the version query.
    EXPECT_EQ (e.perform (canDo), 2400);

    // Queued for the next block, and for the next effEditIdle (not run by a block).
    EngineAction idle;
    idle.trigger = ActionTrigger::nextProcess;
    idle.opcode = vst2::audioMasterNeedIdle;
    EngineAction display = idle;
    display.trigger = ActionTrigger::nextEditIdle;
    display.opcode = vst2::audioMasterUpdateDisplay;
    EXPECT_EQ (e.perform (idle), 1);
    EXPECT_EQ (e.perform (display), 1);

    // Both queued actions answered 1 without running yet, so only the immediate call is on record.
    EXPECT_EQ (hostOpcodes (e.effect), (std::vector<int32_t> { vst2::audioMasterVersion }));
    processSilence (e);
    // Two blocks, yet audioMasterNeedIdle appears once: a queued action runs in the first block
    // only, and the display update is left for effEditIdle.
    processSilence (e);
    EXPECT_EQ (hostOpcodes (e.effect), (std::vector<int32_t> { vst2::audioMasterVersion, vst2::audioMasterNeedIdle }));
    e.dispatch (vst2::effEditIdle);
    EXPECT_EQ (hostOpcodes (e.effect).back(), vst2::audioMasterUpdateDisplay);

    // Inside a chosen dispatcher call, before it is answered.
    EngineAction automate;
    automate.trigger = ActionTrigger::nextDispatch;
    automate.triggerOpcode = vst2::effGetProgram;
    automate.kind = ActionKind::editParameter;
    automate.index = engine::kParamDrive;
    automate.opt = 0.75f;
    e.perform (automate);
    // Clearing after queuing leaves exactly the events of the effGetProgram dispatch below.
    EngineProbe::get().clear();
    e.dispatch (vst2::effGetProgram);

    const auto calls = EngineProbe::get().events();
    // The edit runs inside the dispatch as begin, automate and end, and the dispatch itself is
    // recorded only afterwards, so it comes fourth of four.
    ASSERT_EQ (calls.size(), 4u);
    EXPECT_EQ (calls[0].opcode, vst2::audioMasterBeginEdit);
    EXPECT_EQ (calls[1].opcode, vst2::audioMasterAutomate);
    EXPECT_EQ (calls[1].index, engine::kParamDrive);
    EXPECT_EQ (calls[1].opt, 0.75f);
    EXPECT_EQ (calls[2].opcode, vst2::audioMasterEndEdit);
    EXPECT_EQ (calls[3].kind, EngineEventKind::dispatch);
    EXPECT_EQ (e.effect->getParameter (e.effect, engine::kParamDrive), 0.75f);
}

TEST_F (EngineTest, ChannelCountAndLatencyChangesAreAnnounced)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    EngineAction channels;
    channels.kind = ActionKind::setChannels;
    channels.index = 2;
    channels.value = 6;
    // index sets the number of inputs and value the number of outputs.
    e.perform (channels);
    EXPECT_EQ (e.effect->numInputs, 2);
    EXPECT_EQ (e.effect->numOutputs, 6);

    EngineAction latency;
    latency.kind = ActionKind::setLatency;
    latency.value = 256;
    e.perform (latency);
    EXPECT_EQ (e.effect->initialDelay, 256);
    // One audioMasterIOChanged for each of the two changes, channels and latency.
    EXPECT_EQ (EngineProbe::get().hostCalls (vst2::audioMasterIOChanged, e.effect).size(), 2u);

    // Outputs beyond the inputs are written silent.
    std::vector<std::vector<float>> buffers (6, std::vector<float> (8, 0.5f));
    std::vector<float*> pointers;

    for (auto& b : buffers)
        pointers.push_back (b.data());

    e.effect->processReplacing (e.effect, pointers.data(), pointers.data(), 8);
    // Channel 1 is one of the two inputs and gets program 0's gain; channel 5 lies beyond the
    // inputs and comes out as zeros.
    EXPECT_NEAR (buffers[1][0], 0.5f * engine::gainForValue (0.625), 1.0e-6);
    EXPECT_EQ (buffers[5], std::vector<float> (8, 0.0f));
}

TEST_F (EngineTest, SendsMidiAndAnswersIdleAsSet)
{
    LoadedEngine e;
    ASSERT_NE (e.effect, nullptr);

    uint8_t sysex[] = { 0xF0, 0x43, 0x10, 0x4C, 0xF7 };
    EngineAction send;
    send.kind = ActionKind::sendMidi;
    send.index = 3;
    send.data = sysex;
    send.dataSize = sizeof (sysex);
    // index becomes the delta frames the host receives with the sysex, 3 here.
    EXPECT_EQ (e.perform (send), 1);
    ASSERT_EQ (TestHost::receivedMidi.size(), 1u);
    EXPECT_EQ (TestHost::receivedMidi[0], std::vector<uint8_t> (std::begin (sysex), std::end (sysex)));
    EXPECT_EQ (TestHost::receivedDeltas[0], 3);

    // With no idle answers set effIdle answers 0; after the change the two listed answers are
    // given in order, and the third call falls back to 0.
    EXPECT_EQ (e.dispatch (vst2::effIdle), 0);
    ASSERT_TRUE (EngineProbe::get().changeSettings (e.effect, [] (auto& s)
    {
        s.idleAnswers[0] = 1;
        s.idleAnswers[1] = 1;
        s.numIdleAnswers = 2;
        s.throwOnOpcode = vst2::effGetTailSize;
    }));

    EXPECT_EQ (e.dispatch (vst2::effIdle), 1);
    EXPECT_EQ (e.dispatch (vst2::effIdle), 1);
    EXPECT_EQ (e.dispatch (vst2::effIdle), 0);
    EXPECT_ANY_THROW (e.dispatch (vst2::effGetTailSize));

    // With no effect the action is not performed and the answer is 0.
    EXPECT_EQ (EngineProbe::get().perform (nullptr, send), 0);
}
