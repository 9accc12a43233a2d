// MIDI through the effect: the event list handed to it in every block, and
// the events it sends back, which replace the block's MIDI.

#include "ProcessingTestSupport.h"

#include <thread>

using namespace proctest;
using namespace vst2;

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // Checks MIDI going into the VST2 effect and coming back out. The checks cover the event list
    // the wrapper builds for each block, when that list is sent at all, and how messages the
    // effect sends replace the block's MIDI buffer. sendMidiAction wraps bytes and a delta-frame
    // offset into an engine action that the probe performs as if the effect had sent them. The
    // last test builds an instance straight from an effect and never prepares it.
    const Bytes sysex { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7 };

    // data points into bytes, so the vector must outlive every use of the action.
    engine::EngineAction sendMidiAction (const Bytes& bytes, int deltaFrames)
    {
        engine::EngineAction action;
        action.kind = engine::ActionKind::sendMidi;
        action.index = deltaFrames;
        action.data = const_cast<juce::uint8*> (bytes.data());
        action.dataSize = (int64_t) bytes.size();
        return action;
    }
}

class MidiExchange : public ProcessingTest
{
protected:
    // The audio is silent and is not checked; only the MIDI exchange matters here.
    void processBlock (juce::MidiBuffer& midi, int numSamples = 512)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        instance->processBlock (buffer, midi);
    }
};

TEST_F (MidiExchange, EventsReachTheEffectInOrderWithinTheBlock)
{
    make();
    prepare (44100.0, 512);
    probe().clear();

    const auto noteOn = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    const auto controller = juce::MidiMessage::controllerEvent (2, 74, 33);
    const auto noteOff = juce::MidiMessage::noteOff (1, 60);

    juce::MidiBuffer midi;
    // Added out of order, with one timestamp below zero and one past the 512-sample block.
    midi.addEvent (noteOff, 600);
    midi.addEvent (noteOn, -5);
    midi.addEvent (sysex.data(), (int) sysex.size(), 100);
    midi.addEvent (controller, 10);
    processBlock (midi);

    // Expected after sorting by time and clamping into the block: -5 becomes 0 and 600 becomes
    // 511, the block length minus one; the sysex message goes as its own event type.
    const struct { int32_t type; int32_t deltaFrames; Bytes bytes; } expected[] = {
        { kVstMidiType,  0,   bytesOf (noteOn) },
        { kVstMidiType,  10,  bytesOf (controller) },
        { kVstSysExType, 100, sysex },
        { kVstMidiType,  511, bytesOf (noteOff) },
    };

    const auto received = probe().events (EngineEventKind::midiIn, effect);
    ASSERT_EQ (received.size(), std::size (expected));

    for (size_t i = 0; i < received.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (received[i].opcode, expected[i].type);
        EXPECT_EQ (received[i].index, expected[i].deltaFrames);
        // Only a prefix is compared, since the received data may be longer than the message bytes.
        ASSERT_GE (received[i].data.size(), expected[i].bytes.size());
        EXPECT_TRUE (std::equal (expected[i].bytes.begin(), expected[i].bytes.end(), received[i].data.begin()));
    }

    // The events that came in do not come back.
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (MidiExchange, TheListIsSentEveryBlockOnlyWhileTheEffectWantsMidi)
{
    // A list is expected when the effect can receive MIDI, is a synth, or asked for MIDI through
    // audioMasterWantMidi before prepare, and never otherwise.
    const struct { bool canReceive, isSynth, asksForMidi; bool expectList; } cases[] = {
        { true,  false, false, true },
        { false, true,  false, true },
        { false, false, true,  true },      // audioMasterWantMidi before prepareToPlay
        { false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.canReceive) + std::to_string (c.isSynth) + std::to_string (c.asksForMidi));
        make ([&c] (engine::EngineSettings& s) { s.canDoReceiveMidi = c.canReceive; s.isSynth = c.isSynth; });

        if (c.asksForMidi)
        {
            engine::EngineAction ask;
            ask.opcode = audioMasterWantMidi;
            probe().perform (effect, ask);
        }

        probe().clear();
        prepare (44100.0, 512);

        // prepareToPlay asks only an effect that does not take MIDI yet.
        EXPECT_EQ (probe().dispatches (effCanDo, effect).size(), c.expectList ? 0u : 1u);

        for (int block = 0; block < 3; ++block)
        {
            juce::MidiBuffer midi;

            // Only block 1 carries an event, yet an effect that takes MIDI gets a list in all
            // three blocks, empty ones included.
            if (block == 1)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 20), 0);

            processBlock (midi);
        }

        const auto lists = probe().dispatches (effProcessEvents, effect);
        EXPECT_EQ (lists.size(), c.expectList ? 3u : 0u);
        EXPECT_EQ (probe().events (EngineEventKind::midiIn, effect).size(), c.expectList ? 1u : 0u);

        // Even empty lists must be passed as real pointers.
        for (const auto& list : lists)
            EXPECT_NE (list.ptr, nullptr);

        instance.reset();
    }
}

TEST_F (MidiExchange, WhatTheEffectSendsReplacesTheBlocksMidi)
{
    make();
    prepare (44100.0, 256);

    const Bytes note { 0x91, 0x40, 0x7F };
    // Two messages queued to be sent during the next process call, at offsets 5 and 7.
    atNextProcess (sendMidiAction (note, 5));
    atNextProcess (sendMidiAction (sysex, 7));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processBlock (midi, 256);

    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, Bytes>> { { 5, note }, { 7, sysex } }));

    // Events the effect sends from its own thread between blocks come with the next block.
    std::thread ([this, &note] { probe().perform (effect, sendMidiAction (note, 9)); }).join();

    // The join above made sure the other thread's message was queued before this block, which
    // delivers it at offset 9.
    juce::MidiBuffer next;
    processBlock (next, 256);
    EXPECT_EQ (eventsOf (next), (std::vector<std::pair<int, Bytes>> { { 9, note } }));

    // Nothing is queued, so the block's MIDI comes back empty.
    juce::MidiBuffer quiet;
    processBlock (quiet, 256);
    EXPECT_TRUE (quiet.isEmpty());
}

TEST_F (MidiExchange, AnUninitialisedInstanceIsSilentAndPassesOnlyTheEffectsMidi)
{
    // Built by hand from the module and a raw effect, so prepareToPlay is never called.
    auto module = ModuleHandle::findOrLoadModule (engineFile());
    ASSERT_NE (module, nullptr);
    auto* raw = VSTPluginInstance::instantiateEffect (*module);
    ASSERT_NE (raw, nullptr);

    instance = VSTPluginInstance::createFromEffect (module, 44100.0, 64, raw);
    module = nullptr;
    effect = raw;
    effect->resvd2 = reinterpret_cast<IntPtr> (instance.get());

    const Bytes note { 0x92, 0x30, 0x40 };
    // Queued before any block; the send must be accepted.
    ASSERT_NE (probe().perform (effect, sendMidiAction (note, 3)), 0);
    probe().clear();

    auto buffer = makeSignal<float> (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    instance->processBlock (buffer, midi);

    EXPECT_TRUE (isSilent (buffer, 0));
    EXPECT_TRUE (isSilent (buffer, 1));
    // The unprepared instance gives silence, drops the incoming note and returns only the effect's
    // note at offset 3, without a process call or an event list.
    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, Bytes>> { { 3, note } }));
    EXPECT_TRUE (processCalls().empty());
    EXPECT_TRUE (probe().dispatches (effProcessEvents, effect).empty());
}
