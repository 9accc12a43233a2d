/*
 * Turns raw MIDI messages into MidiMappingRecords holding type, channel, number, value, time and
 * device, and keeps a MidiLearner's mappings in a list guarded by mappingLock. While learning is
 * on, the next message from a device or from the shared globalMidi buffer becomes a mapping.
 * Otherwise, each incoming message is matched against the mappings, and every match passes its
 * value to setFromMidi, which is empty in this class. Device input also echoes matched messages
 * through midiEcho, whose default sends to outputs with the same device name.
 */
#include "adapter/MidiLearner.h"

namespace
{
    juce::String messageTypeFor (int status)
    {
        // Note off (0x80-0x8f) is typed NoteOn too, so a NoteOn mapping also reacts to note offs.
        // Aftertouch, channel pressure and system messages get an empty type, which no match
        // accepts.
        if (status >= 0x80 && status <= 0x9f)   return "NoteOn";
        if (status >= 0xb0 && status <= 0xbf)   return "Control";
        if (status >= 0xc0 && status <= 0xcf)   return "Program";
        if (status >= 0xe0 && status <= 0xef)   return "PitchWheel";
        return {};
    }

    float valueFor (int status, int d1, int d2)
    {
        // A note on gives its velocity and a note off gives 0; a controller value of 3 or less
        // reads as 0. Pitch wheel joins both bytes into 14 bits and divides by 127, so the centre
        // 0x2000 gives about 64.5 and the top 16383 about 129.
        if (status >= 0x90 && status <= 0x9f)   return d2 > 0 ? (float) d2 : 0.0f;
        if (status >= 0x80 && status <= 0x8f)   return 0.0f;
        if (status >= 0xb0 && status <= 0xbf)   return d2 > 3 ? (float) d2 : 0.0f;
        if (status >= 0xc0 && status <= 0xcf)   return (float) d1;
        if (status >= 0xe0 && status <= 0xef)   return (float) ((d2 << 7) | d1) / 127.0f;
        return 0.0f;
    }
}

//==============================================================================
std::unique_ptr<MidiMappingRecord> MidiMappingRecord::fromNamedMidiMessage (const juce::String& name,
                                                                            const juce::MidiMessage& message)
{
    auto record = fromMidiMessage (message);
    record->deviceName = name;
    return record;
}

std::unique_ptr<MidiMappingRecord> MidiMappingRecord::fromMidiMessage (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();
    // Missing bytes read as 0, so an empty message has status 0, an empty type and channel 1.
    const int status = size > 0 ? data[0] : 0;
    const int d1 = size > 1 ? data[1] : 0;
    const int d2 = size > 2 ? data[2] : 0;

    auto record = std::make_unique<MidiMappingRecord>();
    record->messageType = messageTypeFor (status);
    // Channels run 1-16 from the low nibble; system messages get 0.
    record->channel = status < 0xf0 ? (status & 15) + 1 : 0;
    record->number = d1;
    record->timestamp = message.getTimeStamp();
    record->value = valueFor (status, d1, d2);
    return record;
}

float MidiMappingRecord::getValueToApply() const
{
    // A linked value, when set, overrides the value carried by the message.
    return linkedValue != nullptr ? static_cast<float> (linkedValue->getValue()) : value;
}

