// Packets: registration, dirty marks, dispatch through the host controller, and the
// dispatcher's re-entrant mutex.

#include "EffectTestSupport.h"

#include <AAX_CMutex.h>
#include "platform/SystemMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace aaxhost;
using aaxtest::EffectHost;
using aaxtest::TestEffect;
using Bytes = std::vector<uint8_t>;

namespace
{
    // Copies the float's four native bytes, the form in which posted packets are compared.
    Bytes bytesOf (float value)
    {
        Bytes bytes (4);
        std::memcpy (bytes.data(), &value, 4);
        return bytes;
    }

    /** A float parameter that claims another value type first, as other parameter kinds do. */
    template <typename Claimed>
    struct TypedParameter : AAX_CParameter<float>
    {
        // The id serves as both identifier and name; the stored float plays no part, because
        // ValueAsFloat below refuses.
        TypedParameter (const char* id, Claimed v)
            : AAX_CParameter<float> (id, AAX_CString (id), 0.0f, AAX_CLinearTaperDelegate<float, 0>(), AAX_CNumberDisplayDelegate<float, 3>(), true),
              value (v) {}

        // Through if constexpr, each probe answers true only for the claimed type; the other
        // probes leave out untouched and return false.
        bool ValueAsBool (bool* out) const override       { if constexpr (std::is_same_v<Claimed, bool>)    { *out = value; return true; } return false; }
        bool ValueAsInt32 (int32_t* out) const override   { if constexpr (std::is_same_v<Claimed, int32_t>) { *out = value; return true; } return false; }
        // Always false, so the dispatcher must go past float and find the value through the int32
        // or double probe.
        bool ValueAsFloat (float*) const override         { return false; }
        bool ValueAsDouble (double* out) const override   { if constexpr (std::is_same_v<Claimed, double>)  { *out = value; return true; } return false; }

        // The value that the matching probe reports; it is separate from the base class's float.
        Claimed value;
    };
}

// With no registrations, dispatching succeeds and sends nothing to the host.
TEST (PacketDispatcher, NothingRegisteredNothingPosted)
{
    EffectHost fixture;
    EXPECT_EQ (fixture.effect->DispatchPackets(), AAX_SUCCESS);
    EXPECT_TRUE (fixture.host.postedPackets.empty());
}

// Registration leaves the packet dirty: the first dispatch posts 0.0, a second posts nothing, and
// two confirmed updates lead to a single post of 1.0.
TEST (PacketDispatcher, ARegisteredValueIsPostedOnceThenWhenConfirmedAgain)
{
    EffectHost fixture ([] (TestEffect& effect)
    {
        effect.add (aaxtest::makeFloatParameter ("MasterBypassID", "Bypass", 0.0f));
        // Port 3 is the first argument of the controller call checked below.
        return effect.dispatcher().RegisterPacket ("MasterBypassID", 3);
    });

    // Drops the calls made during setup, so only the dispatch's controller call is compared.
    fixture.host.clearCalls();
    EXPECT_EQ (fixture.effect->DispatchPackets(), AAX_SUCCESS);
    // The controller receives the port, the packet data and its size, 4 bytes for one float.
    EXPECT_EQ (fixture.host.callTexts ("host.controller.12"), (std::vector<std::string> { "host.controller.12(3, ptr, 4)" }));
    EXPECT_EQ (fixture.host.postedPackets, (std::vector<Bytes> { bytesOf (0.0f) }));

    // The packet is clean after the first post, so this dispatch posts nothing.
    EXPECT_EQ (fixture.effect->DispatchPackets(), AAX_SUCCESS);
    EXPECT_EQ (fixture.host.postedPackets.size(), 1u);

    // A confirmed value marks the packet dirty, even when the value stays.
    fixture.effect->UpdateParameterNormalizedValue ("MasterBypassID", 1.0, AAX_eUpdateSource_Unspecified);
    // The second identical update still leaves just one dirty mark, so one packet of 1.0 follows,
    // not two.
    fixture.effect->UpdateParameterNormalizedValue ("MasterBypassID", 1.0, AAX_eUpdateSource_Unspecified);
    EXPECT_EQ (fixture.effect->DispatchPackets(), AAX_SUCCESS);
    EXPECT_EQ (fixture.host.postedPackets, (std::vector<Bytes> { bytesOf (0.0f), bytesOf (1.0f) }));
}

