/*
 * Reports the adapter's name and AAX plug-in ids from fixed identity values, whatever engine is
 * loaded. The AAX id depends only on whether an AudioSuite id is asked for, never on the bus
 * layouts.
 */
#include "adapter/AdapterAudioProcessor.h"
#include "adapter/ModuleIdentity.h"

const juce::String AdapterAudioProcessor::getName() const
{
    return glimmerlath::identity::pluginName;
}

juce::StringArray AdapterAudioProcessor::getAlternateDisplayNames() const
{
    return { glimmerlath::identity::pluginName };
}

juce::int32 AdapterAudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet&,
                                                                   const juce::AudioChannelSet&,
                                                                   bool idForAudioSuite) const
{
    return idForAudioSuite ? glimmerlath::identity::aaxAudioSuiteId
                           : glimmerlath::identity::aaxNativeId;
}
