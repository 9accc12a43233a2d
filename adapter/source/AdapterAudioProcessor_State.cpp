#include "adapter/AdapterAudioProcessor.h"

// The saved-state formats live here; until they are in, the host receives an
// empty state and restores change nothing.

void AdapterAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void AdapterAudioProcessor::setStateInformation (const void*, int)
{
}