// Both identifiers register on port 5, so one packet results; its value 0.25 comes from a, which
// sorts first, although b registered first.
TEST (PacketDispatcher, IdentifiersSharingAPortShareOnePacketFilledByTheFirstIdentifier)
{
    EffectHost fixture ([] (TestEffect& effect)
    {
        effect.add (aaxtest::makeFloatParameter ("b", "b", 0.75f));
        effect.add (aaxtest::makeFloatParameter ("a", "a", 0.25f));
        effect.dispatcher().RegisterPacket ("b", 5);
        effect.dispatcher().RegisterPacket ("a", 5);
        return AAX_SUCCESS;
    });

    fixture.effect->DispatchPackets();
    EXPECT_EQ (fixture.host.postedPackets, (std::vector<Bytes> { bytesOf (0.25f) }));

    // Marking an identifier that was never registered still succeeds but dirties nothing, so no
    // post follows.
    EXPECT_EQ (fixture.effect->dispatcher().SetDirty ("nothing"), AAX_SUCCESS);
    fixture.effect->DispatchPackets();
    EXPECT_EQ (fixture.host.postedPackets.size(), 1u);

    // Marking b dirties the shared packet, yet it is still filled from a, which gives 0.25 again.
    fixture.effect->dispatcher().SetDirty ("b");
    fixture.effect->DispatchPackets();
    EXPECT_EQ (fixture.host.postedPackets, (std::vector<Bytes> { bytesOf (0.25f), bytesOf (0.25f) }));
}

TEST (PacketDispatcher, ValueTypesAreProbedBoolFloatInt32Double)
{
    EffectHost fixture ([] (TestEffect& effect)
    {
        effect.add (new TypedParameter<bool> ("bool", true));
        effect.add (new TypedParameter<int32_t> ("int", -2));
        effect.add (new TypedParameter<double> ("double", 0.5));

        // The port is 1 plus the id's length: bool 5, double 7, int 4.
        for (auto* id : { "bool", "double", "int" })
            effect.dispatcher().RegisterPacket (id, 1 + int32_t (std::strlen (id)));

        return AAX_SUCCESS;
    });

    fixture.effect->DispatchPackets();

    // The double goes out as its 8 native bytes; true and -2 arrive as 4-byte integers, listed as
    // on a little-endian machine (-2 is 0xFFFFFFFE).
    const double half = 0.5;
    Bytes doubleBytes (8);
    std::memcpy (doubleBytes.data(), &half, 8);

    // Registrations run in identifier order: bool, double, int.
    EXPECT_EQ (fixture.host.postedPackets, (std::vector<Bytes> { { 1, 0, 0, 0 }, doubleBytes, { 0xFE, 0xFF, 0xFF, 0xFF } }));
}

