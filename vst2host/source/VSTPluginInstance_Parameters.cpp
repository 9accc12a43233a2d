// The parameters of an engine instance: one VSTParameter per effect parameter,
// described by the effect's parameter description where it has one, and the
// separate bypass parameter.

#include <vst2host/EffectText.h>
#include <vst2host/VSTPluginInstance.h>

#include <algorithm>

using namespace vst2;

namespace
{
    // Size of the zero-filled buffer that readEffectText passes for parameter names, labels and
    // display texts.
    constexpr int effectTextBufferSize = 256;
    // Sentinel step count meaning continuous. A parameter keeps it unless its description is a
    // switch or gives two or more states, and the parameter is discrete exactly when its count
    // differs from this value.
    constexpr int32_t continuousSteps = 0x7fffffff;

    // The description of parameter id: a top-level parameter with that id, or
    // the first match inside a top-level group, in document order.
    const VSTXMLInfo::Param* findDescribedParameter (const VSTXMLInfo& info, int32_t id)
    {
        // Top-level parameters are compared directly, and groups are searched through
        // findParamById. The earliest match in document order wins, so a group listed before a
        // top-level parameter with the same id is the one that answers.
        for (auto* node : info.paramTree)
        {
            if (auto* param = dynamic_cast<const VSTXMLInfo::Param*> (node))
            {
                if (param->id == id)
                    return param;
            }
            else if (auto* group = dynamic_cast<const VSTXMLInfo::Group*> (node))
            {
                if (auto* found = info.findParamById (id, group))
                    return found;
            }
        }

        return nullptr;
    }

    const VSTXMLInfo::ValueType* findValueType (const VSTXMLInfo& info, const juce::String& name)
    {
        // Returns the first value type whose name matches exactly, with case counting, or null.
        for (auto* type : info.valueTypes)
            if (type->name == name)
                return type;

        return nullptr;
    }

    juce::StringArray shortestFirst (const juce::StringArray& names)
    {
        auto sorted = names;

        // The sort is stable, so names of equal length keep the description's order; for example,
        // {"Cutoff","Cut","Cf"} becomes {"Cf","Cut","Cutoff"}.
        if (sorted.size() >= 2)
            std::stable_sort (sorted.begin(), sorted.end(),
                              [] (const juce::String& a, const juce::String& b) { return a.length() < b.length(); });

        return sorted;
    }

    // The name of the first entry whose range holds the value.
    const juce::String* entryNameFor (const VSTXMLInfo::ValueType& type, float value)
    {
        // Entries are checked in order, so when ranges overlap the earliest entry's name is used;
        // null means no range holds the value.
        for (auto* entry : type.entries)
            if (entry->range.contains (value))
                return &entry->name;

        return nullptr;
    }

    // True when the text, read as a decimal integer (leading white space, an
    // optional sign, digits up to the first other character), is non-zero.
    bool readsAsNonZeroInteger (const juce::String& text)
    {
        // Examples: "  -0" gives false, "+12" gives true and "007" gives true. "0x5" gives false
        // because reading stops at the x, and "abc" gives false because there are no digits.
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        if (*p == '-' || *p == '+')
            ++p;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            if (*p != '0')
                return true;

        return false;
    }
}

