// Audio and MIDI: the process calls, events in and out.

#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glimmerlath::engine
{

void Engine::receiveEvents (const vst2::VstEvents* events)
{
    // Each event is read under the thru flag's state at entry, so a change to midiThru during this
    // call takes effect on the next call.
    const bool thru = midiThru.load (std::memory_order_relaxed);
    const bool observed = isObserved();

    // Without echo and without an observer the events have nowhere to go.
    if (events == nullptr || ! (thru || observed))
        return;

    // Messages are gathered here first so the lock below is taken only once per call, and never
    // while the observer is being called.
    std::vector<MidiMessage> received;

    for (int32_t i = 0; i < events->numEvents; ++i)
    {
        const auto* e = events->events[i];

        // A null entry in the host's list is skipped rather than ending the loop.
        if (e == nullptr)
            continue;

        MidiMessage message;
        message.deltaFrames = e->deltaFrames;

        if (e->type == vst2::kVstMidiType)
        {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*> (e);
            // All four midiData bytes are copied, so even a two-byte message becomes four bytes;
            // sendMidi still sends a four-byte message as a plain MIDI event unless it starts with
            // 0xF0.
            message.bytes.assign (midi->midiData, midi->midiData + 4);
        }
        else if (e->type == vst2::kVstSysExType)
        {
            const auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*> (e);

            // A sysex with no dump or a non-positive size leaves bytes empty, as does any other
            // event type: the observer still sees it with null data, but it is not echoed.
            if (sysex->sysexDump != nullptr && sysex->dumpBytes > 0)
                message.bytes.assign (sysex->sysexDump, sysex->sysexDump + sysex->dumpBytes);
        }

        if (observed)
        {
            auto event = makeEvent (EngineEventKind::midiIn, &effect);
            event.opcode = e->type;
            event.index = e->deltaFrames;
            // event.data points into message.bytes, which is moved into received just below, so
            // the pointer is only good during report.
            event.data = message.bytes.empty() ? nullptr : message.bytes.data();
            event.dataSize = (int64_t) message.bytes.size();
            report (event);
        }

        if (thru && ! message.bytes.empty())
            received.push_back (std::move (message));
    }

    if (! received.empty())
    {
        std::lock_guard<std::mutex> lock (midiLock);
        thruMessages.insert (thruMessages.end(), received.begin(), received.end());
        // The release store lets process test the flag without taking the lock.
        thruPending.store (true, std::memory_order_release);
    }
}

// Builds one VstEvents list from the messages and hands it to the host in a single
// audioMasterProcessEvents call.
void Engine::sendMidi (const std::vector<MidiMessage>& messages)
{
    if (messages.empty())
        return;

    // Storage for every record, built per call: the host copies what it keeps.
    std::vector<vst2::VstMidiEvent> midi (messages.size());
    // Both arrays have one slot per message, so message i uses slot i of whichever array matches
    // its kind and the other slot stays unused.
    std::vector<vst2::VstMidiSysexEvent> sysex (messages.size());
    // The byte size is rounded up to whole IntPtr words so the list is aligned for its pointer
    // array: if vstEventsSizeFor gave 20 bytes with an 8-byte IntPtr, (20 + 7) / 8 = 3 words.
    std::vector<vst2::IntPtr> list ((vst2::vstEventsSizeFor ((int) messages.size()) + sizeof (vst2::IntPtr) - 1) / sizeof (vst2::IntPtr), 0);
    auto* events = reinterpret_cast<vst2::VstEvents*> (list.data());
    events->numEvents = (int32_t) messages.size();

    for (size_t i = 0; i < messages.size(); ++i)
    {
        const auto& m = messages[i];

        // For example, 90 3C 64 goes out as a MIDI event, while F0 7E 7F F7 goes out as sysex; an
        // empty message falls through to a MIDI event of four zero bytes.
        if (m.bytes.size() > 4 || (! m.bytes.empty() && m.bytes[0] == 0xF0))
        {
            auto& e = sysex[i];
            std::memset (&e, 0, sizeof (e));
            e.type = vst2::kVstSysExType;
            e.byteSize = (int32_t) sizeof (e);
            e.deltaFrames = m.deltaFrames;
            e.dumpBytes = (int32_t) m.bytes.size();
            // The dump points into the caller's messages, so they must outlive the host call
            // below.
            e.sysexDump = reinterpret_cast<char*> (const_cast<uint8_t*> (m.bytes.data()));
            events->events[i] = reinterpret_cast<vst2::VstEvent*> (&e);
        }
        else
        {
            auto& e = midi[i];
            std::memset (&e, 0, sizeof (e));
            e.type = vst2::kVstMidiType;
            e.byteSize = (int32_t) sizeof (e);
            e.deltaFrames = m.deltaFrames;
            std::copy (m.bytes.begin(), m.bytes.end(), e.midiData);
            events->events[i] = reinterpret_cast<vst2::VstEvent*> (&e);
        }
    }

    callHost (vst2::audioMasterProcessEvents, 0, 0, events, 0.0f);
}

//==============================================================================
template <typename Sample>
void Engine::process (Sample** inputs, Sample** outputs, int32_t frames, ProcessKind kind)
{
    runActions (ActionTrigger::nextProcess);

    callHost (vst2::audioMasterGetTime, 0,
              vst2::kVstNanosValid | vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid
                | vst2::kVstCyclePosValid | vst2::kVstTimeSigValid | vst2::kVstSmpteValid, nullptr, 0.0f);

    // The queue is swapped out under the lock, so receiveEvents can keep appending to the emptied
    // vector while this thread sends; clearing outgoingThru afterwards keeps its capacity for
    // reuse.
    if (thruPending.load (std::memory_order_acquire))
    {
        {
            std::lock_guard<std::mutex> lock (midiLock);
            outgoingThru.swap (thruMessages);
            thruPending.store (false, std::memory_order_relaxed);
        }

        sendMidi (outgoingThru);
        outgoingThru.clear();
    }

    const int32_t numIn = effect.numInputs, numOut = effect.numOutputs;
    // A negative frame count becomes zero, so every per-sample loop below does nothing.
    const auto n = (size_t) std::max (0, frames);
    const bool observed = isObserved();

    // The input as it came, for the observer: the outputs may overwrite it in place.
    if (observed)
    {
        // Channels are stored back to back, n samples each: for float, 512 frames and 2 inputs
        // this is 4096 bytes, with channel 1 at byte 2048. A null channel is recorded as silence.
        capturedInput.resize (sizeof (Sample) * n * (size_t) std::max (0, numIn));

        for (int32_t ch = 0; ch < numIn && n > 0; ++ch)
        {
            auto* copy = capturedInput.data() + sizeof (Sample) * n * (size_t) ch;

            if (inputs != nullptr && inputs[ch] != nullptr)
                std::memcpy (copy, inputs[ch], sizeof (Sample) * n);
            else
                std::memset (copy, 0, sizeof (Sample) * n);
        }
    }

    double gain = 1.0, drive = 0.0, ceiling = 1.0, releaseCoefficient = 1.0;
    bool linked = true, bypass = false;

    {
        std::lock_guard<std::recursive_mutex> lock (stateLock);
        const auto& values = currentProgram().values;
        // An index past the program's values yields the fallback, so a short program still
        // processes.
        const auto value = [&values] (int32_t i, double fallback) { return (size_t) i < values.size() ? (double) values[(size_t) i] : fallback; };

        gain = gainForValue (value (kParamGain, 0.5));
        linked = value (kParamLink, 1.0) >= 0.5;
        drive = std::clamp (value (kParamDrive, 0.0), 0.0, 1.0);
        // Maps 0..1 to -12..0 dB: 1.0 gives 1.0, 0.5 gives about 0.501, and 0 gives about 0.251.
        ceiling = std::pow (10.0, (-12.0 + 12.0 * value (kParamCeiling, 1.0)) / 20.0);
        // At the default 0.1 the release is 0.1009 s; at 44100 Hz that gives a coefficient of
        // about 0.000225 per sample.
        const double releaseSeconds = (1.0 + 999.0 * value (kParamRelease, 0.1)) / 1000.0;
        releaseCoefficient = 1.0 - std::exp (-1.0 / (releaseSeconds * sampleRate));
        bypass = bypassed;
    }

    const bool accumulate = kind == ProcessKind::accumulating;
    // Only channels with both an input and an output are processed; extra outputs get silence.
    const int32_t numProcessed = std::min (numIn, numOut);
    double peak = 0.0;

    // Envelopes persist across calls and only grow; new channels start at 1.0, meaning no
    // reduction.
    if (envelopes.size() < (size_t) std::max (numProcessed, 0))
        envelopes.resize ((size_t) numProcessed, 1.0);

    scratch.resize (n * (size_t) std::max (numProcessed, 0));

    for (int32_t ch = 0; ch < numProcessed; ++ch)
    {
        const Sample* in = inputs != nullptr ? inputs[ch] : nullptr;
        auto* y = scratch.data() + n * (size_t) ch;

        for (size_t i = 0; i < n; ++i)
        {
            const double input = in != nullptr ? (double) in[i] : 0.0;
            double x = bypass ? input : gain * input;

            if (! bypass && drive > 0.0)
                x = (1.0 - drive) * x + drive * std::tanh (x);

            y[i] = x;
        }
    }

    if (! bypass)
    {
        for (size_t i = 0; i < n; ++i)
        {
            double linkedPeak = 0.0;

            for (int32_t ch = 0; ch < numProcessed; ++ch)
                linkedPeak = std::max (linkedPeak, std::abs (scratch[n * (size_t) ch + i]));

            for (int32_t ch = 0; ch < numProcessed; ++ch)
            {
                auto& y = scratch[n * (size_t) ch + i];
                // Linked mode uses the loudest channel at this frame, so every channel gets the
                // same reduction.
                const double level = linked ? linkedPeak : std::abs (y);
                // With ceiling 1.0, level 2.0 and envelope 1.0, the target is 0.5. The envelope
                // drops at once to a lower target and rises towards a higher one by
                // releaseCoefficient of the gap each sample.
                const double target = level * envelopes[(size_t) ch] > ceiling ? ceiling / level : 1.0;
                auto& envelope = envelopes[(size_t) ch];

                envelope = target < envelope ? target : envelope + (target - envelope) * releaseCoefficient;
                y *= envelope;
                // The peak is taken after limiting; in bypass it stays 0, so the meter reads zero.
                peak = std::max (peak, std::abs (y));
            }
        }
    }

    for (int32_t ch = 0; ch < numOut && outputs != nullptr; ++ch)
    {
        auto* out = outputs[ch];

        if (out == nullptr)
            continue;

        const auto* y = ch < numProcessed ? scratch.data() + n * (size_t) ch : nullptr;

        for (size_t i = 0; i < n; ++i)
        {
            const auto sample = y != nullptr ? (Sample) y[i] : Sample (0);

            // Accumulating adds to what the host left in the buffer; outputs with no processed
            // channel then stay unchanged.
            if (accumulate)
                out[i] += sample;
            else
                out[i] = sample;
        }
    }

    {
        std::lock_guard<std::recursive_mutex> lock (stateLock);

        // The meter is written only when its index is below numParams, and is clamped to 1.0.
        if (kParamMeter < effect.numParams)
            currentProgram().values[kParamMeter] = (float) std::min (peak, 1.0);
    }

    if (! observed)
        return;

    auto event = makeEvent (EngineEventKind::process, &effect);
    event.opcode = (int32_t) kind;
    event.index = numIn;
    event.value = frames;
    event.result = numOut;
    // ptr carries the host's input pointers, whose buffers the outputs may have overwritten; data
    // carries the copy taken before processing.
    event.ptr = inputs;
    event.data = capturedInput.empty() ? nullptr : capturedInput.data();
    event.dataSize = (int64_t) capturedInput.size();
    report (event);
}

// Both sample types are instantiated here, so callers in other files can link against them.
template void Engine::process<float> (float**, float**, int32_t, ProcessKind);
template void Engine::process<double> (double**, double**, int32_t, ProcessKind);

} // namespace glimmerlath::engine