// A handler whose parameter is missing posts nothing and succeeds; a failed post reports the error
// once and clears the mark, so the next dispatch has nothing left to do.
TEST (PacketDispatcher, FailedHandlersAndPostsLoseTheirDirtyMark)
{
    // A handler whose parameter is gone posts nothing.
    {
        EffectHost fixture ([] (TestEffect& effect) { return effect.dispatcher().RegisterPacket ("gone", 3); });
        EXPECT_EQ (fixture.effect->DispatchPackets(), AAX_SUCCESS);
        EXPECT_TRUE (fixture.host.postedPackets.empty());
    }

    // A controller without the host's interface answers the post with a null object, once.
    Host host;
    // This bare Host offers no controller interface, so the post in the first dispatch has nothing
    // to reach.
    auto* effect = new TestEffect();
    effect->onInit = [] (TestEffect& e)
    {
        e.add (aaxtest::makeFloatParameter ("gain", "gain"));
        return e.dispatcher().RegisterPacket ("gain", 3);
    };

    EXPECT_EQ (effect->Initialize (aaxtest::unknownOf (host)), AAX_SUCCESS);
    EXPECT_EQ (effect->DispatchPackets(), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (effect->DispatchPackets(), AAX_SUCCESS);

    // The new effect holds no reference yet: AddRef raises its count to one and Release brings it
    // back to zero, which destroys it.
    effect->AddRef();
    effect->Release();
}

// A handler built with a null callback answers Call with the null-object error instead of calling
// through.
TEST (PacketDispatcher, AHandlerWithoutCallbackIsANullObject)
{
    struct Owner {};
    AAX_CPacketHandler<Owner> handler (nullptr, static_cast<AAX_CPacketHandler<Owner>::PacketCallback> (nullptr));
    AAX_CPacket packet (1);
    EXPECT_EQ (handler.Call ("x", packet), AAX_ERROR_NULL_OBJECT);
}

// Inside the handler, the dispatching thread can call SetDirty again without waiting, while a
// second thread's SetDirty blocks until Dispatch lets go of the mutex after the handler returns.
TEST (PacketDispatcher, TheHolderReentersWhileOtherThreadsWait)
{
    struct Owner
    {
        AAX_CPacketDispatcher* dispatcher = nullptr;
        std::atomic<bool> handlerDone { false }, otherDone { false }, otherFinishedEarly { false };
        std::thread other;

        AAX_Result fill (AAX_CParamID, AAX_CPacket& packet)
        {
            EXPECT_EQ (dispatcher->SetDirty ("x"), AAX_SUCCESS);      // re-entered, no wait

            // Started while Dispatch holds the lock; its SetDirty should block until Dispatch
            // releases it.
            other = std::thread ([this]
            {
                dispatcher->SetDirty ("x");
                // Records whether SetDirty returned before the handler finished, which the final
                // check rules out.
                otherFinishedEarly = ! handlerDone;
                otherDone = true;
            });

            // Gives the other thread time to reach SetDirty; an unblocked thread would have
            // finished within this delay.
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            EXPECT_FALSE (otherDone.load());                         // the inner hold did not let go
            handlerDone = true;
            packet.SetValue (int32_t (7));
            return AAX_SUCCESS;
        }
    };

    AAX_CPacketDispatcher dispatcher;
    // The rest of the test needs a real mutex, one that can block the other thread.
    ASSERT_TRUE (dispatcher.HasMutex());

    Owner owner;
    owner.dispatcher = &dispatcher;
    // Binds the owner and its member function; the handler fills the packet with the int32 7.
    dispatcher.RegisterPacket ("x", 1, AAX_CPacketHandler<Owner> (&owner, &Owner::fill));

    EXPECT_EQ (dispatcher.Dispatch(), AAX_ERROR_NULL_OBJECT);        // no controller to post to
    // Joined after Dispatch, because the other thread can finish only once Dispatch has released
    // the lock.
    owner.other.join();
    EXPECT_FALSE (owner.otherFinishedEarly.load());
}

// Mutex creation fails only while the fixture and its dispatcher are built, and the switch is
// reset straight after, so later tests get real mutexes; dispatch still posts without one.
TEST (PacketDispatcher, WorksWithoutAMutexWhenTheSystemRefusesOne)
{
    glimmerlath::platform::setSystemMutexCreationFailsForTesting (true);
    EffectHost fixture ([] (TestEffect& effect)
    {
        effect.add (aaxtest::makeFloatParameter ("gain", "gain"));
        return effect.dispatcher().RegisterPacket ("gain", 3);
    });
    glimmerlath::platform::setSystemMutexCreationFailsForTesting (false);

    EXPECT_FALSE (fixture.effect->dispatcher().HasMutex());
    EXPECT_EQ (fixture.effect->DispatchPackets(), AAX_SUCCESS);
    EXPECT_EQ (fixture.host.postedPackets, (std::vector<Bytes> { bytesOf (0.5f) }));
}

// The holder's second Lock returns false instead of waiting, and an Unlock from another thread
// leaves the lock held; the waiter gets the lock only after the holder's own Unlock.
TEST (Mutex, LockAnswersFalseForTheHolderAndUnlockIgnoresOthers)
{
    AAX_CMutex mutex;
    ASSERT_TRUE (mutex.IsValid());

    EXPECT_TRUE (mutex.Lock());
    // Returning false here also means no extra depth: the single Unlock below frees the mutex.
    EXPECT_FALSE (mutex.Lock());

    std::thread ([&] { mutex.Unlock(); }).join();       // not the holder: nothing happens

    std::atomic<bool> taken { false };
    std::thread waiter ([&] { taken = mutex.Lock(); mutex.Unlock(); });
    // A 50 ms delay lets the waiter block; taken still being false shows that the other thread's
    // Unlock changed nothing.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (taken.load());

    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE (taken.load());
}
