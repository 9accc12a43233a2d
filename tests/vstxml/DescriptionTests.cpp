/*
 * Tests for VSTXMLInfo, which reads a VSTParametersStructure XML element into value types,
 * templates, a parameter tree and a built-in switch value type. Most tests pass a bare fragment
 * through parse, which wraps it in the root element, and then check the resulting tree. The tests
 * expect element names to match without regard to case and attribute names to match exactly. They
 * also check that number parsing is lenient, that template groups are expanded with their own
 * variables, and that entry ranges come either from text or from an even split. The last three
 * tests expect that deep nesting and costly expansion are cut off instead of running without
 * limit.
 */
#include "vst2host/VSTXMLInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using Param = VSTXMLInfo::Param;
using Group = VSTXMLInfo::Group;

// Lets fixtures be written as bare children of the root. A body that is not well-formed XML
// records a non-fatal failure and returns null, so each caller asserts non-null before it reads
// the result.
std::unique_ptr<VSTXMLInfo> parse (const juce::String& body)
{
    const auto root = juce::XmlDocument::parse ("<VSTParametersStructure>" + body + "</VSTParametersStructure>");

    if (root == nullptr)
    {
        ADD_FAILURE() << "fixture is not XML: " << body;
        return {};
    }

    return std::make_unique<VSTXMLInfo> (*root);
}

// Each cast yields null when the node is of the other kind, so these helpers both tell a Param
// from a Group and give access to its fields.
const Param* asParam (const VSTXMLInfo::Base* node)    { return dynamic_cast<const Param*> (node); }
const Group* asGroup (const VSTXMLInfo::Base* node)    { return dynamic_cast<const Group*> (node); }

// Converts to std::string so that EXPECT_EQ can compare whole lists and print them when they
// differ.
std::vector<std::string> toVector (const juce::StringArray& a)
{
    std::vector<std::string> v;
    for (const auto& s : a)
        v.push_back (s.toStdString());
    return v;
}

// NaN never compares equal to itself, so two NaNs are treated as the same here. All other values
// use plain ==, so 0.0f and -0.0f also match.
bool sameFloat (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || a == b;
}

} // namespace

