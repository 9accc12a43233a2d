#pragma once

// The processing side of the AAX host stand-in: a context block laid out from the field
// indices a component descriptor recorded, and the registered process procedure run on it.

#include "AAXHostStandIn.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace aaxhost
{

/** One MIDI message as the host hands it to a processing procedure. */
struct MidiPacket
{
    uint32_t timestamp;     // sample offset in the block
    uint32_t length;        // bytes used of data
    uint8_t data[4];
    uint8_t isImmediate;
};

static_assert (sizeof (MidiPacket) == 16);

/** A MIDI node of the host: a table whose slot 0 answers the block's messages and whose
    slot 1 takes a message out of the node. It is no IACFUnknown.
*/
struct MidiNode
{
    struct Stream
    {
        uint32_t size;
        MidiPacket* packets;
    };

    MidiNode();

    const void* const* table;       // first, as in every object with a table
    Stream stream {};
    std::vector<MidiPacket> packets;
    std::vector<MidiPacket> posted;
};

/** The context of one effect instance for its component's process procedure.

    Each recorded field gets its pointer: channel pointer lists for audio in and out, the
    block length, a block per data port (filled from the last packet the effect posted to
    that port) and per private datum (cleared by the effect's ResetFieldData slot), and a
    MIDI node per node field.
*/
class ProcessingContext
{
public:
    ProcessingContext (Host& host, const Object& component, void* effect, int numChannels = 2, int maxFrames = 1024);
    ~ProcessingContext();

    ProcessingContext (const ProcessingContext&) = delete;
    ProcessingContext& operator= (const ProcessingContext&) = delete;

    /** Runs the component's procedure once over numFrames samples. */
    void process (int numFrames);

    /** Messages the next block's MIDI input node holds. */
    void setMidiInput (std::vector<MidiPacket> messages);

    bool isComplete() const noexcept                 { return procedure != nullptr; }
    int fieldCount() const noexcept                  { return int (block.size()); }

    std::vector<std::vector<float>> inputs, outputs;

private:
    using Procedure = void (*) (void* const* instancesBegin, const void* instancesEnd);

    Host& host;
    const Object::ContextFields fields;
    Procedure procedure = nullptr;
    std::vector<void*> block;
    std::vector<float*> inputPointers, outputPointers;
    int32_t bufferLength = 0;
    std::map<int32_t, std::vector<uint8_t>> blocks;
    std::map<int32_t, std::unique_ptr<MidiNode>> midiNodes;
};

} // namespace aaxhost
