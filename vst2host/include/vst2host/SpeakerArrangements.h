#pragma once

#include <vst2host/VstInterface.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>

/** Conversions between VST2 speaker arrangements and JUCE channel sets. */
namespace SpeakerArrangementMapping
{
    /** Frees a host-built arrangement, which is one malloc'd block. */
    struct SpeakerArrangementDeleter
    {
        void operator() (vst2::VstSpeakerArrangement* arrangement) const noexcept   { std::free (arrangement); }
    };

    /** A host-built arrangement with room for max(8, numChannels) speaker records. */
    using OwnedSpeakerArrangement = std::unique_ptr<vst2::VstSpeakerArrangement, SpeakerArrangementDeleter>;

    /** The channel set of an arrangement type; a type that no table knows gives
        fallbackNumChannels discrete channels.
    */
    juce::AudioChannelSet arrangementTypeToChannelSet (int32_t type, int fallbackNumChannels);

    /** The arrangement type of a channel set: -1 for the empty set, -2 for a set no table holds. */
    int32_t channelSetToArrangementType (const juce::AudioChannelSet& set);

    /** Builds the record sent with effSetSpeakerArrangement; null only when out of memory.
        Speaker records past the set's channel count are zero.
    */
    OwnedSpeakerArrangement makeSpeakerArrangement (const juce::AudioChannelSet& set);

    /** The VST2 speaker type of a JUCE channel type, 0 for types without one. */
    int32_t channelTypeToSpeakerType (juce::AudioChannelSet::ChannelType type);
}

/** Names juce::AudioProcessor's protected bus description types for code outside a processor. */
struct ProcessorBusTypes : juce::AudioProcessor
{
    using juce::AudioProcessor::BusProperties;
    using juce::AudioProcessor::BusesProperties;
};

/** A pin's label: its bytes up to the first zero within the 64-byte field,
    each byte one character (0x80-0xFF become U+0080-U+00FF).
*/
juce::String readPinLabel (const vst2::VstPinProperties& pin);

/** Works out the buses of a freshly opened effect from its pins and speaker
    arrangements. Calls the effect's dispatcher directly (no instance or lock
    exists yet); a call that throws counts as answering 0.
*/
ProcessorBusTypes::BusesProperties queryEffectBusLayout (vst2::AEffect& effect);

/** Whether an instance of the effect, whose buses are now laid out as current,
    accepts the requested layout: with at most one bus each way, any layout whose
    main buses fit the effect's pin counts; with more buses, only the current one.
*/
bool isEffectBusesLayoutSupported (const vst2::AEffect& effect,
                                   const juce::AudioProcessor::BusesLayout& current,
                                   const juce::AudioProcessor::BusesLayout& requested);
