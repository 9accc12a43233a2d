#include "adapter/AdapterAudioProcessor.h"

#include <cstring>

namespace
{
    constexpr int minScratchChannels = 4;
}

void AdapterAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (engineInstance != nullptr)
    {
        // A host that reports no rate or block size yet must not reach the engine with zeros.
        engineInstance->prepareToPlay (sampleRate > 0.0 ? sampleRate : fallbackSampleRate,
                                       maximumExpectedSamplesPerBlock > 0 ? maximumExpectedSamplesPerBlock
                                                                          : fallbackBlockSize);
    }

    if (auto* input = getBus (true, 0))
        if (input->getCurrentLayout() == juce::AudioChannelSet::mono())
            monoInput = true;

    prepareScratchBuffer (juce::jmax (1, maximumExpectedSamplesPerBlock));
}

void AdapterAudioProcessor::releaseResources()
{
}

void AdapterAudioProcessor::prepareScratchBuffer (int numSamples)
{
    const auto numChannels = juce::jmax (getTotalNumOutputChannels(), minScratchChannels);

    // Keeps its memory when the block fits; grows only for a larger block or more channels.
    scratchBuffer.setSize (numChannels, numSamples, false, false, true);
}

void AdapterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    if (customPlayHead->getHostPlayHead() != nullptr)
        customPlayHead->updateFromHost();

    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto totalOutputs = getTotalNumOutputChannels();
    const auto numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto numOutputs = juce::jmin (totalOutputs, buffer.getNumChannels());
    const auto numScratchChannels = juce::jmax (totalOutputs, minScratchChannels);

    // Keeps its memory when the block fits; grows only for a larger block or more channels.
    if (scratchBuffer.getNumSamples() != numSamples || scratchBuffer.getNumChannels() != numScratchChannels)
        scratchBuffer.setSize (numScratchChannels, numSamples, false, false, true);

    if (numSamples <= 0)
    {
        if (engineInstance != nullptr)
            engineInstance->processBlock (scratchBuffer, midiMessages);

        return;
    }

    auto* const* scratch = scratchBuffer.getArrayOfWritePointers();
    auto* const* outputs = buffer.getArrayOfWritePointers();
    const auto channelBytes = (size_t) numSamples * sizeof (float);

    // Stereo in and out: the engine works on the host's first two channels in place,
    // which gives what copying them into the scratch buffer and back would.
    const auto inPlace = numInputs >= 2 && numOutputs >= 2 && ! monoInput
                          && numScratchChannels == minScratchChannels;

    // The first two channels are filled below when there is input; the rest start silent.
    for (int channel = numInputs > 0 ? 2 : 0; channel < numScratchChannels; ++channel)
        std::memset (scratch[channel], 0, channelBytes);

    if (inPlace)
    {
        float* const channels[minScratchChannels] = { outputs[0], outputs[1], scratch[2], scratch[3] };
        engineBuffer.setDataToReferTo (channels, minScratchChannels, numSamples);
    }
    else if (numInputs > 0)
    {
        // A single input channel is read as mono whatever the flag says.
        const auto secondInput = (monoInput || numInputs < 2) ? 0 : 1;
        std::memcpy (scratch[0], buffer.getReadPointer (0), channelBytes);
        std::memcpy (scratch[1], buffer.getReadPointer (secondInput), channelBytes);
    }

    auto& processed = inPlace ? engineBuffer : scratchBuffer;

    if (engineInstance != nullptr)
        engineInstance->processBlock (processed, midiMessages);

    const auto* const* results = processed.getArrayOfReadPointers();

    for (int channel = inPlace ? 2 : 0; channel < numOutputs; ++channel)
        std::memcpy (outputs[channel], results[channel], channelBytes);
}

double AdapterAudioProcessor::getTailLengthSeconds() const    { return 0.0; }
bool AdapterAudioProcessor::acceptsMidi() const               { return true; }
bool AdapterAudioProcessor::producesMidi() const              { return false; }
bool AdapterAudioProcessor::isMidiEffect() const              { return false; }

void AdapterAudioProcessor::setPlayHead (juce::AudioPlayHead* newPlayHead)
{
    customPlayHead->setHostPlayHead (newPlayHead);
}
