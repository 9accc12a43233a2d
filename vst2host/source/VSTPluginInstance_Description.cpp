// What an engine instance says about its effect: name, id, version text, the
// plug-in description, tail, MIDI and precision abilities and its channels.

#include <vst2host/EffectText.h>
#include <vst2host/VSTPluginInstance.h>

#include <platform/FileAttributes.h>

#include <limits>

namespace platform = glimmerlath::platform;
using namespace vst2;

namespace
{
    // Size of the buffer that readEffectString hands to string opcodes; the buffer is zero-filled,
    // so an effect that writes nothing yields empty text.
    constexpr int effectStringBufferSize = 512;

    // Wraps the effect pointer for an extensions visitor; getAEffectPtr hands back that same
    // pointer, reinterpreted as the SDK's AEffect type, and null when no effect is loaded.
    struct EffectRecordClient : juce::ExtensionsVisitor::VSTClient
    {
        explicit EffectRecordClient (vst2::AEffect* e) : effect (e) {}
        ::AEffect* getAEffectPtr() const noexcept override   { return reinterpret_cast<::AEffect*> (effect); }
        vst2::AEffect* effect;
    };

    // Texts of effGetPlugCategory, by code.
    const char* const categoryNames[] = { "Unknown", "Effect", "Synth", "Analysis", "Mastering", "Spacial",
                                          "Reverb", "Surround", "Restoration", "Offline Process", "Shell",
                                          "Tone generation" };

    // Maps a category code to its text by array index. For example, code 2 gives "Synth", while a
    // negative code or one at or past the twelve names gives an empty string, which leaves the
    // description's category empty.
    juce::String categoryText (int32_t code)
    {
        if (code >= 0 && code < (int32_t) std::size (categoryNames))
            return categoryNames[code];

        return {};
    }

    // The pin label: at most 64 bytes, one character per byte.
    juce::String pinLabelText (const VstPinProperties& pin)
    {
        juce::String text;

        // Copies bytes up to the first zero byte or the end of the label array. Each byte is
        // widened through uint8_t, so a byte above 127 becomes the code point with the same number
        // rather than a negative value.
        for (auto c : pin.label)
        {
            if (c == 0)
                break;

            text += juce::String::charToString ((juce::juce_wchar) (uint8_t) c);
        }

        return text;
    }
}

//==============================================================================
// A string opcode's answer and its 512-byte text (a byte-order mark selects UTF-16).
static std::pair<IntPtr, juce::String> readEffectString (VSTPluginInstance& instance, int32_t opcode)
{
    // Zero-filled so that the text stays terminated even when the effect writes nothing.
    char buffer[effectStringBufferSize] = {};
    // The opcode's return value is kept apart from the text, because getName treats a zero return
    // as no answer even when bytes were written.
    const auto result = instance.dispatchOpcode (opcode, 0, 0, buffer, 0.0f);
    return { result, textFromEffectBuffer (buffer, sizeof (buffer)) };
}

// Uses the product string only when the effect answers non-zero with non-empty text; otherwise it
// returns the stored pluginName. The const_cast is needed because dispatching is non-const.
const juce::String VSTPluginInstance::getName() const
{
    if (effect != nullptr)
    {
        const auto [result, text] = readEffectString (*const_cast<VSTPluginInstance*> (this), effGetProductString);

        if (result != 0 && text.isNotEmpty())
            return text;
    }

    return pluginName;
}

// Returns the effect's uniqueID when it is non-zero. Otherwise it hashes the module's path, so the
// id stays stable for as long as the library does not move. Without a module the path is empty and
// the hash is 0.
int32_t VSTPluginInstance::getEffectUid() const
{
    if (auto* e = effect)
        if (e->uniqueID != 0)
            return e->uniqueID;

    // A 31-hash over the code points of the library's full path.
    const auto path = module != nullptr ? module->file.getFullPathName() : juce::String();
    uint32_t hash = 0;

    // The hash multiplies by 31 and adds each code point, wrapping modulo 2^32; the path "ab"
    // gives 97*31+98 = 3105.
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
        hash = hash * 31u + (uint32_t) p.getAndAdvance();

    // The unsigned hash is reinterpreted as int32, so hashes at or above 2^31 come out negative.
    return (int32_t) hash;
}

