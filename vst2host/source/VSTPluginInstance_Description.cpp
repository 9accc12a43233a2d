// Description and capability queries of an engine instance. Interim bodies:
// the library name, the version text and the effect record; the full
// description replaces this file.

#include <vst2host/VSTPluginInstance.h>

using namespace vst2;

namespace
{
    struct EffectRecordClient : juce::ExtensionsVisitor::VSTClient
    {
        explicit EffectRecordClient (vst2::AEffect* e) : effect (e) {}
        ::AEffect* getAEffectPtr() const noexcept override   { return reinterpret_cast<::AEffect*> (effect); }
        vst2::AEffect* effect;
    };
}

const juce::String VSTPluginInstance::getName() const
{
    return pluginName;
}

int32_t VSTPluginInstance::getEffectUid() const
{
    return effect != nullptr ? effect->uniqueID : 0;
}

juce::String VSTPluginInstance::getVersionText() const
{
    auto v = (uint32_t) const_cast<VSTPluginInstance*> (this)->dispatchOpcode (effGetVendorVersion, 0, 0, nullptr, 0.0f);

    if (v == 0 || v == 0xffffffffu)
        v = effect != nullptr ? (uint32_t) effect->version : 0u;

    if (v == 0)
        return {};

    uint32_t a, b, c, d;

    if (v < 10)               { a = v; b = c = d = 0; }
    else if (v < 10000)       { a = v / 1000;  b = (v % 1000) / 100;  c = (v % 100) / 10;  d = v % 10; }
    else if (v < 65536)       { a = v / 10000; b = (v % 10000) / 1000; c = (v % 1000) / 100; d = (v % 100) / 10; }
    else if (v <= 0x64ffffu)  { a = (v >> 16) & 0xff; b = (v >> 8) & 0xff; c = v & 0xff; d = 0; }
    else                      { a = v / 10000000; b = (v % 10000000) / 100000; c = (v % 100000) / 1000; d = v % 1000; }

    return juce::String (a) + "." + juce::String (b) + "." + juce::String (c) + "." + juce::String (d);
}

void VSTPluginInstance::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = pluginName;
    description.descriptiveName = pluginName;
    description.fileOrIdentifier = module != nullptr ? module->file.getFullPathName() : juce::String();
    description.uniqueId = description.deprecatedUid = getEffectUid();
    description.pluginFormatName = "VST";
    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();
}

double VSTPluginInstance::getTailLengthSeconds() const                    { return 0.0; }
bool VSTPluginInstance::acceptsMidi() const                               { return wantsMidi; }
bool VSTPluginInstance::producesMidi() const                              { return false; }
bool VSTPluginInstance::supportsMPE() const                               { return false; }

bool VSTPluginInstance::supportsDoublePrecisionProcessing() const
{
    return false;
}

juce::AudioProcessorParameter* VSTPluginInstance::getBypassParameter() const
{
    return effectSupportsBypass ? bypassParameter.get() : nullptr;
}

bool VSTPluginInstance::hasEditor() const
{
    return effect != nullptr && (effect->flags & effFlagsHasEditor) != 0;
}

const juce::String VSTPluginInstance::getInputChannelName (int) const     { return {}; }
const juce::String VSTPluginInstance::getOutputChannelName (int) const    { return {}; }
bool VSTPluginInstance::isInputChannelStereoPair (int) const              { return false; }
bool VSTPluginInstance::isOutputChannelStereoPair (int) const             { return false; }

void VSTPluginInstance::getExtensions (juce::ExtensionsVisitor& visitor) const
{
    visitor.visitVSTClient (EffectRecordClient (effect));
}

void* VSTPluginInstance::getPlatformSpecificData()
{
    return effect;
}
