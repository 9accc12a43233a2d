#pragma once

#include "AAX.h"

class AAX_CPacket;

/** Fills a packet from a parameter's value. */
class AAX_IPacketHandler
{
public:
    virtual ~AAX_IPacketHandler() {}

    /** A new copy, owned by the caller. */
    virtual AAX_IPacketHandler* Clone() const = 0;
    /** Fills the packet for a parameter identifier. */
    virtual AAX_Result Call (AAX_CParamID id, AAX_CPacket& packet) const = 0;
};
