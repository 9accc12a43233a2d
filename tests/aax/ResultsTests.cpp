/*
 * Checks the library's result-code helpers and the paths it takes to host services. The helpers
 * give each code a name and its decimal text and build the text of exceptions. AAX_CheckedResult
 * traces a failure code and then throws it. Traces are cut to length, and asserts are reported
 * only through the third services version. ServicesHost offers those versions for each test and
 * records the calls, and outside one AAX::hostServices is null.
 */
#include "AAXTestHost.h"

#include <AAX_ACFModule.h>
#include <AAX_Assert.h>
#include <AAX_Errors.h>
#include <AAX_Exception.h>
#include <AAX_Trace.h>

#include <gtest/gtest.h>

#include <climits>

using aaxtest::ServicesHost;

TEST (ResultName, NamedCodesAndRanges)
{
    // Names come from a table with gaps; -20600 through -21000 inclusive count as plug-in defined,
    // while the neighbours -20599 and -21001 fall outside.
    const struct { AAX_Result code; const char* name; } cases[] = {
        { 0,        "AAX_SUCCESS" },
        { -20001,   "AAX_ERROR_INVALID_PARAMETER_ID" },
        { -20028,   "AAX_RESULT_NEW_PACKET_POSTED" },
        { -20029,   "<unknown error code>" },          // a gap in the table
        { -20030,   "AAX_ERROR_PLUGIN_NULL_PARAMETER" },
        { -20046,   "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW" },
        { -20047,   "<unknown error code>" },
        { -20600,   "plug-in defined error" },
        { -21000,   "plug-in defined error" },
        { -20599,   "<unknown error code>" },
        { -21001,   "<unknown error code>" },
        { 1,        "<unknown error code>" },
        { INT_MIN,  "<unknown error code>" },
        { INT_MAX,  "<unknown error code>" },          // near the top: no overflow on the way
        { INT_MAX - 20999, "<unknown error code>" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AAX_ResultName (c.code), c.name) << c.code;
}

TEST (ResultNumber, SignedDecimal)
{
    EXPECT_EQ (AAX_ResultNumber (-20004), "-20004");
    EXPECT_EQ (AAX_ResultNumber (INT_MIN), "-2147483648");
}

TEST (Exceptions, FullTextOfAnyAndResultError)
{
    EXPECT_EQ (AAX::Exception::Any ("broken").What(), "broken");
    // Function and line are appended after a space, each with its label; an empty function name
    // drops its part.
    EXPECT_EQ (AAX::Exception::Any ("broken", "Fill", "12").What(), "broken func:Fill line:12");
    EXPECT_EQ (AAX::Exception::Any ("broken", "", "12").What(), "broken line:12");

    const AAX::Exception::ResultError error (-20009);
    EXPECT_EQ (error.What(), "AAX_ERROR_UNIMPLEMENTED (-20009)");
    EXPECT_EQ (error.Result(), -20009);

    // A copy keeps the same text.
    const auto copy = error;
    EXPECT_EQ (copy.What(), error.What());
}

TEST (CheckedResult, SuccessIsSilentAndARefusedCodeIsTracedThenThrown)
{
    ServicesHost host;

    // Assigning success neither traces nor throws.
    AAX_CheckedResult result = AAX_SUCCESS;
    EXPECT_TRUE (host.traces().empty());

    try
    {
        // Assigning a failure code traces it and throws ResultError; the stored value stays at
        // success and the failed code remains available from LastError.
        result = AAX_ERROR_NULL_OBJECT;
        FAIL() << "no exception";
    }
    catch (const AAX::Exception::ResultError& error)
    {
        EXPECT_EQ (error.Result(), AAX_ERROR_NULL_OBJECT);
    }

    EXPECT_EQ (result.Get(), AAX_SUCCESS);
    EXPECT_EQ (result.LastError(), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (host.traces(), (std::vector<std::string> {
        "services1.v1.4(67108864, \"AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)\")" }));
}

TEST (Trace, ReachesTheHostCutTo511Characters)
{
    ServicesHost host;
    const std::string longText (600, 'x');

    // A 600-character text reaches the host as its first 511 characters, and the call returns 0.
    EXPECT_EQ (AAX_Trace (AAX_eTracePriority_Error, "%s", longText.c_str()), 0);

    ASSERT_EQ (host.traces().size(), 1u);
    EXPECT_EQ (host.traces()[0], "services1.v1.4(134217728, \"" + std::string (511, 'x') + "\")");
}

TEST (Trace, WithoutServicesNothingIsSentAndWithoutTheFirstVersionTheResultSaysSo)
{
    EXPECT_EQ (AAX::hostServices, nullptr);
    EXPECT_EQ (AAX_Trace (AAX_eTracePriority_Error, "lost"), AAX_SUCCESS);

    // The flags say which service versions the host offers; without the first, the trace returns
    // the null-object error and sends nothing.
    ServicesHost host (ServicesHost::Versions { false, true, true });
    EXPECT_EQ (AAX_Trace (AAX_eTracePriority_Error, "lost"), AAX_ERROR_NULL_OBJECT);
    EXPECT_TRUE (host.traces().empty());
}

TEST (Assert, OnlyAFalseConditionIsReportedAndOnlyWithTheThirdVersion)
{
    {
        ServicesHost host;
        AAX_Assert (true, "file", 1, "fine");
        AAX_Assert (false, "aax_cparameter", 834, "0 < numSteps");
        EXPECT_EQ (host.host.callTexts ("services3.v3.6"), (std::vector<std::string> {
            "services3.v3.6(\"aax_cparameter\", 834, \"0 < numSteps\", 1)" }));
    }
    {
        // Without the third version, the failed assert is dropped.
        ServicesHost host (ServicesHost::Versions { true, true, false });
        AAX_Assert (false, "file", 1, "dropped");
        EXPECT_TRUE (host.host.calls.empty());
    }

    // Without any services host, a failed assert has nowhere to go and is not reported.
    AAX_Assert (false, "file", 1, "no services at all");
}
