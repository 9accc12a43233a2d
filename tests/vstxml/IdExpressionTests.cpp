#include "vst2host/VSTXMLInfo.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

struct ExpressionCase
{
    const char* expression;
    std::vector<const char*> variables;
    int32_t id;
};

void PrintTo (const ExpressionCase& c, std::ostream* os)
{
    *os << '"' << c.expression << "\" with";
    for (auto* v : c.variables)
        *os << " \"" << v << '"';
}

class IdExpression : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P (IdExpression, Evaluates)
{
    juce::StringArray variables;
    for (auto* v : GetParam().variables)
        variables.add (v);

    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression (GetParam().expression, variables), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P (Examples, IdExpression, ::testing::Values (
    ExpressionCase { "base+i",    { "base=100", "i=2" },  102 },
    ExpressionCase { "i*2",       { "i=3" },              32 },    // "3*2" keeps only "32"
    ExpressionCase { "i-1",       { "i=0" },              -1 },
    ExpressionCase { "-i",        { "i=5" },              -5 },
    ExpressionCase { "5--3",      {},                     2 },
    ExpressionCase { "j+1",       { "i=1" },              1 },     // unknown names are dropped
    ExpressionCase { "ii+i",      { "i=1", "ii=20" },     21 },    // whole words only
    ExpressionCase { "(i + 4)",   { "i=2" },              6 },
    ExpressionCase { "base+i",    { "base=100", "i=-3" }, 97 },
    ExpressionCase { "i+1",       { "i =4" },             1 },     // the name is "i "
    ExpressionCase { "i +1",      { "i =4" },             5 },
    ExpressionCase { "i+i+i",     { "i=7" },              21 },
    ExpressionCase { "i+1",       { "i=1=2" },            2 },     // value ends at the second "="
    ExpressionCase { "i+1",       { "i", "=5", "i=x" },   1 },     // no "=", empty name, no digits
    ExpressionCase { "i_j+1",     { "i=5" },              6 },     // "_" is no letter: "5_j"
    ExpressionCase { "",          { "i=5" },              0 },
    ExpressionCase { "+-+",       {},                     0 }));

// Each replacement is followed by a new search from the start: after the second
// "a-" becomes "-5", the first one stands alone too.
INSTANTIATE_TEST_SUITE_P (SearchRestarts, IdExpression, ::testing::Values (
    ExpressionCase { "a-a-",      { "a-=-5" },            -10 }));

INSTANTIATE_TEST_SUITE_P (Overflow, IdExpression, ::testing::Values (
    ExpressionCase { "2147483647+1",  {},                 std::numeric_limits<int32_t>::min() },
    ExpressionCase { "4294967296+1",  {},                 1 },
    ExpressionCase { "i+i",           { "i=4294967295" }, -2 }));

// Names made of digits could be brought back by their own values; they replace
// nothing, so the evaluation ends.
INSTANTIATE_TEST_SUITE_P (NumericNames, IdExpression, ::testing::Values (
    ExpressionCase { "1",         { "1=1" },              1 },
    ExpressionCase { "5",         { "5=-5" },             5 },
    ExpressionCase { "-5+1",      { "-5=-5" },            -4 },
    ExpressionCase { "1+i",       { "1=9", "i=1" },       2 }));

TEST (IdExpressionLimits, TooCostlyGivesZero)
{
    const auto longSum = juce::String::repeatedString ("1+", 2'000'000);
    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression (longSum, {}), 0);

    juce::StringArray manyVariables;
    for (int i = 0; i < 1'000'000; ++i)
        manyVariables.add ("v=1");
    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression ("v", manyVariables), 0);

    // Each "a" grows into eleven characters.
    const auto manyNames = juce::String::repeatedString ("a+", 200'000);
    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression (manyNames, { "a=-2147483648" }), 0);

    // Well inside the limits the same shapes are evaluated in full.
    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression (juce::String::repeatedString ("1+", 1000), {}), 1000);
    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression ("v", juce::StringArray::fromTokens (juce::String::repeatedString ("v=1;", 1000), ";", "")), 1);
    EXPECT_EQ (VSTXMLInfo::evaluateIdExpression (juce::String::repeatedString ("a+", 100), { "a=3" }), 300);
}

} // namespace
