// Controller, transport, automation delegate and page table: each operation reaches its
// host slot, or answers its missing-code when the host lacks that version.

#include "AAXTestHost.h"

#include <AAX_Errors.h>

#include <AAX_VAutomationDelegate.h>
#include <AAX_VController.h>
#include <AAX_VPageTable.h>
#include <AAX_VTransport.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace aaxhost;
using aaxtest::unknownOf;
using Texts = std::vector<std::string>;

namespace
{
    // One row per wrapper operation: the call to make, the exact text the recording host should
    // log when the version is offered, and the result the wrapper must give when that version was
    // not found.
    struct Operation
    {
        // Each lambda captures the test's locals by reference, so the rows must run while those
        // locals are alive.
        std::function<AAX_Result()> call;
        const char* hostCall;       // the call the host sees, or null when the version is missing
        // Checked only when the version prefix of hostCall is absent from the offered set.
        AAX_Result missingResult;
    };

    /** Runs every operation on a host offering the given versions. */
    void expectForwarding (Host& host, const std::vector<Operation>& operations, const std::set<std::string>& offered)
    {
        for (const auto& op : operations)
        {
            // Clearing first means the comparison below sees only the calls this one operation
            // caused, not those made during construction or by earlier rows.
            host.clearCalls();
            const auto result = op.call();
            const std::string expected = op.hostCall;
            // The version is the text up to the second dot. For "host.c2.20(9, 0, 0)" the first
            // dot is at 4 and the second at 7, giving "host.c2". For "host.a.3(...)" it gives
            // "host.a".
            const auto version = expected.substr (0, expected.find ('.', expected.find ('.') + 1));

            // An offered version must return success and log exactly one call, so the wrapper may
            // add no queries or extra calls per operation.
            if (offered.count (version) != 0)
            {
                EXPECT_EQ (result, AAX_SUCCESS) << expected;
                EXPECT_EQ (host.callTexts(), Texts { expected });
            }
            else
            {
                // A missing version must answer the row's code without touching the host at all.
                EXPECT_EQ (result, op.missingResult) << expected;
                EXPECT_TRUE (host.calls.empty()) << expected;
            }
        }
    }
}

TEST (Controller, OperationsReachTheirSlotsOrAnswerTheMissingCode)
{
    // The same rows run twice: once with all three controller versions and once with only the
    // first, so each later-version row is also checked for its missing code.
    for (const bool withSecondVersions : { true, false })
    {
        Host host;
        // The first version is offered in both runs, so the AAX_ERROR_NULL_OBJECT column is never
        // exercised here; the null-host test covers that case.
        host.root().offer (ids::controllerV1, Table::ControllerV1, "c1");

        if (withSecondVersions)
        {
            host.root().offer (ids::controllerV2, Table::ControllerV2, "c2");
            host.root().offer (ids::controllerV3, Table::ControllerV3, "c3");
        }

        // Whatever the wrapper calls while it is being built happens before expectForwarding
        // clears the log, so only per-operation calls are compared.
        AAX_VController controller (unknownOf (host));
        float rate = 0.0f;
        AAX_EStemFormat format {};
        uint8_t audioSuite = 0;
        // Starts non-zero so the check at the end can see that the wrapper wrote 0 into it when
        // the second version was missing.
        int64_t wide = 7;
        // Its address is not a known interface, so the host shows it as "ptr" in the expected
        // text.
        const uint8_t packet[] = { 1, 2 };

        // Pointer outputs log as "out". The defaulted overload must send zeros to the same slot as
        // the three-argument call, which gives "host.c2.20(9, 0, 0)".
        const std::vector<Operation> operations = {
            { [&] { return controller.ForwardToV1Slot3(); },                  "host.c1.3()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.GetSampleRate (&rate); },               "host.c1.4(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.GetInputStemFormat (&format); },        "host.c1.5(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.GetOutputStemFormat (&format); },       "host.c1.6(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot7(); },                  "host.c1.7()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot8(); },                  "host.c1.8()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot9(); },                  "host.c1.9()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.SetSignalLatency (64); },               "host.c1.10(64)", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot11(); },                 "host.c1.11()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.PostPacket (3, packet, 2); },           "host.c1.12(3, ptr, 2)", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV2Slot20WithDefaults (9); },   "host.c2.20(9, 0, 0)", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return controller.ForwardToV2Slot20 (9, 1, 2); },         "host.c2.20(9, 1, 2)", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return controller.ForwardToV1Slot13(); },                 "host.c1.13()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot14(); },                 "host.c1.14()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot15(); },                 "host.c1.15()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot18(); },                 "host.c1.18()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot16(); },                 "host.c1.16()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot17(); },                 "host.c1.17()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV1Slot19(); },                 "host.c1.19()", AAX_ERROR_NULL_OBJECT },
            { [&] { return controller.ForwardToV2Slot21(); },                 "host.c2.21()", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return controller.ForwardToV2Slot22 (&wide); },           "host.c2.22(out)", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return controller.ForwardToV2Slot23(); },                 "host.c2.23()", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return controller.ForwardToV3Slot24(); },                 "host.c3.24()", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return controller.GetIsAudioSuite (&audioSuite); },       "host.c3.25(out)", AAX_ERROR_UNIMPLEMENTED },
        };

        // Version names are the root object's name "host" joined to the suffix given to offer.
        expectForwarding (host, operations, withSecondVersions ? std::set<std::string> { "host.c1", "host.c2", "host.c3" }
                                                               : std::set<std::string> { "host.c1" });

        if (! withSecondVersions)
            EXPECT_EQ (wide, 0);     // cleared before answering
    }
}