//==============================================================================
TEST (VSTXMLInfo, ReadsTheTreeInDocumentOrder)
{
    // Each line of this fixture covers one rule: mixed-case element names, stray text, unknown
    // elements, nested definitions, duplicate and wrong-case template names, a variable list, and
    // a template that comes after its use.
    const auto info = parse (R"(
        <valuetype name="Mode" label="m"><Entry name="A"/><ENTRY name="B"/></valuetype>
        <Param id="0" name="Gain" label="dB" type="Mode" numberOfStates="2" defaultValue="0.5"/>
        stray text
        <Unknown id="7" name="ignored"/>
        <Entry name="ignored"/>
        <Group name="Outer">
            <Param ID="9" name="NoId"/>
            <group name="Inner"><PARAM id="2" name="Deep"/></group>
            <ValueType name="NotTopLevel"/>
            <Template name="NotTopLevel"/>
        </Group>
        <Template name="Band">
            <Param id="base+1" name="Freq" label="Hz" shortName="F" numberOfStates="3" defaultValue="0.25" type="t"/>
            text is no element
            <Anything id="base+2" name="Q"/>
        </Template>
        <Template name="Band"><Param id="base+50" name="Gain2"/></Template>
        <Template name="band"><Param id="0" name="WrongCase"/></Template>
        <Group name="Band 1" template="Band" values=" base = 9 ; base=10 ;x">
            <Param id="99" name="ignored"/>
        </Group>
        <Group name="Early" template="Late"/>
        <Template name="Late"><Param id="1" name="Never"/></Template>
    )");
    ASSERT_NE (info, nullptr);

    ASSERT_EQ (info->valueTypes.size(), 1);
    const auto& mode = *info->valueTypes[0];
    EXPECT_EQ (mode.name, "Mode");
    EXPECT_EQ (mode.label, "m");
    ASSERT_EQ (mode.entries.size(), 2);
    EXPECT_EQ (mode.entries[1]->name, "B");

    // The four top-level nodes are Gain, Outer, Band 1 and Early. The valuetype, the templates,
    // Unknown, the stray Entry and the text do not enter the tree.
    ASSERT_EQ (info->paramTree.size(), 4);

    const auto* gain = asParam (info->paramTree[0]);
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->id, 0);
    EXPECT_EQ (gain->name, "Gain");
    EXPECT_EQ (gain->label, "dB");
    EXPECT_EQ (gain->type, "Mode");
    EXPECT_EQ (gain->numberOfStates, 2);
    EXPECT_EQ (gain->defaultValue, 0.5f);
    EXPECT_EQ (gain->parent, nullptr);

    // Attribute names are exact ("ID" is not "id"); element names ignore case.
    const auto* outer = asGroup (info->paramTree[1]);
    ASSERT_NE (outer, nullptr);
    EXPECT_EQ (outer->name, "Outer");
    EXPECT_EQ (outer->parent, nullptr);
    // The ValueType and Template inside Outer are not read as definitions, so only the Param and
    // the inner group remain.
    ASSERT_EQ (outer->children.size(), 2);
    const auto* noId = asParam (outer->children[0]);
    ASSERT_NE (noId, nullptr);
    // The "ID" attribute is not read, so the id falls back to 0.
    EXPECT_EQ (noId->id, 0);
    EXPECT_EQ (noId->parent, outer);
    const auto* inner = asGroup (outer->children[1]);
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->parent, outer);
    ASSERT_EQ (inner->children.size(), 1);
    EXPECT_EQ (inner->children[0]->parent, inner);
    EXPECT_EQ (asParam (inner->children[0])->id, 2);

    // Both "Band" templates fill the group, in read order; its own children are
    // ignored. The variable "base " (trailing blank) does not match "base".
    const auto* band = asGroup (info->paramTree[2]);
    ASSERT_NE (band, nullptr);
    ASSERT_EQ (band->children.size(), 3);

    // Only the second pair, base=10, defines the variable. So base+1 gives 11, base+2 gives 12 and
    // base+50 gives 60, and the trailing "x" does not change this. Q comes from an <Anything>
    // element, so every child element of a template becomes a parameter, whatever its name.
    const struct { int id; const char* name; } expected[] = { { 11, "Freq" }, { 12, "Q" }, { 60, "Gain2" } };

    for (int i = 0; i < 3; ++i)
    {
        const auto* p = asParam (band->children[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->id, expected[i].id);
        EXPECT_EQ (p->name, expected[i].name);
        EXPECT_EQ (p->parent, band);
        // An expanded copy holds the evaluated id and no expression. The template's originals keep
        // their expression text with id 0 (see below).
        EXPECT_TRUE (p->expression.isEmpty());
    }

    const auto* freq = asParam (band->children[0]);
    EXPECT_EQ (freq->label, "Hz");
    EXPECT_EQ (toVector (freq->shortNames), std::vector<std::string> { "F" });
    EXPECT_EQ (freq->numberOfStates, 3);
    EXPECT_EQ (freq->defaultValue, 0.25f);
    EXPECT_EQ (freq->type, "t");

    // A template read later in the document is not seen.
    const auto* early = asGroup (info->paramTree[3]);
    ASSERT_NE (early, nullptr);
    // The template named "band" did not add WrongCase to Band 1 either, so template names are
    // matched exactly.
    EXPECT_EQ (early->children.size(), 0);

    // All four templates are kept, including the duplicate "Band", the unused "band" and "Late",
    // which was read too late to be used.
    ASSERT_EQ (info->templates.size(), 4);
    const auto& firstTemplate = *info->templates[0];
    ASSERT_EQ (firstTemplate.params.size(), 2);
    EXPECT_EQ (firstTemplate.params[0]->expression, "base+1");
    EXPECT_EQ (firstTemplate.params[0]->id, 0);
    EXPECT_EQ (firstTemplate.params[0]->parent, nullptr);
    EXPECT_EQ (firstTemplate.params[1]->name, "Q");
}