//==============================================================================
void VSTPluginInstance::refreshParameterList()
{
    // Every parameter goes into one local group, and the whole tree is handed over in a single
    // call at the end.
    juce::AudioProcessorParameterGroup group;
    auto* e = effect;
    // With no effect the count is 0, and an empty tree is installed.
    const auto count = e != nullptr ? e->numParams : 0;

    for (int32_t i = 0; i < count; ++i)
    {
        // The automation ability is asked of the effect separately for each index.
        const auto automatable = dispatchOpcode (effCanBeAutomated, i, 0, nullptr, 0.0f) != 0;

        juce::String name, label;
        juce::StringArray shortNames, valueStrings;
        float defaultValue = 0.0f;
        // These are the defaults when no description exists. The empty name makes getName ask the
        // effect, the step count means continuous, and the parameter is not a switch.
        int32_t numSteps = continuousSteps;
        bool isSwitch = false;
        const VSTXMLInfo::ValueType* valueType = nullptr;

        if (xmlInfo != nullptr)
        {
            if (auto* described = findDescribedParameter (*xmlInfo, i))
            {
                name = described->name;
                shortNames = shortestFirst (described->shortNames);
                defaultValue = described->defaultValue;
                label = described->label;

                // A switch gets two steps and the description's shared switch value type for its
                // texts.
                if (described->type == "switch")
                {
                    isSwitch = true;
                    numSteps = 2;
                    valueType = &xmlInfo->switchValueType;
                }
                else
                {
                    valueType = findValueType (*xmlInfo, described->type);
                }

                // A state count of two or more overrides the step count, even for a switch. The
                // value strings are then the value type's entries with non-blank names, in order.
                if (described->numberOfStates >= 2)
                {
                    numSteps = described->numberOfStates;

                    if (valueType != nullptr)
                        for (auto* entry : valueType->entries)
                            if (entry->name.trim().isNotEmpty())
                                valueStrings.add (entry->name);
                }
            }
        }

        // The discrete argument is true exactly when numSteps has left the continuous sentinel.
        group.addChild (std::make_unique<VSTParameter> (*this, name, shortNames, defaultValue, label, automatable,
                                                        numSteps != continuousSteps, numSteps, isSwitch,
                                                        valueStrings, valueType));
    }

    setHostedParameterTree (std::move (group));
}

// Returns an empty string when no effect is loaded. Otherwise the opcode's return value is
// ignored, and the buffer's text is read and trimmed.
juce::String VSTPluginInstance::readEffectText (int32_t opcode, int32_t index)
{
    if (effect == nullptr)
        return {};

    char buffer[effectTextBufferSize] = {};
    dispatchOpcode (opcode, index, 0, buffer, 0.0f);
    return textFromEffectBuffer (buffer, sizeof (buffer)).trim();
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
    // Reads straight from the effect under effectLock rather than from a cached value.
    const juce::ScopedLock lock (pluginInstance.effectLock);
    auto* e = pluginInstance.effect;

    // Gives 0 when there is no effect, no getter, or when the getter throws.
    if (e == nullptr || e->getParameter == nullptr)
        return 0.0f;

    try
    {
        return e->getParameter (e, getParameterIndex());
    }
    catch (...)
    {
        return 0.0f;
    }
}

// Writes under effectLock, and only when the effect's current value differs from the new one. A
// throw from either call is swallowed, and the value is then left to the effect.
void VSTPluginInstance::VSTParameter::setValue (float newValue)
{
    const juce::ScopedLock lock (pluginInstance.effectLock);
    auto* e = pluginInstance.effect;

    if (e == nullptr || e->getParameter == nullptr || e->setParameter == nullptr)
        return;

    try
    {
        // A NaN on either side compares unequal, so it is always written.
        if (e->getParameter (e, getParameterIndex()) != newValue)
            e->setParameter (e, getParameterIndex(), newValue);
    }
    catch (...)
    {
    }
}

float VSTPluginInstance::VSTParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String VSTPluginInstance::VSTParameter::getName (int maximumStringLength) const
{
    // Without a described name the effect's own name is read, and the length limit is not applied.
    if (name.isEmpty())
        return pluginInstance.readEffectText (effGetParamName, getParameterIndex());

    // When the full name fits, or there are no short names, the full name is returned even if it
    // is too long.
    if (name.length() <= maximumStringLength || shortNames.isEmpty())
        return name;

    // Otherwise the first short name within the limit is returned, in the shortest-first order
    // that refreshParameterList gave them; if none fits, the last one in that order is returned.
    for (auto& shortName : shortNames)
        if (shortName.length() <= maximumStringLength)
            return shortName;

    return shortNames[shortNames.size() - 1];
}

juce::String VSTPluginInstance::VSTParameter::getLabel() const
{
    // The description's label is preferred, and the effect's label is asked for only when it is
    // empty.
    return label.isNotEmpty() ? label : pluginInstance.readEffectText (effGetParamLabel, getParameterIndex());
}