TEST (Controller, HostAnswersComeBackUnchanged)
{
    Host host;
    auto& v1 = host.root().offer (ids::controllerV1, Table::ControllerV1, "c1");
    // Outputs are keyed by slot and argument index. Slot 4's first argument receives 48000, which
    // must arrive unchanged in the caller's float.
    v1.object->outputs[{ 4, 0 }] = 48000.0;
    v1.object->outputs[{ 5, 0 }] = AAX_eStemFormat_Stereo;
    // A configured slot result, even an error code, must pass through the wrapper as is.
    v1.object->results[10] = -20021;

    AAX_VController controller (unknownOf (host));
    float rate = 0.0f;
    AAX_EStemFormat format = AAX_eStemFormat_None;

    EXPECT_EQ (controller.GetSampleRate (&rate), AAX_SUCCESS);
    EXPECT_EQ (rate, 48000.0f);
    EXPECT_EQ (controller.GetInputStemFormat (&format), AAX_SUCCESS);
    EXPECT_EQ (format, AAX_eStemFormat_Stereo);
    EXPECT_EQ (controller.SetSignalLatency (10), -20021);

    const uint8_t packet[] = { 0x00, 0x00, 0x80, 0x3F };
    // The host copies exactly the given number of bytes from the pointer, so the recorded packet
    // must equal the source bytes.
    controller.PostPacket (3, packet, 4);
    EXPECT_EQ (host.postedPackets, (std::vector<std::vector<uint8_t>> { { 0x00, 0x00, 0x80, 0x3F } }));
}

TEST (Controller, DestructionReleasesEachHeldInterfaceOnce)
{
    Host host;
    host.offerFactory();
    host.root().offer (ids::controllerV1, Table::ControllerV1, "c1");
    host.root().offer (ids::controllerV2, Table::ControllerV2, "c2");
    host.root().offer (ids::controllerV3, Table::ControllerV3, "c3");
    host.root().offer (ids::controllerV4, Table::ControllerV4, "c4");
    host.root().offer (ids::controllerV5, Table::ControllerV5, "c5");

    auto controller = std::make_unique<AAX_VController> (unknownOf (host));
    // The root object counts references across all its interfaces. Six means the wrapper holds one
    // reference to the factory and one to each of the five controller versions.
    EXPECT_EQ (host.root().references, 6);

    host.clearCalls();
    controller.reset();
    // Release order: the factory first, then the controller versions from newest to oldest, one
    // release each.
    EXPECT_EQ (host.callTexts(), (Texts { "host.factory.2()", "host.c5.2()", "host.c4.2()", "host.c3.2()", "host.c2.2()", "host.c1.2()" }));
    EXPECT_EQ (host.root().references, 0);
}

