/*
 * Ties parameter IDs to output ports and posts a packet to the controller for each port marked
 * dirty. RegisterPacket links an ID to its port's single shared AAX_CPacket and to a cloned
 * handler. SetDirty flags the packet behind an ID. Dispatch then lets a handler fill each dirty
 * packet, posts it and clears the flag. Initialize must supply the controller and parameter owner,
 * or posting and the default handler fail. Every public call runs under the mutex through
 * ScopedHold.
 */
#include "AAX_CPacketDispatcher.h"
#include "AAX_CMutex.h"
#include "AAX_IController.h"
#include "AAX_IEffectParameters.h"
#include "AAX_IParameter.h"

/** Holds the dispatcher's mutex for a scope; only the outermost hold of a thread gives it back. */
class AAX_CPacketDispatcher::ScopedHold
{
public:
    explicit ScopedHold (AAX_CPacketDispatcher& d) : dispatcher (d)
    {
        if (dispatcher.mMutex != nullptr)
            taken = dispatcher.mMutex->Lock();
    }

    ~ScopedHold()
    {
        if (taken && dispatcher.mMutex != nullptr)
            dispatcher.mMutex->Unlock();
    }

    ScopedHold (const ScopedHold&) = delete;
    ScopedHold& operator= (const ScopedHold&) = delete;

private:
    AAX_CPacketDispatcher& dispatcher;
    bool taken = false;
};

AAX_CPacketDispatcher::AAX_CPacketDispatcher()
    : mMutex (new AAX_CMutex())
{
    // Without a system mutex the dispatcher works unlocked.
    if (! mMutex->IsValid())
    {
        delete mMutex;
        mMutex = nullptr;
    }
}

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    {
        ScopedHold hold (*this);

        // Packets are owned per port and deleted once here, even when several registrations point
        // at the same one. Each registration owns only its handler clone.
        for (auto& entry : mPacketsByPort)
            delete entry.second;

        for (auto& entry : mRegistrations)
            delete entry.second.second;
    }

    delete mMutex;
    mMutex = nullptr;
}

void AAX_CPacketDispatcher::Initialize (AAX_IController* controller, AAX_IEffectParameters* owner) noexcept
{
    mController = controller;
    mOwner = owner;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket (AAX_CParamID id, int32_t port, const AAX_IPacketHandler& handler)
{
    ScopedHold hold (*this);

    // All IDs registered on the same port share this one packet, which is created on first use.
    auto& packet = mPacketsByPort[port];

    if (packet == nullptr)
        packet = new AAX_CPacket (port);

    // A null ID is stored under the empty string, the same key SetDirty builds for a null ID.
    mRegistrations.emplace (std::string (id != nullptr ? id : ""), Registration (packet, handler.Clone()));
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket (AAX_CParamID id, int32_t port)
{
    // Registers with the default handler, which writes the parameter's own current value into the
    // packet.
    return RegisterPacket (id, port, AAX_CPacketHandler<AAX_CPacketDispatcher> (this, &AAX_CPacketDispatcher::GenerateSingleValuePacket));
}

AAX_Result AAX_CPacketDispatcher::SetDirty (AAX_CParamID id)
{
    ScopedHold hold (*this);

    const auto range = mRegistrations.equal_range (std::string (id != nullptr ? id : ""));

    // Marks the shared port packet, so every ID on that port sees it dirty in the next Dispatch.
    for (auto entry = range.first; entry != range.second; ++entry)
        entry->second.first->SetDirty (true);

    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    ScopedHold hold (*this);

    AAX_Result result = AAX_SUCCESS;

    for (auto& [id, registration] : mRegistrations)
    {
        auto& [packet, handler] = registration;

        if (! packet->IsDirty())
            continue;

        // The flag is cleared on the shared packet, so in one pass only the first dirty
        // registration of a port, in map order, fills and posts it. A handler that fails posts
        // nothing but still clears the flag. The result returned is that of the last post made.
        if (handler->Call (id.c_str(), *packet) == AAX_SUCCESS)
            result = mController != nullptr ? mController->PostPacket (uint32_t (packet->GetPort()), packet->GetData(), uint32_t (packet->GetSize()))
                                            : AAX_ERROR_NULL_OBJECT;

        packet->SetDirty (false);
    }

    return result;
}

AAX_Result AAX_CPacketDispatcher::GenerateSingleValuePacket (AAX_CParamID id, AAX_CPacket& packet)
{
    AAX_IParameter* parameter = nullptr;

    if (mOwner == nullptr || mOwner->LookUpParameter (id, &parameter) != AAX_SUCCESS || parameter == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    double doubleValue = 0.0;

    // Bool is tried first, so a value that answers both bool and float is sent as int32 0 or 1. A
    // parameter with no numeric form fails.
    if (parameter->ValueAsBool (&boolValue))            packet.SetValue (int32_t (boolValue ? 1 : 0));
    else if (parameter->ValueAsFloat (&floatValue))     packet.SetValue (floatValue);
    else if (parameter->ValueAsInt32 (&intValue))       packet.SetValue (intValue);
    else if (parameter->ValueAsDouble (&doubleValue))   packet.SetValue (doubleValue);
    else                                                return AAX_ERROR_NULL_OBJECT;

    return AAX_SUCCESS;
}