TEST (VSTXMLInfo, ReadsNumbersAndShortNames)
{
    // Leading whitespace is skipped, the sign must directly precede the digits, and reading stops
    // at the first non-digit. Anything else gives 0. For example, "4294967297" is 2^32 + 1, which
    // wraps to 1.
    const struct { const char* text; int32_t value; } integers[] = {
        { "42",          42 },
        { " \t42abc",    42 },
        { "+7",          7 },
        { "-3",          -3 },
        { "- 3",         0 },
        { "abc",         0 },
        { "",            0 },
        { "1.9",         1 },
        { "4294967297",  1 },           // wraps like the int32 it fills
        { "-2147483648", std::numeric_limits<int32_t>::min() },
    };

    for (const auto& c : integers)
    {
        SCOPED_TRACE (c.text);
        // The same text goes into both id and numberOfStates, which shows that both attributes
        // share one integer reader.
        const auto info = parse (juce::String ("<Param id=\"") + c.text + "\" numberOfStates=\"" + c.text + "\"/>");
        ASSERT_NE (info, nullptr);
        const auto* p = asParam (info->paramTree[0]);
        EXPECT_EQ (p->id, c.value);
        EXPECT_EQ (p->numberOfStates, c.value);
    }

    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Leading blanks and a bare leading "." are accepted, and trailing characters are ignored.
    // Out-of-range magnitudes become ±infinity, and "nan" becomes NaN, which sameFloat compares.
    const struct { const char* text; float value; } defaults[] = {
        { "0.75",   0.75f },
        { " .5x",   0.5f },
        { "x",      0.0f },
        { "1e999",  inf },
        { "-1e300", -inf },
        { "nan",    std::numeric_limits<float>::quiet_NaN() },
    };

    for (const auto& c : defaults)
    {
        SCOPED_TRACE (c.text);
        const auto info = parse (juce::String ("<Param defaultValue=\"") + c.text + "\"/>");
        ASSERT_NE (info, nullptr);
        EXPECT_TRUE (sameFloat (asParam (info->paramTree[0])->defaultValue, c.value));
    }

    // The text is split on commas, each piece is trimmed, and empty pieces are dropped, so " , "
    // gives no names at all.
    const struct { const char* text; std::vector<std::string> names; } shortNames[] = {
        { " Vol , V ,, ",  { "Vol", "V" } },
        { "Output,Out,O",  { "Output", "Out", "O" } },
        { "",              {} },
        { " , ",           {} },
    };

    for (const auto& c : shortNames)
    {
        SCOPED_TRACE (c.text);
        const auto info = parse (juce::String ("<Param shortName=\"") + c.text + "\"/>");
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (toVector (asParam (info->paramTree[0])->shortNames), c.names);
    }
}

TEST (VSTXMLInfo, EntryValueTextsGiveRanges)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    // At the low end "[" means inclusive and "]" exclusive; at the high end it is the other way
    // round. A bare "0.5" has both ends open, so not even 0.5 is inside. With three numbers, the
    // first gives low and the last gives high. Unreadable numbers read as 0. A NaN low end
    // contains nothing, because every comparison with NaN fails.
    const struct
    {
        const char* text;
        float low, high;
        bool inclusiveLow, inclusiveHigh;
        std::vector<float> inside, outside;
    } cases[] = {
        { "[0, 0.5[",          0.0f, 0.5f, true,  false, { 0.0f, 0.25f },  { 0.5f, -0.01f } },
        { "[0.5, 1]",          0.5f, 1.0f, true,  true,  { 0.5f, 1.0f },   { 0.49f, 1.01f } },
        { "]0.2, 0.4]",        0.2f, 0.4f, false, true,  { 0.3f, 0.4f },   { 0.2f, 0.41f } },
        { "0.5",               0.5f, 0.5f, false, false, {},               { 0.5f } },
        { "[0.5]",             0.5f, 0.5f, true,  true,  { 0.5f },         { 0.49f, 0.51f } },
        { "[ 1 , 2 , 3 ]",     1.0f, 3.0f, true,  true,  { 2.5f },         { 0.5f } },
        { "[abc, x]",          0.0f, 0.0f, true,  true,  { 0.0f },         { 0.1f } },
        { "[nan, 1]",          nan,  1.0f, true,  true,  {},               { 0.0f, 1.0f } },
        { "[-1e300, 1e300]",   -inf, inf,  true,  true,  { 0.0f, 1e30f },  {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto info = parse (juce::String ("<ValueType><Entry value=\"") + c.text + "\"/></ValueType>");
        ASSERT_NE (info, nullptr);
        const auto& range = info->valueTypes[0]->entries[0]->range;

        EXPECT_TRUE (sameFloat (range.low, c.low)) << range.low;
        EXPECT_TRUE (sameFloat (range.high, c.high)) << range.high;
        EXPECT_EQ (range.inclusiveLow, c.inclusiveLow);
        EXPECT_EQ (range.inclusiveHigh, c.inclusiveHigh);

        for (auto v : c.inside)   EXPECT_TRUE (range.contains (v)) << v;
        for (auto v : c.outside)  EXPECT_FALSE (range.contains (v)) << v;
        // NaN lies outside every range, whatever its ends.
        EXPECT_FALSE (range.contains (nan));
    }
}

TEST (VSTXMLInfo, EntriesWithoutValueSplitEvenly)
{
    struct Range { float low, high; bool inclusiveHigh; };

    const struct { const char* children; std::vector<Range> ranges; } cases[] = {
        { R"(<Entry/><Entry/><Entry/>)",
          { { 0.0f, 1.0f / 3.0f, false }, { 1.0f / 3.0f, 2.0f / 3.0f, false }, { 2.0f / 3.0f, 1.0f, true } } },

        // Every child element counts, so the last third is never reached.
        { R"(<Entry/><Entry/><Entry/><Other/>)",
          { { 0.0f, 0.25f, false }, { 0.25f, 0.5f, false }, { 0.5f, 0.75f, false } } },

        // A given range keeps the entry's place; an empty value splits too.
        { R"(<Entry value="[0.9, 0.95]"/><Entry/>)",
          { { 0.9f, 0.95f, true }, { 0.5f, 1.0f, true } } },
        // Text content is no element.
        { R"(<Entry/>text<Entry/>)",
          { { 0.0f, 0.5f, false }, { 0.5f, 1.0f, true } } },
        { R"(<Entry value=""/>)",
          { { 0.0f, 1.0f, true } } },
    };

    // Entry i of n child elements gets [i/n, (i+1)/n[. The high end is closed only for the
    // document's last child. With a fourth <Other/>, n is 4, so the three entries cover [0, 0.75[
    // and no entry holds 1.0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.children);
        const auto info = parse (juce::String ("<ValueType name=\"v\">") + c.children + "</ValueType>");
        ASSERT_NE (info, nullptr);
        const auto& entries = info->valueTypes[0]->entries;
        ASSERT_EQ ((size_t) entries.size(), c.ranges.size());

        for (size_t i = 0; i < c.ranges.size(); ++i)
        {
            const auto& r = entries[(int) i]->range;
            EXPECT_FLOAT_EQ (r.low, c.ranges[i].low) << i;
            EXPECT_FLOAT_EQ (r.high, c.ranges[i].high) << i;
            // Both split ranges and ranges given as text are inclusive at the low end in all of
            // these cases.
            EXPECT_TRUE (r.inclusiveLow) << i;
            EXPECT_EQ (r.inclusiveHigh, c.ranges[i].inclusiveHigh) << i;
        }
    }

    const auto fourChildren = parse (R"(<ValueType><Entry/><Entry/><Entry/><Other/></ValueType>)");
    for (auto* e : fourChildren->valueTypes[0]->entries)
        EXPECT_FALSE (e->range.contains (1.0f));
}

