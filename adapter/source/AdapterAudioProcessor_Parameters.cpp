#include "adapter/AdapterAudioProcessor.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    constexpr int probeSteps = 8;
    constexpr float probeStep = 0.125f;
    constexpr int switchChanges = 2;
    constexpr int switchSteps = 2;
    constexpr int continuousSteps = 2048;
}

//==============================================================================
int AdapterAudioProcessor::getNumParameters()
{
    return engineInstance != nullptr ? numEngineParams : 0;
}

const juce::String AdapterAudioProcessor::getParameterName (int index)
{
    return juce::isPositiveAndBelow (index, parameterNames.size()) ? parameterNames[index] : juce::String();
}

juce::String AdapterAudioProcessor::getParameterName (int index, int maximumStringLength)
{
    if (maximumStringLength <= 0)
        return {};

    return getParameterName (index).substring (0, maximumStringLength);
}

juce::String AdapterAudioProcessor::getParameterID (int index)
{
    return getParameterName (index);
}

float AdapterAudioProcessor::getParameter (int index)
{
    return engineInstance != nullptr ? engineInstance->getParameter (index) : 0.0f;
}

void AdapterAudioProcessor::setParameter (int index, float newValue)
{
    if (engineInstance == nullptr || (isAAX && suppressSetParameter))
        return;

    engineInstance->setParameter (index, newValue);
}

const juce::String AdapterAudioProcessor::getParameterText (int index)
{
    return engineInstance != nullptr ? engineInstance->getParameterText (index) : juce::String();
}

juce::String AdapterAudioProcessor::getParameterText (int index, int maximumStringLength)
{
    if (engineInstance == nullptr)
        return {};

    return engineInstance->getParameterText (index).substring (0, juce::jmax (0, maximumStringLength));
}

float AdapterAudioProcessor::getParameterDefaultValue (int index)
{
    return engineInstance != nullptr ? engineInstance->getParameterDefaultValue (index) : 0.5f;
}

juce::String AdapterAudioProcessor::getParameterLabel (int index) const
{
    // The engine's parameter name stands in for its label.
    return engineInstance != nullptr ? engineInstance->getParameterName (index) : juce::String();
}

int AdapterAudioProcessor::getParameterNumSteps (int index)
{
    return countParameterTextChanges (index) == switchChanges ? switchSteps : continuousSteps;
}

bool AdapterAudioProcessor::isParameterDiscrete (int index) const
{
    return isParameterVisible (index)
        && const_cast<AdapterAudioProcessor*> (this)->countParameterTextChanges (index) == switchChanges;
}

bool AdapterAudioProcessor::isParameterAutomatable (int index) const
{
    return isParameterVisible (index) && engineInstance->isParameterAutomatable (index);
}

bool AdapterAudioProcessor::isParameterOrientationInverted (int) const   { return false; }
bool AdapterAudioProcessor::isMetaParameter (int) const                  { return false; }

int AdapterAudioProcessor::countParameterTextChanges (int index)
{
    if (engineInstance == nullptr)
        return 0;

    const auto saved = engineInstance->getParameter (index);
    juce::String previous;
    int count = 0;

    for (int step = 0; step < probeSteps; ++step)
    {
        engineInstance->setParameter (index, (float) step * probeStep);
        const auto text = engineInstance->getParameterText (index);

        if (text != previous)
        {
            previous = text;
            ++count;
        }
    }

    engineInstance->setParameter (index, saved);
    return count;
}

//==============================================================================
void AdapterAudioProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    setParameterNotifyingHost (parameterIndex, newValue);
}

void AdapterAudioProcessor::audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails& details)
{
    updateHostDisplay (details);
}

void AdapterAudioProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    beginParameterChangeGesture (parameterIndex);
}

void AdapterAudioProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    endParameterChangeGesture (parameterIndex);
}

//==============================================================================
int AdapterAudioProcessor::getNumPrograms()
{
    return engineInstance != nullptr ? engineInstance->getNumPrograms() : 1;
}

int AdapterAudioProcessor::getCurrentProgram()
{
    return engineInstance != nullptr ? engineInstance->getCurrentProgram() : 0;
}

void AdapterAudioProcessor::setCurrentProgram (int index)
{
    if (engineInstance != nullptr)
        engineInstance->setCurrentProgram (index);
}

const juce::String AdapterAudioProcessor::getProgramName (int)
{
    // The engine instance names its current program, whichever index is asked for.
    return engineInstance != nullptr ? engineInstance->getProgramName (engineInstance->getCurrentProgram())
                                     : juce::String();
}

void AdapterAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (engineInstance != nullptr)
        engineInstance->changeProgramName (index, newName);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
