// Audio processing of an engine instance: readying and stopping the effect,
// passing blocks of audio, MIDI and time information through it, and
// following the host's bypass.

#include <vst2host/SpeakerArrangements.h>
#include <vst2host/VSTPluginInstance.h>

#include <platform/Clock.h>
#include <platform/FloatingPoint.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace platform = glimmerlath::platform;
using namespace vst2;

namespace
{
    // The flags the time record starts with at each prepare. updateTimeInfo changes only the bits
    // it names, so the automation bits stay set.
    constexpr int32_t defaultTimeFlags = kVstNanosValid | kVstAutomationReading | kVstAutomationWriting;
    // The bits that updateTimeInfo compares against the play head to detect a transport change.
    constexpr int32_t transportBits = kVstTransportPlaying | kVstTransportRecording;
    // Event capacity reserved at prepare when the effect takes MIDI.
    constexpr int eventsReservedAtPrepare = 256;
    // Lower bound on the block size reported to the effect; for example, a block size of 8 is
    // reported as 16.
    constexpr int smallestEffectBlockSize = 16;

    void setFlag (int32_t& flags, int32_t bit, bool on) noexcept
    {
        flags = on ? (flags | bit) : (flags & ~bit);
    }

    // Truncates toward zero, saturating at the ends of the int32 range; NaN gives 0.
    int32_t truncateToInt32 (double value) noexcept
    {
        // Examples: 3e9 gives INT32_MAX, -2.7 gives -2, and NaN gives 0.
        if (std::isnan (value))
            return 0;

        if (value >= (double) std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();

        if (value <= (double) std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();

        return (int32_t) value;
    }

    // The VstSmpteFrameRate code of a frame rate; -1 for a base rate that has none.
    int32_t smpteFrameRateCode (const juce::AudioPlayHead::FrameRate& rate) noexcept
    {
        const auto pullDown = rate.isPullDown();

        // The base rate picks the code, and pull-down picks the slower variant. For example, base
        // 30 with drop and pull-down gives kVstSmpte2997dfps, while base 48 gives -1.
        switch (rate.getBaseRate())
        {
            case 24:    return pullDown ? kVstSmpte239fps : kVstSmpte24fps;
            case 25:    return pullDown ? kVstSmpte249fps : kVstSmpte25fps;
            case 30:    if (rate.isDrop())
                            return pullDown ? kVstSmpte2997dfps : kVstSmpte30dfps;

                        return pullDown ? kVstSmpte2997fps : kVstSmpte30fps;
            case 60:    return pullDown ? kVstSmpte599fps : kVstSmpte60fps;
            default:    return -1;
        }
    }

    // Copies a play-head position into the time record; a value the position
    // lacks clears its valid bit and leaves the field as it was.
    void updateTimeInfo (VstTimeInfo& info, const juce::AudioPlayHead::PositionInfo& position)
    {
        // All bit changes are made on a local copy, which is stored back into the record once, at
        // the end.
        auto flags = info.flags;

        // Without a sample time the previous samplePos stays, and no valid bit is involved.
        if (const auto samples = position.getTimeInSamples())
            info.samplePos = (double) *samples;

        const auto signature = position.getTimeSignature();
        setFlag (flags, kVstTimeSigValid, signature.hasValue());

        if (signature)
        {
            info.timeSigNumerator = signature->numerator;
            info.timeSigDenominator = signature->denominator;
        }

        const auto ppq = position.getPpqPosition();
        setFlag (flags, kVstPpqPosValid, ppq.hasValue());

        if (ppq)
            info.ppqPos = *ppq;

        const auto barStart = position.getPpqPositionOfLastBarStart();
        setFlag (flags, kVstBarsValid, barStart.hasValue());

        if (barStart)
            info.barStartPos = *barStart;

        // The nanos bit follows whether the host supplies a time, while processThroughEffect fills
        // the nanoSeconds field from the system clock.
        setFlag (flags, kVstNanosValid, position.getHostTimeNs().hasValue());

        const auto bpm = position.getBpm();
        setFlag (flags, kVstTempoValid, bpm.hasValue());

        if (bpm)
            info.tempo = *bpm;

        // kVstTransportChanged stands only in the block in which playing or recording changed.
        const auto transport = (position.getIsPlaying() ? kVstTransportPlaying : 0)
                             | (position.getIsRecording() ? kVstTransportRecording : 0);

        // For example: playing before and playing now clears the changed bit. Stopped before and
        // playing now sets playing and changed, and in the next block the changed bit is cleared
        // again.
        if (transport == (flags & transportBits))
            flags &= ~kVstTransportChanged;
        else
            flags = (flags & ~transportBits) | transport | kVstTransportChanged;

        const auto frameRate = position.getFrameRate();
        const auto code = frameRate ? smpteFrameRateCode (*frameRate) : -1;
        setFlag (flags, kVstSmpteValid, code >= 0);
        // A rate without a code stores 0 and clears the SMPTE valid bit.
        info.smpteFrameRate = code >= 0 ? code : 0;

        const auto seconds = position.getTimeInSeconds().orFallback (0.0);
        const auto fps = frameRate ? frameRate->getEffectiveRate() : 0.0;
        // The offset is in eightieths of a frame: 2 s at 25 fps gives 2*80*25 + 0.5 = 4000.5,
        // truncated to 4000. Without a frame rate the result is 0.
        info.smpteOffset = truncateToInt32 (seconds * 80.0 * fps + 0.5);

        const auto loop = position.getLoopPoints();
        setFlag (flags, kVstCyclePosValid, loop.hasValue());

        if (loop)
        {
            info.cycleStartPos = loop->ppqStart;
            info.cycleEndPos = loop->ppqEnd;
        }

        // The cycle-active bit follows looping even when the loop points are missing.
        setFlag (flags, kVstTransportCycleActive, position.getIsLooping());

        info.flags = flags;
    }

    // Clears the channels from..to-1 that the buffer has.
    template <typename FloatType>
    void clearChannels (juce::AudioBuffer<FloatType>& buffer, int from, int to)
    {
        // Counts downward from min(to, channels) - 1 to max(0, from). For example, from 2 to 6 on
        // a 4-channel buffer clears channels 3 and 2, and nothing is cleared when from is at least
        // to.
        for (int channel = juce::jmin (to, buffer.getNumChannels()); --channel >= juce::jmax (0, from);)
            buffer.clear (channel, 0, buffer.getNumSamples());
    }

    template <typename FloatType>
    void clearChannels (FloatType* const* channels, int numChannels, int numSamples)
    {
        // Zero or negative sample counts clear nothing.
        if (numSamples > 0)
            for (int channel = 0; channel < numChannels; ++channel)
                juce::FloatVectorOperations::clear (channels[channel], numSamples);
    }

    // Puts a channel list into a pointer vector, which grows but never shrinks.
    template <typename FloatType>
    FloatType** fillPointerList (std::vector<FloatType*>& list, FloatType* const* channels, int numChannels)
    {
        // New slots are null, and slots past numChannels keep whatever pointers they held before.
        if ((int) list.size() < numChannels)
            list.resize ((size_t) numChannels, nullptr);

        auto** entries = list.data();

        // A handful of pointers: a plain loop, no library call.
        for (int channel = 0; channel < numChannels; ++channel)
            entries[channel] = channels[channel];

        return entries;
    }

    // The replacing process call, in place over one channel list; silence when the
    // effect has no such function or throws.
    template <typename FloatType>
    void processReplacingInPlace (vst2::AEffect* e, void (*process) (vst2::AEffect*, FloatType**, FloatType**, int32_t),
                                  FloatType* const* channels, int numChannels, int numSamples,
                                  std::vector<FloatType*>& inputList, std::vector<FloatType*>& outputList)
    {
        // Both lists are grown to the channel count and then filled with the same pointers, so the
        // effect processes in place.
        if ((int) inputList.size() < numChannels)
            inputList.resize ((size_t) numChannels, nullptr);

        if ((int) outputList.size() < numChannels)
            outputList.resize ((size_t) numChannels, nullptr);

        auto** inputs = inputList.data();
        auto** outputs = outputList.data();

        // Both lists name the same channels: one pass over a handful of pointers.
        for (int channel = 0; channel < numChannels; ++channel)
            inputs[channel] = outputs[channel] = channels[channel];

        if (process != nullptr)
        {
            try
            {
                // Returns on success; a missing function or a throw falls through to silencing
                // every channel.
                process (e, inputs, outputs, numSamples);
                return;
            }
            catch (...)
            {
            }
        }

        clearChannels (channels, numChannels, numSamples);
    }
}

//==============================================================================
void VSTPluginInstance::prepareToPlay (double sampleRate, int blockSize)
{
    // The rate and block size are stored before anything is sent to the effect.
    setRateAndBufferSizeDetails (sampleRate, blockSize);

    // A speaker arrangement is sent only when there is at most one bus each way; a missing bus
    // counts as disabled.
    if (getBusCount (true) <= 1 && getBusCount (false) <= 1)
    {
        const auto layoutOf = [this] (bool isInput)
        {
            auto* bus = getBus (isInput, 0);
            return bus != nullptr ? bus->getCurrentLayout() : juce::AudioChannelSet::disabled();
        };

        const auto input = SpeakerArrangementMapping::makeSpeakerArrangement (layoutOf (true));
        const auto output = SpeakerArrangementMapping::makeSpeakerArrangement (layoutOf (false));

        // The input arrangement goes through the integer argument and the output arrangement
        // through the pointer argument.
        dispatchOpcode (effSetSpeakerArrangement, 0, reinterpret_cast<IntPtr> (input.get()), output.get(), 0.0f);
    }

    // Default timing of 120 bpm, 4/4 and position 0 holds until a play head supplies values.
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.sampleRate = sampleRate;
    timeInfo.samplePos = 0.0;
    timeInfo.flags = defaultTimeFlags;

    initialiseEffect (sampleRate, blockSize);

    auto* e = effect;

    // Without initialisation or an effect, nothing is powered on or allocated.
    if (! isInitialised || e == nullptr)
        return;

    if (! wantsMidi)
    {
        const auto takesMidi = canDoAnswerIsYes (dispatchOpcode (effCanDo, 0, 0, const_cast<char*> (effectCanDo::receiveVstMidiEvent), 0.0f))
                                || (e->flags & effFlagsIsSynth) != 0;

        // Never back to false: the effect may have asked for MIDI meanwhile.
        if (takesMidi)
            wantsMidi.exchange (true);
    }

    // Event storage is kept only for an effect that takes MIDI.
    if (wantsMidi)
        outgoingEvents.reserveEvents (eventsReservedAtPrepare);
    else
        outgoingEvents.releaseEvents();

    incomingMidi.clear();

    dispatchOpcode (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    // The sample rate is sent before the block size.
    dispatchOpcode (effSetBlockSize, 0, juce::jmax (smallestEffectBlockSize, blockSize), nullptr, 0.0f);

    // Precision is set only when both replacing flags are present, which is the same test as
    // supportsDoublePrecisionProcessing.
    if ((e->flags & effFlagsCanReplacing) != 0 && (e->flags & effFlagsCanDoubleReplacing) != 0)
        dispatchOpcode (effSetProcessPrecision, 0,
                        getProcessingPrecision() == doublePrecision ? kVstProcessPrecision64 : kVstProcessPrecision32,
                        nullptr, 0.0f);

    // The spare buffers and pointer arrays are sized for the widest side; for example, 2 inputs
    // and 6 outputs give 6 channels, and 0 and 0 give 1.
    const auto numChannels = juce::jmax (1, e->numInputs, e->numOutputs);
    const auto numSamples = juce::jmax (0, blockSize);

    spareBufferFloat.setSize (numChannels, numSamples);
    spareBufferDouble.setSize (numChannels, numSamples);
    channelPointersFloat.calloc ((size_t) numChannels);
    channelPointersDouble.calloc ((size_t) numChannels);
    // Holds the outputs of an accumulating effect, which callProcessFunction copies back
    // afterwards.
    outOfPlaceBuffer.setSize (juce::jmax (1, e->numOutputs), numSamples);

    // exchange returns the earlier state, so a second prepare without a release does not send
    // power-on again.
    if (! isPoweredOn.exchange (true))
        dispatchOpcode (effMainsChanged, 0, 1, nullptr, 0.0f);

    // An effect without an editor of its own has its first parameter moved
    // away and back at every prepare.
    const auto& parameters = getParameters();

    if ((e->flags & effFlagsHasEditor) == 0 && ! parameters.isEmpty())
    {
        // For example, a value of 0.3 is set to 1.0 and then back to 0.3, while 0.8 goes to 0.0
        // and back, so the final value always equals the starting one.
        auto* first = parameters.getUnchecked (0);
        const auto value = first->getValue();
        first->setValue (value < 0.5f ? 1.0f : 0.0f);
        first->setValue (value);
    }

    // Processing starts after power-on, and the latency is read from initialDelay only after that.
    dispatchOpcode (effStartProcess, 0, 0, nullptr, 0.0f);

    if (auto* current = effect)
        setLatencySamples (current->initialDelay);
}

void VSTPluginInstance::releaseResources()
{
    // Stop and power-off are sent only to an initialised effect, while the buffers are freed in
    // every case.
    if (isInitialised)
    {
        dispatchOpcode (effStopProcess, 0, 0, nullptr, 0.0f);
        dispatchOpcode (effMainsChanged, 0, 0, nullptr, 0.0f);
        isPoweredOn.exchange (false);
    }

    channelPointersFloat.free();
    spareBufferFloat.setSize (0, 0);
    channelPointersDouble.free();
    spareBufferDouble.setSize (0, 0);

    // Left at one channel by one sample rather than empty.
    outOfPlaceBuffer.setSize (1, 1);

    incomingMidi.clear();
    outgoingEvents.releaseEvents();
}

void VSTPluginInstance::reset()
{
    // A reset is a power cycle, off and then on, and happens only while the effect is powered.
    if (isPoweredOn)
    {
        dispatchOpcode (effMainsChanged, 0, 0, nullptr, 0.0f);
        isPoweredOn.exchange (false);
        dispatchOpcode (effMainsChanged, 0, 1, nullptr, 0.0f);
        isPoweredOn.exchange (true);
    }
}

//==============================================================================
void VSTPluginInstance::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processThroughEffect (buffer, midi, spareBufferDouble, channelPointersDouble.get(), false);
}

void VSTPluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processThroughEffect (buffer, midi, spareBufferFloat, channelPointersFloat.get(), false);
}

void VSTPluginInstance::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processThroughEffect (buffer, midi, spareBufferDouble, channelPointersDouble.get(), true);
}

