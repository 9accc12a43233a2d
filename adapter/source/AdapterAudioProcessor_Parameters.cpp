/*
 * Forwards JUCE's index-based parameter and program calls to the engine instance's parameter
 * objects. Neutral results come back when there is no engine or an index finds no parameter. Names
 * and ids are read from the lists built at load. Whether a parameter is a two-state switch is
 * found by probing: countParameterTextChanges sets eight values, counts changes in the text, and
 * restores the value. Value changes and gestures the engine reports are passed on to the host as
 * this processor's own.
 */
#include "adapter/AdapterAudioProcessor.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    // The probe values are 0, 0.125, … 0.875. Exactly two distinct texts mark a switch with 2
    // steps; any other count means a continuous parameter with 2048 steps.
    constexpr int probeSteps = 8;
    constexpr float probeStep = 0.125f;
    constexpr int switchChanges = 2;
    constexpr int switchSteps = 2;
    constexpr int continuousSteps = 2048;
    constexpr int engineNameLength = 1024;
}

//==============================================================================
// The engine instance's parameters are reached through its parameter objects,
// as its own index-based operations do.
juce::AudioProcessorParameter* AdapterAudioProcessor::getEngineParameter (int index) const
{
    // An index out of range gives null, as JUCE's Array operator[] returns a default for it.
    return engineInstance != nullptr ? engineInstance->getParameters()[index] : nullptr;
}

juce::String AdapterAudioProcessor::getEngineParameterName (int index) const
{
    auto* parameter = getEngineParameter (index);
    return parameter != nullptr ? parameter->getName (engineNameLength) : juce::String();
}

int AdapterAudioProcessor::getNumParameters()
{
    // The count fixed at load time, which is capped under AAX.
    return engineInstance != nullptr ? numEngineParams : 0;
}

const juce::String AdapterAudioProcessor::getParameterName (int index)
{
    return juce::isPositiveAndBelow (index, parameterNames.size()) ? parameterNames[index] : juce::String();
}

juce::String AdapterAudioProcessor::getParameterName (int index, int maximumStringLength)
{
    // A zero or negative limit gives empty text; a limit of 4, for example, turns "0001 Cutoff"
    // into "0001".
    if (maximumStringLength <= 0)
        return {};

    return getParameterName (index).substring (0, maximumStringLength);
}

juce::String AdapterAudioProcessor::getParameterID (int index)
{
    return juce::isPositiveAndBelow (index, parameterIDs.size()) ? parameterIDs[index] : juce::String();
}

float AdapterAudioProcessor::getParameter (int index)
{
    if (engineInstance == nullptr)
        return 0.0f;

    auto* parameter = getEngineParameter (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void AdapterAudioProcessor::setParameter (int index, float newValue)
{
    // Under AAX with the suppressing host detected, host writes are dropped entirely.
    if (engineInstance == nullptr || (isAAX && suppressSetParameter))
        return;

    if (auto* parameter = getEngineParameter (index))
        parameter->setValue (newValue);
}

const juce::String AdapterAudioProcessor::getParameterText (int index)
{
    auto* parameter = getEngineParameter (index);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
}

juce::String AdapterAudioProcessor::getParameterText (int index, int maximumStringLength)
{
    // A negative limit is treated as 0, which gives empty text.
    return getParameterText (index).substring (0, juce::jmax (0, maximumStringLength));
}

float AdapterAudioProcessor::getParameterDefaultValue (int index)
{
    // Without an engine the default is 0.5, while a missing parameter object gives 0.
    if (engineInstance == nullptr)
        return 0.5f;

    auto* parameter = getEngineParameter (index);
    return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
}

juce::String AdapterAudioProcessor::getParameterLabel (int index) const
{
    // The engine's parameter name stands in for its label.
    return getEngineParameterName (index);
}

int AdapterAudioProcessor::getParameterNumSteps (int index)
{
    // Probes the engine on every call, moving its value and then setting it back.
    return countParameterTextChanges (index) == switchChanges ? switchSteps : continuousSteps;
}

bool AdapterAudioProcessor::isParameterDiscrete (int index) const
{
    // Hidden parameters are never discrete. The const_cast is needed because probing sets values
    // on the engine.
    return isParameterVisible (index)
        && const_cast<AdapterAudioProcessor*> (this)->countParameterTextChanges (index) == switchChanges;
}

bool AdapterAudioProcessor::isParameterAutomatable (int index) const
{
    if (! isParameterVisible (index))
        return false;

    auto* parameter = getEngineParameter (index);
    // A visible index with no parameter object still counts as automatable.
    return parameter == nullptr || parameter->isAutomatable();
}

bool AdapterAudioProcessor::isParameterOrientationInverted (int) const   { return false; }
bool AdapterAudioProcessor::isMetaParameter (int) const                  { return false; }

int AdapterAudioProcessor::countParameterTextChanges (int index)
{
    if (engineInstance == nullptr)
        return 0;

    auto* parameter = getEngineParameter (index);

    if (parameter == nullptr)
        return 0;

    // The value is saved first and restored after probing, so the parameter is left as it was
    // found.
    const auto saved = parameter->getValue();
    juce::String previous;
    int count = 0;

    for (int step = 0; step < probeSteps; ++step)
    {
        parameter->setValue ((float) step * probeStep);
        const auto text = parameter->getCurrentValueAsText();

        // previous starts empty, so the first non-empty text counts as a change. For example, Off,
        // Off, Off, Off, On, On, On, On counts 2.
        if (text != previous)
        {
            previous = text;
            ++count;
        }
    }

    parameter->setValue (saved);
    return count;
}

//==============================================================================
void AdapterAudioProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    // An engine change is reported to the host under the same index and value.
    setParameterNotifyingHost (parameterIndex, newValue);
}

void AdapterAudioProcessor::audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails& details)
{
    updateHostDisplay (details);
}

// JUCE's gesture calls ignore an index out of range too, but assert on it first.
void AdapterAudioProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::isPositiveAndBelow (parameterIndex, getNumParameters()))
        beginParameterChangeGesture (parameterIndex);
}

void AdapterAudioProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (juce::isPositiveAndBelow (parameterIndex, getNumParameters()))
        endParameterChangeGesture (parameterIndex);
}

//==============================================================================
int AdapterAudioProcessor::getNumPrograms()
{
    // Without an engine one program is reported, so the host always sees at least one.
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