juce::String VSTPluginInstance::getVersionText() const
{
    // The vendor version is asked for first. Both 0 and all bits set count as no answer, and then
    // the effect record's version field is used instead.
    auto v = (uint32_t) (uint64_t) const_cast<VSTPluginInstance*> (this)->dispatchOpcode (effGetVendorVersion, 0, 0, nullptr, 0.0f);

    if (v == 0 || v == 0xffffffffu)
    {
        auto* e = effect;
        v = e != nullptr ? (uint32_t) e->version : 0u;
    }

    if (v == 0)
        return {};

    uint32_t a, b, c, d;

    if (v < 10)               { a = v;            b = 0;                      c = 0;                    d = 0; }
    else if (v < 10000)       { a = v / 1000;     b = (v % 1000) / 100;       c = (v % 100) / 10;       d = v % 10; }
    else if (v < 65536)       { a = v / 10000;    b = (v % 10000) / 1000;     c = (v % 1000) / 100;     d = (v % 100) / 10; }
    else if (v <= 0x64ffffu)  { a = (v >> 16) & 0xff; b = (v >> 8) & 0xff;    c = v & 0xff;             d = 0; }
    else                      { a = v / 10000000; b = (v % 10000000) / 100000; c = (v % 100000) / 1000; d = v % 1000; }

    return juce::String (a) + "." + juce::String (b) + "." + juce::String (c) + "." + juce::String (d);
}

// Fills the description from pluginName, the effect's strings and flags, and the library file's
// attributes; the descriptive name falls back to the plain name when the effect gives none.
void VSTPluginInstance::fillInPluginDescription (juce::PluginDescription& description) const
{
    auto& self = *const_cast<VSTPluginInstance*> (this);
    const auto file = module != nullptr ? module->file : juce::File();

    description.name = pluginName;

    description.descriptiveName = readEffectString (self, effGetEffectName).second.trim();

    if (description.descriptiveName.isEmpty())
        description.descriptiveName = description.name;

    description.fileOrIdentifier = file.getFullPathName();
    // Both id fields get the same value from getEffectUid, including the path hash when the effect
    // has no uniqueID.
    description.uniqueId = description.deprecatedUid = getEffectUid();

    const auto attributes = platform::getFileAttributes (file);
    // A missing file, or a missing module, gives a modification time of 0 ms, that is, the epoch.
    description.lastFileModTime = juce::Time (attributes.exists ? attributes.modificationTimeMs : 0);
    description.lastInfoUpdateTime = juce::Time::getCurrentTime();

    description.pluginFormatName = "VST";
    // The dispatch result is truncated to int32 before the lookup, so any code outside the table
    // gives an empty category.
    description.category = categoryText ((int32_t) self.dispatchOpcode (effGetPlugCategory, 0, 0, nullptr, 0.0f));
    description.manufacturerName = readEffectString (self, effGetVendorString).second.trim();
    description.version = getVersionText();
    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();

    auto* e = effect;
    // Instrument status comes only from the synth flag and is false when no effect is loaded.
    description.isInstrument = e != nullptr && (e->flags & effFlagsIsSynth) != 0;
}

//==============================================================================
double VSTPluginInstance::getTailLengthSeconds() const
{
    auto* e = effect;

    // An effect flagged as silent once its input stops reports no tail, and the tail size is never
    // asked for.
    if (e == nullptr || (e->flags & effFlagsNoSoundInStop) != 0)
        return 0.0;

    const auto samples = (int64_t) const_cast<VSTPluginInstance*> (this)->dispatchOpcode (effGetTailSize, 0, 0, nullptr, 0.0f);

    // A size of 0x7fffffff samples or more is read as an endless tail.
    if (samples >= 0x7fffffff)
        return std::numeric_limits<double>::infinity();

    const auto rate = getSampleRate();

    if (samples < 0 || rate <= 0.0)
        return 0.0;

    // For example, 44100 samples at 48000 Hz gives 0.91875 s. A negative size or an unknown rate
    // gives 0.
    return (double) samples / rate;
}

bool VSTPluginInstance::acceptsMidi() const
{
    // The flag is only ever turned on: prepareToPlay sets it when the effect answers yes to
    // receiving MIDI or is flagged as a synth.
    return wantsMidi;
}

