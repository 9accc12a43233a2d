/*
 * Builds the per-instance context block that a component's process procedure reads, then runs that
 * procedure on it. The constructor sizes the block to the highest recorded field index plus one.
 * It points each recorded field at storage this object owns: channel pointer lists, the buffer
 * length, byte blocks and MIDI nodes. It also has the effect fill each private datum. setMidiInput
 * loads every node's packets. process copies in the latest posted port packets, calls the
 * procedure with one instance and empties the nodes' input.
 */
#include "AAXProcessingContext.h"

#include <algorithm>
#include <cstring>

namespace aaxhost
{

namespace
{
    // Slot 0 of a node's table points the stream at the node's current packets and returns it. The
    // stream therefore stays valid only until packets changes.
    void* nodeBuffer (MidiNode* node)
    {
        node->stream.size = uint32_t (node->packets.size());
        node->stream.packets = node->packets.data();
        return &node->stream;
    }

    // Slot 1 keeps a copy of each non-null packet the effect posts and reports success as 0 in
    // every case.
    int32_t postMidiPacket (MidiNode* node, const MidiPacket* packet)
    {
        if (packet != nullptr)
            node->posted.push_back (*packet);

        return 0;
    }

    // Order is the slot number: nodeBuffer is slot 0, postMidiPacket slot 1.
    const void* const midiNodeTable[] = {
        reinterpret_cast<const void*> (&nodeBuffer),
        reinterpret_cast<const void*> (&postMidiPacket)
    };
}

MidiNode::MidiNode() : table (midiNodeTable) {}

//==============================================================================
ProcessingContext::ProcessingContext (Host& h, const Object& component, void* effect, int numChannels, int maxFrames)
    : inputs (size_t (numChannels), std::vector<float> (size_t (maxFrames))),
      outputs (size_t (numChannels), std::vector<float> (size_t (maxFrames))),
      host (h),
      fields (component.fields),
      procedure (reinterpret_cast<Procedure> (fields.nativeProcedure))
{
    // A negative index means the field is absent. For example, audioIn 0, audioOut 1, bufferLength
    // 2 and a data port at 5 give lastField 5.
    int32_t lastField = std::max ({ fields.audioIn, fields.audioOut, fields.bufferLength });

    // The maps are ordered by field, so rbegin holds the largest index.
    for (const auto* map : { &fields.dataInPorts, &fields.privateData })
        if (! map->empty())
            lastField = std::max (lastField, map->rbegin()->first);

    if (! fields.midiNodes.empty())
        lastField = std::max (lastField, fields.midiNodes.rbegin()->first);

    // Indices that no field uses stay null.
    block.assign (size_t (lastField + 1), nullptr);

    for (auto& channel : inputs)    inputPointers.push_back (channel.data());
    for (auto& channel : outputs)   outputPointers.push_back (channel.data());

    if (fields.audioIn >= 0)        block[size_t (fields.audioIn)] = inputPointers.data();
    if (fields.audioOut >= 0)       block[size_t (fields.audioOut)] = outputPointers.data();
    if (fields.bufferLength >= 0)   block[size_t (fields.bufferLength)] = &bufferLength;

    for (const auto& [field, size] : fields.dataInPorts)
        block[size_t (field)] = (blocks[field] = std::vector<uint8_t> (size)).data();

    for (const auto& [field, name] : fields.midiNodes)
        block[size_t (field)] = (midiNodes[field] = std::make_unique<MidiNode>()).get();

    // Private data starts as the effect makes it, as a host has it done before processing.
    for (const auto& [field, size] : fields.privateData)
    {
        auto& data = blocks[field] = std::vector<uint8_t> (size);
        block[size_t (field)] = data.data();
        // The effect's slot 32 gets the field, its freshly zeroed storage and its size.
        callSlot<int32_t> (effect, 32, field, static_cast<void*> (data.data()), size);
    }
}

ProcessingContext::~ProcessingContext() = default;

void ProcessingContext::setMidiInput (std::vector<MidiPacket> messages)
{
    for (auto& [field, node] : midiNodes)
        node->packets = messages;
}

void ProcessingContext::process (int numFrames)
{
    // The procedure reads the length through the pointer stored in the block, so setting it here
    // is enough.
    bufferLength = numFrames;

    // A data port holds what the effect last posted to the port of the same number.
    for (const auto& [field, size] : fields.dataInPorts)
    {
        const auto posted = host.latestPacketByPort.find (uint32_t (field));

        if (posted != host.latestPacketByPort.end())
            std::memcpy (blocks[field].data(), posted->second.data(), std::min<size_t> (size, posted->second.size()));
    }

    // Begin and end pointers bracket a single instance whose context is this block.
    void* const instances[] = { block.data() };
    procedure (instances, instances + 1);

    // MIDI input lasts one block. Packets the effect posted are kept.
    for (auto& [field, node] : midiNodes)
        node->packets.clear();
}

} // namespace aaxhost