TEST (Controller, PageTablesMadeByTheHostsProcedures)
{
    Host host;
    host.offerFactory();
    // Kept so the test can change this version's slot results later.
    auto& v4 = host.root().offer (ids::controllerV4, Table::ControllerV4, "c4");
    host.root().offer (ids::controllerV5, Table::ControllerV5, "c5");

    AAX_VController controller (unknownOf (host));

    host.clearCalls();
    // The wrapper creates a page table through the factory and passes that object's second-version
    // interface to slot 3 of the fourth controller version. The name "pageTable1" is the class
    // name plus the host's first count for it.
    std::unique_ptr<AAX_IPageTable> table (controller.CopyPageTable (1, 2, 3, 4, 5));
    ASSERT_NE (table, nullptr);
    // Filtering on "host.c4" leaves out the factory and page-table query calls that creating the
    // table also logs.
    EXPECT_EQ (host.callTexts ("host.c4"), (Texts { "host.c4.3(1, 2, 3, 4, 5, pageTable1.v2)" }));

    host.clearCalls();
    // The returned wrapper sends first-version slots to the v1 interface and second-version slots
    // to the v2 interface of the same created object.
    EXPECT_EQ (table->ForwardToV1Slot3(), AAX_SUCCESS);
    EXPECT_EQ (table->ForwardToV2Slot19(), AAX_SUCCESS);
    EXPECT_EQ (host.callTexts(), (Texts { "pageTable1.v1.3()", "pageTable1.v2.19()" }));

    std::unique_ptr<AAX_IPageTable> extended (controller.CopyPageTableExtendedVariant (1, 2, 3, 4, 5));
    EXPECT_NE (extended, nullptr);
    EXPECT_EQ (host.callTexts ("host.c5"), (Texts { "host.c5.6(1, 2, 3, 4, 5, pageTable2.v2)" }));

    // When slot 4 answers unimplemented, CopyPageTableVariant must return null, and the page table
    // created for that call must already be released back to zero references.
    v4.object->results[4] = AAX_ERROR_UNIMPLEMENTED;
    EXPECT_EQ (controller.CopyPageTableVariant (1, 2, 3, 4), nullptr);
    EXPECT_EQ (host.created.back()->name, "pageTable3");
    EXPECT_EQ (host.created.back()->references, 0);

    table.reset();
    extended.reset();

    // Once both returned wrappers are gone, no created page table may still hold a reference.
    for (auto* pageTable : host.created)
        EXPECT_EQ (pageTable->references, 0) << pageTable->name;
}

TEST (Controller, WithoutTheVersionOrAFactoryNoPageTable)
{
    Host host;
    host.root().offer (ids::controllerV4, Table::ControllerV4, "c4");
    AAX_VController controller (unknownOf (host));

    host.clearCalls();
    EXPECT_EQ (controller.CopyPageTable (1, 2, 3, 4, 5), nullptr);
    // Without a factory no page table object exists. The host still gets the call, with null in
    // place of the page table, and the wrapper returns null.
    EXPECT_EQ (host.callTexts(), (Texts { "host.c4.3(1, 2, 3, 4, 5, null)" }));
    EXPECT_EQ (controller.CopyPageTableExtended (1, 2, 3, 4, 5, 6, 7), nullptr);
    // With the fifth version absent, the extended copy makes no host call, so the log keeps only
    // the one call above.
    EXPECT_EQ (host.calls.size(), 1u);
}

