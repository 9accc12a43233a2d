// Reference counts, interface lookup and live-object count, exercised through the
// objects' tables as a host reaches them.

#include "AAXTestHost.h"

#include <AAX_Errors.h>

#include <AAX_CEffectGUI.h>
#include <AAX_CEffectParameters.h>

#include <gtest/gtest.h>

using aaxhost::callSlot;
namespace ids = aaxhost::ids;

namespace
{
    // Gives AAX_CEffectGUI empty view overrides so the tests can create a GUI object and reach it
    // through the effect GUI id.
    struct TestGUI : AAX_CEffectGUI
    {
        void CreateViewContents() override {}
        void CreateViewContainer() override {}
        void DeleteViewContainer() override {}
    };

    // Slots 0 to 2 of any interface the host holds.
    int32_t query (void* object, const aaxhost::Guid& iid, void** out)   { return callSlot<int32_t> (object, 0, &iid, out); }
    // The addRef and release wrappers return the count left after the call, and the tests compare
    // that value directly.
    uint32_t addRef (void* object)                                       { return callSlot<uint32_t> (object, 1); }
    uint32_t release (void* object)                                      { return callSlot<uint32_t> (object, 2); }
}

// The V4 id hands back the creation pointer itself, and the three older ids asked of that pointer
// answer with the same address, so all four versions share one object and one count.
TEST (ObjectBase, EveryEffectParametersIdAnswersTheHostInterface)
{
    // Compared against a snapshot rather than zero, so objects created elsewhere in the process do
    // not disturb the check.
    const auto before = AAX::liveObjectCount.load();
    // No reference is taken here: the count starts at zero and each query adds one, so four
    // queries lead to releases returning 3, 2, 1 and 0.
    void* created = new AAX_CEffectParameters();   // as a creation procedure hands it to the host
    EXPECT_EQ (AAX::liveObjectCount.load(), before + 1);

    void* hostInterface = nullptr;
    ASSERT_EQ (query (created, ids::effectParametersV4, &hostInterface), 0);
    EXPECT_EQ (hostInterface, created);

    for (const auto* iid : { &ids::effectParametersV1, &ids::effectParametersV2, &ids::effectParametersV3 })
    {
        void* other = nullptr;
        EXPECT_EQ (query (hostInterface, *iid, &other), 0);
        EXPECT_EQ (other, hostInterface);
    }

    // One reference from each of the four queries: the fourth release destroys the object.
    EXPECT_EQ (release (hostInterface), 3u);
    EXPECT_EQ (release (hostInterface), 2u);
    EXPECT_EQ (release (hostInterface), 1u);
    // The release that returns 0 deletes the object, which the live count back at its snapshot
    // confirms.
    EXPECT_EQ (release (hostInterface), 0u);
    EXPECT_EQ (AAX::liveObjectCount.load(), before);
}

// The unknown id yields a different pointer that shares the object's count: query 1 gives 1, query
// 2 gives 2, then the two releases return 1 and 0.
TEST (ObjectBase, TheUnknownIdGivesThePrivateUnknownOfTheSameObject)
{
    const auto before = AAX::liveObjectCount.load();
    void* created = new AAX_CEffectParameters();

    void* privateUnknown = nullptr;
    ASSERT_EQ (query (created, ids::unknown, &privateUnknown), 0);
    // The address differs from the creation pointer, yet querying through it reaches the same
    // object, as the next check shows.
    EXPECT_NE (privateUnknown, created);

    void* hostInterface = nullptr;
    ASSERT_EQ (query (privateUnknown, ids::effectParametersV1, &hostInterface), 0);
    EXPECT_EQ (hostInterface, created);

    EXPECT_EQ (release (hostInterface), 1u);
    EXPECT_EQ (release (privateUnknown), 0u);
    EXPECT_EQ (AAX::liveObjectCount.load(), before);
}

// A refused query returns the code below, writes null over the caller's pointer and adds no
// reference, so the following addRef goes from 1 to 2.
TEST (ObjectBase, AnUnsupportedIdLeavesNullAndTheCountUnchanged)
{
    void* created = new TestGUI();

    void* gui = nullptr;
    ASSERT_EQ (query (created, ids::effectGUI, &gui), 0);

    // Points at itself, so the test can see that the failed query overwrote it rather than leaving
    // it as it was.
    void* wrong = &wrong;
    EXPECT_EQ (query (gui, ids::effectParametersV1, &wrong), (int32_t) 0x80000004);
    EXPECT_EQ (wrong, nullptr);

    EXPECT_EQ (addRef (gui), 2u);
    EXPECT_EQ (release (gui), 1u);
    EXPECT_EQ (release (gui), 0u);
}

// Three objects alive together raise the live count by three; each one is queried, raised to 3 by
// two addRefs and brought back to 0 by three releases, which destroys it.
TEST (ObjectBase, TheReleaseOfTheLastReferenceDestroysAndLiveObjectsAreCounted)
{
    const auto before = AAX::liveObjectCount.load();

    void* first = new AAX_CEffectParameters();
    void* second = new AAX_CEffectParameters();
    void* gui = new TestGUI();
    EXPECT_EQ (AAX::liveObjectCount.load(), before + 3);

    for (auto* object : { first, second, gui })
    {
        void* held = nullptr;
        // The GUI object answers the GUI id, and the two parameter objects answer the V1 id.
        ASSERT_EQ (query (object, object == gui ? ids::effectGUI : ids::effectParametersV1, &held), 0);
        EXPECT_EQ (addRef (held), 2u);
        EXPECT_EQ (addRef (held), 3u);
        EXPECT_EQ (release (held), 2u);
        EXPECT_EQ (release (held), 1u);
        EXPECT_EQ (release (held), 0u);
    }

    EXPECT_EQ (AAX::liveObjectCount.load(), before);
}