TEST (VSTXMLInfo, BuiltInSwitchValueType)
{
    // An empty body gives an empty tree, but the switch value type is always present, unnamed,
    // with the entries Off and On.
    const auto info = parse ("");
    ASSERT_NE (info, nullptr);
    EXPECT_TRUE (info->paramTree.isEmpty());

    const auto& entries = info->switchValueType.entries;
    ASSERT_EQ (entries.size(), 2);
    EXPECT_EQ (entries[0]->name, "Off");
    EXPECT_EQ (entries[1]->name, "On");
    EXPECT_TRUE (info->switchValueType.name.isEmpty());

    // The cases place Off below 0.5 and On from 0.5 up to 1.0. Values outside [0, 1] match neither
    // entry.
    const struct { float value; int entry; } cases[] = { { 0.0f, 0 }, { 0.2f, 0 }, { 0.5f, 1 }, { 1.0f, 1 }, { 1.5f, -1 }, { -0.1f, -1 } };

    for (const auto& c : cases)
    {
        // Takes the first entry whose range contains the value, or -1 when none does.
        int found = -1;
        for (int i = 0; i < entries.size() && found < 0; ++i)
            if (entries[i]->range.contains (c.value))
                found = i;

        EXPECT_EQ (found, c.entry) << c.value;
    }
}