void VSTPluginInstance::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processThroughEffect (buffer, midi, spareBufferFloat, channelPointersFloat.get(), true);
}

template <typename FloatType>
void VSTPluginInstance::processThroughEffect (juce::AudioBuffer<FloatType>& buffer,
                                              juce::MidiBuffer& midi,
                                              juce::AudioBuffer<FloatType>& spareBuffer,
                                              FloatType** channelPointers,
                                              bool bypassed)
{
    // An effect that can bypass is told the state and still processes the block. Otherwise a
    // bypassed block takes the default path.
    if (effectSupportsBypass)
    {
        updateBypassState (bypassed);
    }
    else if (bypassed)
    {
        // The processor's default bypass: outputs beyond the main input are silenced.
        clearChannels (buffer, getMainBusNumInputChannels(), getTotalNumOutputChannels());
        // For example, with 2 main inputs and 4 outputs, channels 2 and 3 are cleared, and
        // channels 0 and 1 pass through untouched.
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    auto* e = effect;

    // The channel pointers exist only between prepareToPlay and releaseResources,
    // for as many channels as the effect had then; an effect that now asks for
    // more is not called until it is prepared again.
    const auto maxChannels = e != nullptr ? juce::jmax (0, e->numInputs, e->numOutputs) : 0;
    // If any check fails, every output channel is cleared, and only the MIDI handling below runs.
    const auto canProcess = isInitialised && e != nullptr && channelPointers != nullptr
                             && maxChannels <= spareBuffer.getNumChannels();

    if (! canProcess)
    {
        clearChannels (buffer, 0, getTotalNumOutputChannels());
    }
    else
    {
        // Without a play head or a position, the previous time values stay.
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                updateTimeInfo (timeInfo, *position);

        // System milliseconds are converted to nanoseconds.
        timeInfo.nanoSeconds = (double) platform::getSystemMilliseconds() * 1000000.0;

        if (wantsMidi)
        {
            // The outgoing event list is rebuilt from the host's MIDI each block.
            outgoingEvents.clear();

            if (outgoingEvents.getCapacity() < 1)
                outgoingEvents.reserveEvents (1);

            // Event positions are clamped to the block; for example, position 70 in a 64-sample
            // block becomes 63, and in an empty block every event goes to 0.
            const auto lastFrame = juce::jmax (0, numSamples - 1);

            for (const auto event : midi)
                outgoingEvents.addEvent (event.data, event.numBytes, juce::jlimit (0, lastFrame, event.samplePosition));

            auto* list = outgoingEvents.getEvents();

            // The events go straight through the effect's dispatcher, and a throw is swallowed.
            if (auto* dispatcher = e->dispatcher; list != nullptr && dispatcher != nullptr)
            {
                try
                {
                    dispatcher (e, effProcessEvents, 0, 0, list, 0.0f);
                }
                catch (...)
                {
                }
            }
        }

        // Floating-point status is cleared before the effect runs.
        platform::clearFloatingPointStatus();

        // The spare channels stand in for effect channels the host buffer lacks. They are zeroed
        // every block and lengthened when the block exceeds the prepared size.
        if (numChannels < maxChannels)
        {
            if (numSamples > spareBuffer.getNumSamples())
                spareBuffer.setSize (spareBuffer.getNumChannels(), numSamples);

            spareBuffer.clear();
        }

        // For example, a 2-channel buffer with an effect of 2 inputs and 4 outputs gives pointers
        // 0 and 1 into the buffer and 2 and 3 into the spare buffer, so outputs 2 and 3 are
        // discarded.
        for (int channel = 0; channel < maxChannels; ++channel)
            channelPointers[channel] = channel < numChannels ? buffer.getWritePointer (channel)
                                                             : spareBuffer.getWritePointer (channel);

        if constexpr (std::is_same_v<FloatType, float>)
        {
            // Replacing effects are called straight on the channel list; an accumulating
            // one needs the buffer form for its outputs of its own.
            if ((e->flags & effFlagsCanReplacing) != 0)
            {
                processReplacingInPlace (e, e->processReplacing, channelPointers, maxChannels, numSamples,
                                         inputPointerScratch.floatChannels, outputPointerScratch.floatChannels);
            }
            else
            {
                // A non-owning buffer is wrapped around the pointer list, so the effect works on
                // the host's own channel memory.
                juce::AudioBuffer<float> channels (channelPointers, maxChannels, numSamples);
                callProcessFunction (channels, numSamples);
            }
        }
        else
        {
            // Double blocks always use the in-place replacing call, and a missing function gives
            // silence.
            processReplacingInPlace (e, e->processDoubleReplacing, channelPointers, maxChannels, numSamples,
                                     inputPointerScratch.doubleChannels, outputPointerScratch.doubleChannels);
        }
    }

    // Without events from the effect the block's MIDI is only cleared, lock-free;
    // events sent meanwhile wait for the next block.
    if (! effectSentEvents.load (std::memory_order_acquire))
    {
        // The host's MIDI is not passed through; the block leaves with no events.
        midi.clear();
        return;
    }

    const juce::ScopedLock lock (incomingMidiLock);
    effectSentEvents.store (false, std::memory_order_relaxed);
    // The swap hands the host the effect's events, and clearing incomingMidi drops the host MIDI
    // that came back in the swap.
    midi.swapWith (incomingMidi);
    incomingMidi.clear();
}

void VSTPluginInstance::callProcessFunction (juce::AudioBuffer<float>& channels, int numSamples)
{
    auto* e = effect;

    if (e == nullptr)
        return;

    const auto numChannels = channels.getNumChannels();
    auto processed = false;

    // A replacing effect processes the channel list in place.
    if ((e->flags & effFlagsCanReplacing) != 0)
    {
        processReplacingInPlace (e, e->processReplacing, channels.getArrayOfWritePointers(), numChannels, numSamples,
                                 inputPointerScratch.floatChannels, outputPointerScratch.floatChannels);
        return;
    }

    // Accumulating effects add into cleared outputs of their own, copied back afterwards.
    const auto numOutputs = juce::jmax (0, e->numOutputs);

    // Resized without keeping contents, and clearing next makes the old data irrelevant.
    if (outOfPlaceBuffer.getNumChannels() != numOutputs || outOfPlaceBuffer.getNumSamples() != numSamples)
        outOfPlaceBuffer.setSize (numOutputs, numSamples, false, false, true);

    // Cleared because an accumulating process adds into its outputs.
    outOfPlaceBuffer.clear();

    auto** outputs = fillPointerList (outputPointerScratch.floatChannels, outOfPlaceBuffer.getArrayOfWritePointers(), numOutputs);
    auto** inputs = fillPointerList (inputPointerScratch.floatChannels, channels.getArrayOfWritePointers(), numChannels);

    if (auto* process = e->process)
    {
        try
        {
            process (e, inputs, outputs, numSamples);
            processed = true;
        }
        catch (...)
        {
        }
    }

    // A missing process function or a throw leaves the outputs silent.
    if (! processed)
        clearChannels (outOfPlaceBuffer.getArrayOfWritePointers(), numOutputs, numSamples);

    // Only min(outputs, channels) channels are copied back; for example, 6 outputs into 2 channels
    // copies 2, and channels beyond the outputs keep their input data.
    if (numSamples > 0)
        for (int channel = juce::jmin (numOutputs, numChannels); --channel >= 0;)
            juce::FloatVectorOperations::copy (channels.getWritePointer (channel), outOfPlaceBuffer.getReadPointer (channel), numSamples);
}

void VSTPluginInstance::updateBypassState (bool bypassed)
{
    if (bypassed)
    {
        // Sets the parameter to 1 at the start of a bypassed run, or whenever it reads 0 during
        // one, so a change to 0 made mid-run is undone at the next bypassed block.
        if (bypassParameter->getValue() == 0.0f || ! lastBlockWasBypassed)
            bypassParameter->setValue (1.0f);
    }
    else if (lastBlockWasBypassed)
    {
        // The parameter is set to 0 only on the first block after a bypassed run, and a bypass
        // switched on by other callers stays on during unbypassed blocks.
        bypassParameter->setValue (0.0f);
    }

    lastBlockWasBypassed = bypassed;
}