namespace juce
{

GlobalMidi globalMidi;

// The buffer's storage goes with the member, before the broadcaster.
GlobalMidi::~GlobalMidi() = default;

//==============================================================================
MidiLearner::MidiEcho MidiLearner::midiEcho = &MidiLearner::echoToOutputs;

MidiLearner::MidiLearner() = default;

MidiLearner::~MidiLearner()
{
    // Stops global callbacks before the mappings are freed.
    globalMidi.removeChangeListener (this);
    clearMappings();
}

void MidiLearner::setFromMidi (float)
{
}

void MidiLearner::addMapping (std::unique_ptr<MidiMappingRecord> record)
{
    // Without a learner name, the record is dropped and freed by the unique_ptr, and this method
    // leaves learning as it was.
    if (learnerName.isEmpty())
        return;

    const ScopedLock sl (mappingLock);
    mappings.add (record.release());
    learning = false;
}

void MidiLearner::clearMappings()
{
    const ScopedLock sl (mappingLock);
    mappings.clear (true);
}

int MidiLearner::getNumMappings() const
{
    const ScopedLock sl (mappingLock);
    return mappings.size();
}

MidiMappingRecord MidiLearner::getMapping (int index) const
{
    const ScopedLock sl (mappingLock);
    MidiMappingRecord copy;

    // An index out of range gives a default record. linkedValue is not copied.
    if (auto* mapping = mappings[index])
    {
        copy.deviceName = mapping->deviceName;
        copy.messageType = mapping->messageType;
        copy.channel = mapping->channel;
        copy.number = mapping->number;
        copy.timestamp = mapping->timestamp;
        copy.value = mapping->value;
    }

    return copy;
}

double MidiLearner::getLastMessageTime() const
{
    const ScopedLock sl (mappingLock);
    return lastMessageTime;
}

bool MidiLearner::matchesFromInput (const MidiMappingRecord& mapping, const MidiMappingRecord& incoming,
                                    double lastTime)
{
    // From a device, the mapping must name a device and one name must contain the other. The types
    // must match by containment, and the number must match except for pitch wheel. The message
    // must also be newer than lastTime, so a repeat with the same timestamp is ignored.
    return mapping.deviceName.isNotEmpty()
        && incoming.messageType.isNotEmpty()
        && (incoming.deviceName.contains (mapping.deviceName) || mapping.deviceName.contains (incoming.deviceName))
        && incoming.channel == mapping.channel
        && mapping.messageType.contains (incoming.messageType)
        && (incoming.number == mapping.number || incoming.messageType.contains ("Pitch"))
        && incoming.timestamp > lastTime;
}

bool MidiLearner::matchesFromGlobal (const MidiMappingRecord& mapping, const MidiMappingRecord& incoming)
{
    // From the global buffer, neither the device name nor the time is checked.
    return incoming.messageType.isNotEmpty()
        && incoming.channel == mapping.channel
        && mapping.messageType.contains (incoming.messageType)
        && (incoming.number == mapping.number || incoming.messageType.contains ("Pitch"));
}

void MidiLearner::handleIncomingMidiMessage (MidiInput* source, const MidiMessage& message)
{
    handleMidiFromDevice (source != nullptr ? source->getName() : String(), message);
}

void MidiLearner::handleMidiFromDevice (const String& deviceName, const MidiMessage& message)
{
    if (learning)
    {
        // A thread that is being stopped gains no lock; learning then stays on.
        const MessageManagerLock mml (Thread::getCurrentThread());

        if (! mml.lockWasGained())
            return;

        addMapping (MidiMappingRecord::fromNamedMidiMessage (deviceName, message));
        learning = false;
        return;
    }

    const auto incoming = MidiMappingRecord::fromNamedMidiMessage (deviceName, message);

    // Every mapping is matched against the time of the last message before this
    // one, so that each matching mapping applies it.
    const ScopedLock sl (mappingLock);
    const auto previousMessageTime = lastMessageTime;

    for (auto* mapping : mappings)
    {
        if (! matchesFromInput (*mapping, *incoming, previousMessageTime))
            continue;

        setFromMidi (incoming->getValueToApply());
        lastMessageTime = incoming->timestamp;

        // midiEcho is one static pointer shared by every learner; when it is null, matched
        // messages are not echoed.
        if (midiEcho != nullptr)
            midiEcho (deviceName, message);
    }
}

void MidiLearner::changeListenerCallback (ChangeBroadcaster* source)
{
    auto* global = dynamic_cast<GlobalMidi*> (source);

    // Only the globalMidi broadcaster's buffer is read; other sources are ignored.
    if (global == nullptr)
        return;

    for (const auto metadata : global->buffer)
    {
        const auto message = metadata.getMessage();

        if (learning)
        {
            // Only the first message of the buffer is learnt. Since learning is off afterwards,
            // the rest of the buffer is matched against the mappings, including the new one.
            learning = false;
            addMapping (MidiMappingRecord::fromMidiMessage (message));
            continue;
        }

        const auto incoming = MidiMappingRecord::fromMidiMessage (message);
        const ScopedLock sl (mappingLock);

        for (auto* mapping : mappings)
        {
            if (! matchesFromGlobal (*mapping, *incoming))
                continue;

            setFromMidi (incoming->getValueToApply());
            lastMessageTime = incoming->timestamp;
        }
    }
}

void MidiLearner::echoToOutputs (const String& deviceName, const MidiMessage& message)
{
    // Every available output whose name equals the source device's is opened and gets the message
    // at once. It closes when the unique_ptr goes out of scope.
    for (const auto& device : MidiOutput::getAvailableDevices())
        if (device.name == deviceName)
            if (auto output = MidiOutput::openDevice (device.identifier))
                output->sendMessageNow (message);
}

} // namespace juce