TEST (Wrappers, ANullHostGivesNoInterfaces)
{
    AAX_VController controller (nullptr);
    AAX_VTransport transport (nullptr);
    AAX_VAutomationDelegate delegate (nullptr);
    AAX_VPageTable pageTable (nullptr);

    float rate = 0.0f;
    double tempo = 0.0;
    int64_t position = 0;
    // With a null host, first-version operations answer AAX_ERROR_NULL_OBJECT. Later-version
    // operations and both page-table versions answer AAX_ERROR_UNIMPLEMENTED.
    EXPECT_EQ (controller.GetSampleRate (&rate), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (controller.GetIsAudioSuite (nullptr), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (controller.CopyPageTable (0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ (transport.GetCurrentTempo (&tempo), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (transport.GetTimelineSelectionStartPosition (&position), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (delegate.RequestTouch ("gain"), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (pageTable.ForwardToV1Slot3(), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (pageTable.ForwardToV2Slot19(), AAX_ERROR_UNIMPLEMENTED);

    // Outputs that callers read whatever the result hold defined values, not what was there.
    AAX_CBoolean audioSuite = 0xAA;
    // These outputs start with non-default values so the checks can tell that the wrapper
    // overwrote them.
    AAX_EFrameRate frameRate = AAX_EFrameRate (9);
    int32_t narrowOffset = 77;
    int64_t wideOffset = 77;
    EXPECT_EQ (controller.GetIsAudioSuite (&audioSuite), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (audioSuite, 0);
    EXPECT_EQ (transport.GetTimeCodeInfo (&frameRate, &wideOffset), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (frameRate, AAX_eFrameRate_Undeclared);
    EXPECT_EQ (wideOffset, 0);
    frameRate = AAX_EFrameRate (9);
    // Through the interface reference, the overload with a 32-bit offset is chosen. It must reset
    // its outputs just as the 64-bit overload does.
    EXPECT_EQ (static_cast<const AAX_ITransport&> (transport).GetTimeCodeInfo (&frameRate, &narrowOffset), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ (frameRate, AAX_eFrameRate_Undeclared);
    EXPECT_EQ (narrowOffset, 0);
}

//==============================================================================
TEST (Transport, OperationsReachTheirSlotsOrAnswerTheMissingCode)
{
    // Same two-run scheme as the controller test: all three transport versions first, then only
    // the first version.
    for (const bool withSecondVersion : { true, false })
    {
        Host host;
        host.root().offer (ids::transportV1, Table::TransportV1, "t1");

        if (withSecondVersion)
        {
            host.root().offer (ids::transportV2, Table::TransportV2, "t2");
            host.root().offer (ids::transportV3, Table::TransportV3, "t3");
        }

        AAX_VTransport transport (unknownOf (host));
        double tempo = 0.0;
        int32_t a = 0, b = 0;
        bool flag = false;
        int64_t x = 0, y = 0;
        // The same locals are reused by several rows, since only the call text and the result are
        // compared.
        AAX_EFrameRate rate {};

        const std::vector<Operation> operations = {
            { [&] { return transport.GetCurrentTempo (&tempo); },                        "host.t1.3(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetCurrentMeter (&a, &b); },                        "host.t1.4(out, out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.IsTransportPlaying (&flag); },                      "host.t1.5(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetCurrentTickPosition (&x); },                     "host.t1.6(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetCurrentLoopPosition (&flag, &x, &y); },          "host.t1.7(out, out, out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetCurrentNativeSampleLocation (&x); },             "host.t1.8(out)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetCustomTickPosition (&x, 480); },                 "host.t1.9(out, 480)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetBarBeatPosition (&a, &b, &x, 96000); },          "host.t1.10(out, out, out, 96000)", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.ForwardToV1Slot11(); },                             "host.t1.11()", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.ForwardToV1Slot12(); },                             "host.t1.12()", AAX_ERROR_NULL_OBJECT },
            { [&] { return transport.GetTimelineSelectionStartPosition (&x); },          "host.t2.13(out)", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return transport.GetTimeCodeInfo (&rate, &x); },                     "host.t2.14(out, out)", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return transport.ForwardToV2Slot15(); },                             "host.t2.15()", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return transport.ForwardToV2Slot16(); },                             "host.t2.16()", AAX_ERROR_UNIMPLEMENTED },
            { [&] { return transport.ForwardToV3Slot17(); },                             "host.t3.17()", AAX_ERROR_UNIMPLEMENTED },
        };

        expectForwarding (host, operations, withSecondVersion ? std::set<std::string> { "host.t1", "host.t2", "host.t3" }
                                                              : std::set<std::string> { "host.t1" });
    }
}

TEST (Transport, ATimeCodeOffsetKeptIn32BitsGetsTheHostsWideOffsetNarrowed)
{
    Host host;
    auto& v2 = host.root().offer (ids::transportV2, Table::TransportV2, "t2");
    v2.object->outputs[{ 14, 0 }] = 5;          // frame rate code
    v2.object->outputs[{ 14, 1 }] = -1200;      // offset, written as 64 bits

    const AAX_VTransport transport (unknownOf (host));
    const AAX_ITransport& seenByJuce = transport;

    AAX_EFrameRate rate {};
    int32_t offset = 0;
    EXPECT_EQ (seenByJuce.GetTimeCodeInfo (&rate, &offset), AAX_SUCCESS);
    EXPECT_EQ (rate, 5);
    EXPECT_EQ (offset, -1200);
}

TEST (AutomationDelegate, OperationsReachTheirSlots)
{
    Host host;
    host.root().offer (ids::automationDelegate, Table::AutomationDelegate, "a");
    AAX_VAutomationDelegate delegate (unknownOf (host));

    // The missing results of 0 are only placeholders: "host.a" is always offered here, so the
    // missing branch does not run.
    const std::vector<Operation> operations = {
        { [&] { return delegate.RegisterParameter ("gain"); },          "host.a.3(\"gain\")", 0 },
        { [&] { return delegate.UnregisterParameter ("gain"); },        "host.a.4(\"gain\")", 0 },
        { [&] { return delegate.RequestValueChange ("gain", 0.25); },   "host.a.5(\"gain\", 0.25)", 0 },
        { [&] { return delegate.ReportCurrentValue ("gain", 0.5); },    "host.a.6(\"gain\", 0.5)", 0 },
        { [&] { return delegate.RequestTouch ("gain"); },               "host.a.7(\"gain\")", 0 },
        { [&] { return delegate.RequestRelease ("gain"); },             "host.a.8(\"gain\")", 0 },
        { [&] { return delegate.ForwardToV1Slot9(); },                  "host.a.9()", 0 },
    };

    expectForwarding (host, operations, { "host.a" });
}

//==============================================================================
TEST (PageTable, EachOperationReachesItsVersionAndSlot)
{
    Host host;
    // makeObject numbers the name, so this object's calls log as "pages1...".
    auto& onlySecond = host.makeObject ("pages");
    onlySecond.offer (ids::pageTableV2, Table::PageTableV2, "v2");

    {
        // pointer() hands out the v2 interface without adding a reference, so the count of 1
        // checked below comes from the wrapper itself.
        AAX_VPageTable table (static_cast<IACFUnknown*> (onlySecond.pointer (ids::pageTableV2)));
        // With only the second version offered, IsSupported must be false.
        EXPECT_FALSE (table.IsSupported());

        using Forward = AAX_Result (AAX_IPageTable::*)();
        const Forward firstVersion[] = {
            &AAX_IPageTable::ForwardToV1Slot3, &AAX_IPageTable::ForwardToV1Slot4, &AAX_IPageTable::ForwardToV1Slot5,
            &AAX_IPageTable::ForwardToV1Slot6, &AAX_IPageTable::ForwardToV1Slot7, &AAX_IPageTable::ForwardToV1Slot8,
            &AAX_IPageTable::ForwardToV1Slot9, &AAX_IPageTable::ForwardToV1Slot10, &AAX_IPageTable::ForwardToV1Slot11 };
        const Forward secondVersion[] = {
            &AAX_IPageTable::ForwardToV2Slot12, &AAX_IPageTable::ForwardToV2Slot13, &AAX_IPageTable::ForwardToV2Slot14,
            &AAX_IPageTable::ForwardToV2Slot15, &AAX_IPageTable::ForwardToV2Slot16, &AAX_IPageTable::ForwardToV2Slot17,
            &AAX_IPageTable::ForwardToV2Slot18, &AAX_IPageTable::ForwardToV2Slot19 };

        host.clearCalls();

        // First-version operations must answer unimplemented without reaching the host, as the
        // empty log below checks.
        for (auto forward : firstVersion)
            EXPECT_EQ ((table.*forward)(), AAX_ERROR_UNIMPLEMENTED);

        EXPECT_TRUE (host.calls.empty());

        Texts expected;

        // The second-version slots run from 12 to 19 in array order, so this counter builds the
        // matching call texts.
        int slot = 12;

        for (auto forward : secondVersion)
        {
            EXPECT_EQ ((table.*forward)(), AAX_SUCCESS);
            expected.push_back ("pages1.v2." + std::to_string (slot++) + "()");
        }

        EXPECT_EQ (host.callTexts(), expected);
        // The wrapper holds exactly one reference while it lives.
        EXPECT_EQ (onlySecond.references, 1);
    }

    // Leaving the scope destroys the wrapper, which must release its reference.
    EXPECT_EQ (onlySecond.references, 0);
}