int VSTPluginInstance::VSTParameter::getNumSteps() const                       { return numSteps; }
bool VSTPluginInstance::VSTParameter::isDiscrete() const                       { return discrete; }
bool VSTPluginInstance::VSTParameter::isBoolean() const                        { return isSwitch; }
bool VSTPluginInstance::VSTParameter::isAutomatable() const                    { return automatable; }
juce::StringArray VSTPluginInstance::VSTParameter::getAllValueStrings() const  { return valueStrings; }
// The id is the parameter index as decimal text; for example, index 3 gives "3".
juce::String VSTPluginInstance::VSTParameter::getParameterID() const           { return juce::String (getParameterIndex()); }

juce::String VSTPluginInstance::VSTParameter::getText (float value, int maximumStringLength) const
{
    // The name of a value-type entry whose range holds the value takes precedence over the base
    // formatting.
    if (valueType != nullptr)
        if (auto* entryName = entryNameFor (*valueType, value))
            return *entryName;

    return Parameter::getText (value, maximumStringLength);
}

float VSTPluginInstance::VSTParameter::getValueForText (const juce::String& text) const
{
    // Text is matched exactly against the entry names. A match gives the midpoint of that entry's
    // range; for example, a range from 0.25 to 0.5 gives 0.375.
    if (valueType != nullptr)
        for (auto* entry : valueType->entries)
            if (entry->name == text)
                return (entry->range.low + entry->range.high) / 2.0f;

    return Parameter::getValueForText (text);
}

juce::String VSTPluginInstance::VSTParameter::getCurrentValueAsText() const
{
    // Without a value type or value strings, the effect's own display text for its current value
    // is used.
    if (valueType == nullptr && valueStrings.isEmpty())
        return pluginInstance.readEffectText (effGetParamDisplay, getParameterIndex());

    const auto value = getValue();

    if (valueType != nullptr)
        if (auto* entryName = entryNameFor (*valueType, value))
            return *entryName;

    // Base formatting, with 1024 as the length limit.
    return Parameter::getText (value, 1024);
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

float VSTPluginInstance::VST2BypassParameter::getValue() const
{
    // The value is held here and is not read back from the effect.
    return currentValue ? 1.0f : 0.0f;
}

void VSTPluginInstance::VST2BypassParameter::setValue (float newValue)
{
    // NaN != 0, so a NaN switches bypass on.
    currentValue = newValue != 0.0f;

    if (pluginInstance.effectSupportsBypass)
        pluginInstance.dispatchOpcode (effSetBypass, 0, currentValue ? 1 : 0, nullptr, 0.0f);
}

float VSTPluginInstance::VST2BypassParameter::getDefaultValue() const                 { return 0.0f; }
juce::String VSTPluginInstance::VST2BypassParameter::getName (int) const              { return "Bypass"; }
juce::String VSTPluginInstance::VST2BypassParameter::getLabel() const                 { return {}; }
int VSTPluginInstance::VST2BypassParameter::getNumSteps() const                       { return 2; }
bool VSTPluginInstance::VST2BypassParameter::isDiscrete() const                       { return true; }
bool VSTPluginInstance::VST2BypassParameter::isBoolean() const                        { return true; }
bool VSTPluginInstance::VST2BypassParameter::isAutomatable() const                    { return true; }
juce::StringArray VSTPluginInstance::VST2BypassParameter::getAllValueStrings() const  { return valueStrings; }
// The bypass parameter has an empty id.
juce::String VSTPluginInstance::VST2BypassParameter::getParameterID() const           { return {}; }

juce::String VSTPluginInstance::VST2BypassParameter::getText (float value, int) const
{
    // Any non-zero value, including NaN, reads "On".
    return value != 0.0f ? TRANS ("On") : TRANS ("Off");
}

float VSTPluginInstance::VST2BypassParameter::getValueForText (const juce::String& text) const
{
    // The lower-cased text is checked against the on words, then the off words, then read as an
    // integer. For example, "YES" gives 1, "Off" gives 0, "2" gives 1 and "maybe" gives 0.
    const auto lowerCase = text.toLowerCase();

    for (auto& word : onStrings)
        if (lowerCase == word)
            return 1.0f;

    for (auto& word : offStrings)
        if (lowerCase == word)
            return 0.0f;

    return readsAsNonZeroInteger (text) ? 1.0f : 0.0f;
}
