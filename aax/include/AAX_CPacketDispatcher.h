#pragma once

#include "AAX_IPacketHandler.h"
#include "AAX_Errors.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_CMutex;
class AAX_IController;
class AAX_IEffectParameters;

/** A block of bytes for one host port; never empty. */
class AAX_CPacket
{
public:
    explicit AAX_CPacket (int32_t port) : mPort (port), mData (8, 0) {}

    int32_t GetPort() const noexcept          { return mPort; }
    bool IsDirty() const noexcept             { return mDirty; }
    void SetDirty (bool dirty) noexcept       { mDirty = dirty; }
    int32_t GetSize() const noexcept          { return mSize; }
    const void* GetData() const noexcept      { return mData.data(); }

    /** Replaces the contents with the value's bytes in the machine's order. */
    template <typename ValueType>
    void SetValue (const ValueType& value)
    {
        mData.assign (sizeof (ValueType), 0);
        std::memcpy (mData.data(), &value, sizeof (ValueType));
        mSize = (int32_t) sizeof (ValueType);
    }

private:
    int32_t mPort;
    bool mDirty = true;
    int32_t mSize = 0;
    std::vector<uint8_t> mData;
};

/** A handler that calls an operation of its owner. */
template <typename Owner>
class AAX_CPacketHandler : public AAX_IPacketHandler
{
public:
    using PacketCallback = AAX_Result (Owner::*) (AAX_CPacket&);
    using IdentifiedPacketCallback = AAX_Result (Owner::*) (AAX_CParamID, AAX_CPacket&);

    AAX_CPacketHandler (Owner* owner, PacketCallback callback) : mOwner (owner), mCallback (callback) {}
    AAX_CPacketHandler (Owner* owner, IdentifiedPacketCallback callback) : mOwner (owner), mIdentifiedCallback (callback) {}

    AAX_CPacketHandler* Clone() const override   { return new AAX_CPacketHandler (*this); }

    AAX_Result Call (AAX_CParamID id, AAX_CPacket& packet) const override
    {
        if (mIdentifiedCallback != nullptr)   return (mOwner->*mIdentifiedCallback) (id, packet);
        if (mCallback != nullptr)             return (mOwner->*mCallback) (packet);
        return AAX_ERROR_NULL_OBJECT;
    }

private:
    Owner* mOwner;
    PacketCallback mCallback = nullptr;
    IdentifiedPacketCallback mIdentifiedCallback = nullptr;
};

/** Posts parameter values to host ports as packets, serialised by its own mutex.

    A packet is dirty from its creation and after each SetDirty of one of its
    identifiers; Dispatch regenerates and posts each dirty packet once.
*/
class AAX_CPacketDispatcher
{
public:
    AAX_CPacketDispatcher();
    ~AAX_CPacketDispatcher();

    /** Set by the effect's Initialize. */
    void Initialize (AAX_IController* controller, AAX_IEffectParameters* owner) noexcept;

    /** Registers a handler (a copy is kept) for an identifier on a port. */
    AAX_Result RegisterPacket (AAX_CParamID id, int32_t port, const AAX_IPacketHandler& handler);
    /** Registers the parameter's current value (GenerateSingleValuePacket) on a port. */
    AAX_Result RegisterPacket (AAX_CParamID id, int32_t port);
    /** Marks every packet of an identifier dirty. */
    AAX_Result SetDirty (AAX_CParamID id);
    /** Regenerates and posts every dirty packet; the result of the last post, or 0. */
    AAX_Result Dispatch();

    /** The standard filler: the parameter's value as its first value type that answers. */
    AAX_Result GenerateSingleValuePacket (AAX_CParamID id, AAX_CPacket& packet);

    /** Whether the system gave the dispatcher its mutex. */
    bool HasMutex() const noexcept   { return mMutex != nullptr; }

private:
    class ScopedHold;

    using Registration = std::pair<AAX_CPacket*, AAX_IPacketHandler*>;

    std::map<int32_t, AAX_CPacket*> mPacketsByPort;
    std::multimap<std::string, Registration> mRegistrations;
    AAX_IController* mController = nullptr;
    AAX_IEffectParameters* mOwner = nullptr;
    AAX_CMutex* mMutex = nullptr;

    AAX_CPacketDispatcher (const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator= (const AAX_CPacketDispatcher&) = delete;
};