TEST (VSTXMLInfo, FindParamByIdSearchesDepthFirst)
{
    const auto info = parse (R"(
        <Param id="1" name="top1"/>
        <Group name="G">
            <Param id="2" name="g2"/>
            <Group name="H"><Param id="3" name="h3"/><Param id="1" name="h1"/></Group>
            <Param id="3" name="g3"/>
        </Group>
        <Param id="3" name="top3"/>
        <Template name="T"><Param id="4" name="template"/></Template>
    )");
    ASSERT_NE (info, nullptr);

    const auto* g = asGroup (info->paramTree[1]);
    ASSERT_NE (g, nullptr);
    const auto* h = asGroup (g->children[1]);
    ASSERT_NE (h, nullptr);

    // A null group searches the whole tree; a given group searches only its own subtree. Id 3
    // finds h3 because H comes before g3 and top3 in depth-first order. Id 0 finds nothing, even
    // though the template originals hold id 0, so templates are not searched.
    const struct { int32_t id; const Group* group; const char* name; } cases[] = {
        { 1, nullptr, "top1" },
        { 3, nullptr, "h3" },       // first in depth-first document order
        { 2, nullptr, "g2" },
        { 3, g,       "h3" },
        { 1, g,       "h1" },
        { 1, h,       "h1" },
        { 2, h,       nullptr },
        { 4, nullptr, nullptr },    // template parameters are never found
        { 0, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto* found = info->findParamById (c.id, c.group);

        if (c.name == nullptr)
            EXPECT_EQ (found, nullptr) << c.id;
        else if (found == nullptr)
            ADD_FAILURE() << "id " << c.id << " not found";
        else
            EXPECT_EQ (found->name, c.name) << c.id;
    }
}

//==============================================================================
TEST (VSTXMLInfo, DeepNestingIsCutOff)
{
    constexpr int levels = 3000;
    // The tree is built directly rather than parsed from text. Each level's group holds a Param
    // whose id equals the level, followed by the next group as its last child.
    juce::XmlElement root ("VSTParametersStructure");
    auto* e = &root;

    for (int level = 1; level <= levels; ++level)
    {
        e = e->createNewChildElement ("Group");
        e->createNewChildElement ("Param")->setAttribute ("id", level);
    }

    const VSTXMLInfo info (root);

    int depth = 0;
    // Counts the nested groups that were kept by following each group's last child. The deepest
    // kept group holds the Param with id depth, so depth is found and depth + 1 is not.
    for (auto* g = asGroup (info.paramTree[0]); g != nullptr; g = asGroup (g->children.getLast()))
        ++depth;

    EXPECT_GE (depth, 16);
    EXPECT_LT (depth, levels);
    EXPECT_NE (info.findParamById (depth, nullptr), nullptr);
    EXPECT_EQ (info.findParamById (depth + 1, nullptr), nullptr);
    EXPECT_EQ (info.findParamById (levels, nullptr), nullptr);
}

TEST (VSTXMLInfo, TemplateExpansionIsBounded)
{
    // 200 groups of 2000 parameters could give 400 000 nodes. Group g sets i = g × 2000, so its
    // ids run on from the previous group's, and group 0 holds ids 0 to 1999.
    constexpr int paramsPerTemplate = 2000, groups = 200;

    juce::String body ("<Template name=\"T\">");
    for (int i = 0; i < paramsPerTemplate; ++i)
        body << "<Param id=\"i+" << i << "\"/>";
    body << "</Template>";

    for (int g = 0; g < groups; ++g)
        body << "<Group template=\"T\" values=\"i=" << g * paramsPerTemplate << "\"/>";

    const auto info = parse (body);
    ASSERT_NE (info, nullptr);
    ASSERT_EQ (info->paramTree.size(), groups);

    // The first groups are whole; the total stops well short of 400 000.
    const auto* first = asGroup (info->paramTree[0]);
    ASSERT_EQ (first->children.size(), paramsPerTemplate);
    EXPECT_EQ (asParam (first->children.getLast())->id, paramsPerTemplate - 1);

    int total = 0;
    for (auto* node : info->paramTree)
        total += asGroup (node)->children.size();

    // At least ten whole groups (20 000 parameters) must be present, but not all 200 of them.
    EXPECT_GE (total, 10 * paramsPerTemplate);
    EXPECT_LT (total, groups * paramsPerTemplate);
}

TEST (VSTXMLInfo, CostlyExpressionsEndTheExpansion)
{
    // Long expressions and long variable lists: each evaluation gives up (id 0),
    // and after a few groups the expansion stops altogether.
    const auto longExpression = juce::String::repeatedString ("a+", 20000);

    juce::String values;
    for (int i = 0; i < 5000; ++i)
        values << "v" << i << "=" << i << ";";
    values << "a=1";

    juce::String body ("<Template name=\"T\">");
    for (int i = 0; i < 50; ++i)
        body << "<Param id=\"" << longExpression << "\"/>";
    body << "</Template>";

    for (int g = 0; g < 20; ++g)
        body << "<Group template=\"T\" values=\"" << values << "\"/>";

    const auto info = parse (body);
    ASSERT_NE (info, nullptr);
    // All 20 groups exist. The first group holds all 50 parameters, each with id 0, while the last
    // group holds none.
    ASSERT_EQ (info->paramTree.size(), 20);

    const auto* first = asGroup (info->paramTree.getFirst());
    ASSERT_EQ (first->children.size(), 50);
    EXPECT_EQ (asParam (first->children[0])->id, 0);
    EXPECT_EQ (asGroup (info->paramTree.getLast())->children.size(), 0);
}
