// Parameters of an engine instance. Interim bodies: one parameter per effect
// parameter, values read and written in the effect, texts from the effect;
// the full parameter handling replaces this file.

#include <vst2host/VSTPluginInstance.h>

using namespace vst2;

void VSTPluginInstance::refreshParameterList()
{
    juce::AudioProcessorParameterGroup group;
    const auto count = effect != nullptr ? effect->numParams : 0;

    for (int32_t i = 0; i < count; ++i)
    {
        const auto automatable = dispatchOpcode (effCanBeAutomated, i, 0, nullptr, 0.0f) != 0;

        group.addChild (std::make_unique<VSTParameter> (*this, juce::String(), juce::StringArray(), 0.0f, juce::String(),
                                                        automatable, false, juce::AudioProcessor::getDefaultNumParameterSteps(),
                                                        false, juce::StringArray(), nullptr));
    }

    setHostedParameterTree (std::move (group));
}

juce::String VSTPluginInstance::readEffectText (int32_t opcode, int32_t index)
{
    if (effect == nullptr)
        return {};

    char buffer[256] = {};
    dispatchOpcode (opcode, index, 0, buffer, 0.0f);
    return juce::String::createStringFromData (buffer, (int) sizeof (buffer)).trim();
}

//==============================================================================
VSTPluginInstance::VSTParameter::VSTParameter (VSTPluginInstance& instance,
                                               const juce::String& n,
                                               const juce::StringArray& shorts,
                                               float defaultVal,
                                               const juce::String& unitLabel,
                                               bool canAutomate,
                                               bool isDiscreteParam,
                                               int32_t steps,
                                               bool switchType,
                                               const juce::StringArray& values,
                                               const VSTXMLInfo::ValueType* type)
    : pluginInstance (instance), name (n), shortNames (shorts), defaultValue (defaultVal), label (unitLabel),
      automatable (canAutomate), discrete (isDiscreteParam), numSteps (steps), isSwitch (switchType),
      valueStrings (values), valueType (type)
{
}

VSTPluginInstance::VSTParameter::~VSTParameter() = default;

float VSTPluginInstance::VSTParameter::getValue() const
{
    auto* e = pluginInstance.effect;

    if (e == nullptr)
        return 0.0f;

    const juce::ScopedLock lock (pluginInstance.effectLock);
    return e->getParameter (e, getParameterIndex());
}

void VSTPluginInstance::VSTParameter::setValue (float newValue)
{
    auto* e = pluginInstance.effect;

    if (e == nullptr)
        return;

    const juce::ScopedLock lock (pluginInstance.effectLock);

    if (e->getParameter (e, getParameterIndex()) != newValue)
        e->setParameter (e, getParameterIndex(), newValue);
}

float VSTPluginInstance::VSTParameter::getDefaultValue() const           { return defaultValue; }

juce::String VSTPluginInstance::VSTParameter::getName (int) const
{
    return name.isNotEmpty() ? name : pluginInstance.readEffectText (effGetParamName, getParameterIndex());
}

juce::String VSTPluginInstance::VSTParameter::getLabel() const
{
    return label.isNotEmpty() ? label : pluginInstance.readEffectText (effGetParamLabel, getParameterIndex());
}

int VSTPluginInstance::VSTParameter::getNumSteps() const                  { return numSteps; }
bool VSTPluginInstance::VSTParameter::isDiscrete() const                  { return discrete; }
bool VSTPluginInstance::VSTParameter::isBoolean() const                   { return isSwitch; }
bool VSTPluginInstance::VSTParameter::isAutomatable() const               { return automatable; }
juce::StringArray VSTPluginInstance::VSTParameter::getAllValueStrings() const  { return valueStrings; }
juce::String VSTPluginInstance::VSTParameter::getParameterID() const      { return juce::String (getParameterIndex()); }

juce::String VSTPluginInstance::VSTParameter::getText (float value, int maximumStringLength) const
{
    return Parameter::getText (value, maximumStringLength);
}

float VSTPluginInstance::VSTParameter::getValueForText (const juce::String& text) const
{
    return Parameter::getValueForText (text);
}

juce::String VSTPluginInstance::VSTParameter::getCurrentValueAsText() const
{
    return pluginInstance.readEffectText (effGetParamDisplay, getParameterIndex());
}

//==============================================================================
VSTPluginInstance::VST2BypassParameter::VST2BypassParameter (VSTPluginInstance& instance)
    : pluginInstance (instance),
      onStrings (juce::StringArray (TRANS ("on"), TRANS ("yes"), TRANS ("true"))),
      offStrings (juce::StringArray (TRANS ("off"), TRANS ("no"), TRANS ("false"))),
      valueStrings (juce::StringArray (TRANS ("Off"), TRANS ("On")))
{
}

VSTPluginInstance::VST2BypassParameter::~VST2BypassParameter() = default;

float VSTPluginInstance::VST2BypassParameter::getValue() const            { return currentValue ? 1.0f : 0.0f; }

void VSTPluginInstance::VST2BypassParameter::setValue (float newValue)
{
    currentValue = newValue != 0.0f;

    if (pluginInstance.effectSupportsBypass)
        pluginInstance.dispatchOpcode (effSetBypass, 0, currentValue ? 1 : 0, nullptr, 0.0f);
}

float VSTPluginInstance::VST2BypassParameter::getDefaultValue() const     { return 0.0f; }
juce::String VSTPluginInstance::VST2BypassParameter::getName (int) const  { return "Bypass"; }
juce::String VSTPluginInstance::VST2BypassParameter::getLabel() const     { return {}; }
int VSTPluginInstance::VST2BypassParameter::getNumSteps() const           { return 2; }
bool VSTPluginInstance::VST2BypassParameter::isDiscrete() const           { return true; }
bool VSTPluginInstance::VST2BypassParameter::isBoolean() const            { return true; }
bool VSTPluginInstance::VST2BypassParameter::isAutomatable() const        { return true; }
juce::StringArray VSTPluginInstance::VST2BypassParameter::getAllValueStrings() const  { return valueStrings; }
juce::String VSTPluginInstance::VST2BypassParameter::getParameterID() const  { return {}; }

juce::String VSTPluginInstance::VST2BypassParameter::getText (float value, int) const
{
    return value != 0.0f ? TRANS ("On") : TRANS ("Off");
}

float VSTPluginInstance::VST2BypassParameter::getValueForText (const juce::String& text) const
{
    const auto lower = text.toLowerCase();

    if (onStrings.contains (lower))
        return 1.0f;

    if (offStrings.contains (lower))
        return 0.0f;

    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}
