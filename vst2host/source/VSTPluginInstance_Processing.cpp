// Audio processing of an engine instance. Interim bodies: the effect is
// readied but not yet given audio; the full processing replaces this file.

#include <vst2host/VSTPluginInstance.h>

void VSTPluginInstance::prepareToPlay (double sampleRate, int blockSize)
{
    setRateAndBufferSizeDetails (sampleRate, blockSize);
    initialiseEffect (sampleRate, blockSize);
}

void VSTPluginInstance::releaseResources()
{
}

void VSTPluginInstance::reset()
{
}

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
                                              juce::MidiBuffer&,
                                              juce::AudioBuffer<FloatType>&,
                                              FloatType**,
                                              bool)
{
    for (int channel = getTotalNumOutputChannels(); --channel >= 0;)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());
}

void VSTPluginInstance::callProcessFunction (juce::AudioBuffer<float>&, int)
{
}

void VSTPluginInstance::updateBypassState (bool bypassed)
{
    lastBlockWasBypassed = bypassed;
}
