#pragma once

#include "AAX.h"

/** One MIDI message of a node's buffer. */
struct AAX_CMidiPacket
{
    uint32_t mTimestamp;     // sample offset in the block
    uint32_t mLength;        // bytes used in mData
    uint8_t  mData[4];
    AAX_CBoolean mIsImmediate;
};

/** The messages a MIDI node holds for one block. */
struct AAX_CMidiStream
{
    uint32_t mBufferSize;    // number of packets
    AAX_CMidiPacket* mBuffer;
};

/** A MIDI node the host hands to the processing procedure. */
class AAX_IMIDINode
{
public:
    /** 0: the node's messages for this block. */
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    /** 1: sends one message out of the node. */
    virtual AAX_Result PostMIDIPacket (AAX_CMidiPacket* packet) = 0;

protected:
    ~AAX_IMIDINode() = default;
};