bool VSTPluginInstance::producesMidi() const
{
    // Asks the effect through effCanDo with the send-MIDI text; canDoAnswerIsYes judges the raw
    // answer.
    return canDoAnswerIsYes (const_cast<VSTPluginInstance*> (this)->dispatchOpcode (effCanDo, 0, 0, const_cast<char*> (effectCanDo::sendVstMidiEvent), 0.0f));
}

bool VSTPluginInstance::supportsMPE() const
{
    return canDoAnswerIsYes (const_cast<VSTPluginInstance*> (this)->dispatchOpcode (effCanDo, 0, 0, const_cast<char*> (effectCanDo::mpe), 0.0f));
}

bool VSTPluginInstance::supportsDoublePrecisionProcessing() const
{
    // Both flags are required, so an effect with only 32-bit replacing reports false.
    // prepareToPlay makes the same test before it sets the processing precision.
    constexpr auto bothFlags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
    auto* e = effect;
    return e != nullptr && (e->flags & bothFlags) == bothFlags;
}

juce::AudioProcessorParameter* VSTPluginInstance::getBypassParameter() const
{
    // The bypass parameter is exposed only when the effect handles effSetBypass. Otherwise null is
    // returned, and bypassed blocks take the silencing path in processThroughEffect.
    return effectSupportsBypass ? bypassParameter.get() : nullptr;
}

bool VSTPluginInstance::hasEditor() const
{
    auto* e = effect;
    return e != nullptr && (e->flags & effFlagsHasEditor) != 0;
}

//==============================================================================
// Asks for a pin's properties when the index is a channel of the processor; false otherwise.
static bool readPinProperties (const VSTPluginInstance& instance, bool isInput, int index, VstPinProperties& pin)
{
    const auto numChannels = isInput ? instance.getTotalNumInputChannels() : instance.getTotalNumOutputChannels();

    // The unsigned cast also rejects negative indexes: -1 becomes 0xffffffff, which is never below
    // a channel count.
    if ((uint32_t) index >= (uint32_t) numChannels)
        return false;

    // Zeroed so that a label the effect leaves unwritten reads as empty.
    pin = {};
    return const_cast<VSTPluginInstance&> (instance).dispatchOpcode (isInput ? effGetInputProperties : effGetOutputProperties,
                                                                     index, 0, &pin, 0.0f) != 0;
}

static juce::String channelName (const VSTPluginInstance& instance, bool isInput, int index)
{
    VstPinProperties pin;
    // Gives an empty name for an out-of-range index or for a pin the effect does not answer for.
    return readPinProperties (instance, isInput, index, pin) ? pinLabelText (pin) : juce::String();
}

static bool isStereoPair (const VSTPluginInstance& instance, bool isInput, int index)
{
    const auto numChannels = isInput ? instance.getTotalNumInputChannels() : instance.getTotalNumOutputChannels();

    // An out-of-range index gives false, but an in-range pin without an answer gives true.
    if ((uint32_t) index >= (uint32_t) numChannels)
        return false;

    // A pin the effect does not describe counts as paired.
    VstPinProperties pin;
    // For example, if an effect ignores effGetInputProperties for channel 0 of 2, that input
    // counts as part of a stereo pair.
    return ! readPinProperties (instance, isInput, index, pin) || (pin.flags & kVstPinIsStereo) != 0;
}

const juce::String VSTPluginInstance::getInputChannelName (int index) const    { return channelName (*this, true, index); }
const juce::String VSTPluginInstance::getOutputChannelName (int index) const   { return channelName (*this, false, index); }
bool VSTPluginInstance::isInputChannelStereoPair (int index) const             { return isStereoPair (*this, true, index); }
bool VSTPluginInstance::isOutputChannelStereoPair (int index) const            { return isStereoPair (*this, false, index); }

//==============================================================================
void VSTPluginInstance::getExtensions (juce::ExtensionsVisitor& visitor) const
{
    // The visitor sees a client built around the current effect pointer, which may be null.
    visitor.visitVSTClient (EffectRecordClient (effect));
}

void* VSTPluginInstance::getPlatformSpecificData()
{
    // The raw effect record, or null when none is loaded.
    return effect;
}
