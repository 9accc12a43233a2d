#include "adapter/AdapterAudioProcessor.h"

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
    juce::AudioPlayHead::CurrentPositionInfo position;

    if (customPlayHead->getHostPlayHead() != nullptr)
        customPlayHead->updateFromHost (position);

    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    prepareScratchBuffer (numSamples);

    // The first two channels are overwritten below when there is input; the rest start silent.
    for (int channel = numInputs > 0 ? 2 : 0; channel < scratchBuffer.getNumChannels(); ++channel)
        scratchBuffer.clear (channel, 0, numSamples);

    if (numInputs > 0)
    {
        // A single input channel is read as mono whatever the flag says.
        const auto secondInput = (monoInput || numInputs < 2) ? 0 : 1;
        scratchBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
        scratchBuffer.copyFrom (1, 0, buffer, secondInput, 0, numSamples);
    }

    if (engineInstance != nullptr)
        engineInstance->processBlock (scratchBuffer, midiMessages);

    for (int channel = 0; channel < numOutputs; ++channel)
        buffer.copyFrom (channel, 0, scratchBuffer, channel, 0, numSamples);
}

double AdapterAudioProcessor::getTailLengthSeconds() const    { return 0.0; }
bool AdapterAudioProcessor::acceptsMidi() const               { return true; }
bool AdapterAudioProcessor::producesMidi() const              { return false; }
bool AdapterAudioProcessor::isMidiEffect() const              { return false; }

void AdapterAudioProcessor::setPlayHead (juce::AudioPlayHead* newPlayHead)
{
    customPlayHead->setHostPlayHead (newPlayHead);
}
