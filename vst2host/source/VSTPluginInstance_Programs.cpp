// Programs and bank/program images of an engine instance. Interim bodies:
// program selection works, images are not yet written or read; the full
// program handling replaces this file.

#include <vst2host/VSTPluginInstance.h>

using namespace vst2;

int VSTPluginInstance::getNumPrograms()
{
    return effect != nullptr ? juce::jmax (0, effect->numPrograms) : 0;
}

int VSTPluginInstance::getCurrentProgram()
{
    return (int) (int32_t) dispatchOpcode (effGetProgram, 0, 0, nullptr, 0.0f);
}

void VSTPluginInstance::setCurrentProgram (int index)
{
    const auto count = getNumPrograms();

    if (count <= 0 || index == getCurrentProgram())
        return;

    dispatchOpcode (effSetProgram, 0, juce::jlimit (0, count - 1, index), nullptr, 0.0f);
}

const juce::String VSTPluginInstance::getProgramName (int)
{
    return {};
}

void VSTPluginInstance::changeProgramName (int, const juce::String&)
{
}

void VSTPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    saveToFxData (destData, true);
}

void VSTPluginInstance::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    saveToFxData (destData, false);
}

void VSTPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    loadFromFxData (data, sizeInBytes);
}

void VSTPluginInstance::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    loadFromFxData (data, sizeInBytes);
}

bool VSTPluginInstance::saveToFxData (juce::MemoryBlock& dest, bool)
{
    dest.reset();
    return true;
}

bool VSTPluginInstance::loadFromFxData (const void*, int)
{
    return false;
}

bool VSTPluginInstance::readEffectChunk (juce::MemoryBlock&, bool)
{
    return false;
}

void VSTPluginInstance::writeProgramRecord (void*)
{
}

bool VSTPluginInstance::restoreProgramFromRecord (const void*, size_t)
{
    return false;
}

juce::String VSTPluginInstance::readCurrentProgramName()
{
    return {};
}

void VSTPluginInstance::refreshProgramNames()
{
}

void VSTPluginInstance::saveParameterSnapshot (juce::MemoryBlock& block)
{
    block.reset();
}

void VSTPluginInstance::restoreParameterSnapshot (const juce::MemoryBlock&)
{
}
