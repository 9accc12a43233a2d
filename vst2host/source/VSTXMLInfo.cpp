/*
 * Reads an XML parameter description into a tree of params and groups, a list of value types and a
 * list of templates, then looks params up by id. A Reader walks the root's children once in
 * document order. A group that names a template gets one param per template param. That param's id
 * comes from putting the group's "name=value" pieces into the template's id expression and adding
 * the signed numbers left. Every loop over the input is bounded by depth, count and character-step
 * budgets, and a budget that runs out gives id 0 or stops expansion rather than failing.
 */
#include "vst2host/VSTXMLInfo.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// The description comes from outside the program, so every loop over it is
// bounded: group nesting, parameters made from templates, and the work one id
// expression (and all of them together) may take.
constexpr int maxGroupDepth = 64;
// Counted across the whole description by one Reader, not per group or template.
constexpr int maxTemplateParams = 1 << 15;
constexpr int64_t expressionBudget = 1 << 20;          // character steps per expression
// Equals 64 full expression budgets; expansion stops once less than one full budget remains, so
// this total never goes below zero.
constexpr int64_t templateExpansionBudget = 1 << 26;   // character steps per description

using Text = std::u32string;

// Copies one code point per element, so indexes into the result count characters, not UTF-8 or
// UTF-16 units.
Text toText (const juce::String& s)
{
    Text result;
    for (auto p = s.getCharPointer(); ! p.isEmpty();)
        result.push_back ((char32_t) p.getAndAdvance());

    return result;
}

bool isDigit (char32_t c) noexcept       { return c >= U'0' && c <= U'9'; }
// Letters and digits join words; every other character, including '-', '_' and spaces, ends one,
// and this decides what counts as a whole-word match of a variable name.
bool isWordChar (char32_t c) noexcept    { return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) c); }

/** Leading white space, an optional sign, then decimal digits up to the first
    other character; no digits gives 0. Wraps modulo 2^32 like the int32 it fills.
*/
template <typename CharPointer>
int32_t readInteger (CharPointer p) noexcept
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const bool negative = (*p == '-');

    if (*p == '-' || *p == '+')
        ++p;

    uint32_t value = 0;

    while (isDigit ((char32_t) *p))
        value = value * 10u + (uint32_t) (*p++ - '0');

    // Negation is done in unsigned arithmetic, so "-2147483648" and longer inputs wrap instead of
    // overflowing; "4294967297" gives 1 and "  -12ab" gives -12.
    return (int32_t) (negative ? 0u - value : value);
}

int32_t readInteger (const juce::String& s) noexcept    { return readInteger (s.getCharPointer()); }

/** A double stored as float: out-of-range values become infinities, as the
    hardware would make them, without the undefined conversion.
*/
float toFloat (double v) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();

    if (std::isnan (v))
        return std::numeric_limits<float>::quiet_NaN();

    if (v > largest)   return std::numeric_limits<float>::infinity();
    if (v < -largest)  return -std::numeric_limits<float>::infinity();

    return (float) v;
}

// A bracket facing inward at an end makes that end inclusive; any other character there, such as
// the trailing '[' in "[0, 0.5[", makes it exclusive. The numbers are read before the first and
// after the last comma, so "[0, 0.5[" gives low 0 and high 0.5; without a comma JUCE returns the
// whole string for both, making low equal high.
VSTXMLInfo::ValueRange parseRange (const juce::String& text)
{
    VSTXMLInfo::ValueRange range;
    range.inclusiveLow = text.startsWithChar ('[');
    range.inclusiveHigh = text.endsWithChar (']');

    const auto numbers = text.removeCharacters ("[]");
    range.low = toFloat (numbers.upToFirstOccurrenceOf (",", false, false).getDoubleValue());
    range.high = toFloat (numbers.fromLastOccurrenceOf (",", false, false).getDoubleValue());
    return range;
}

// Tag names match without regard to case, so "param" and "PARAM" are read like "Param".
bool hasTag (const juce::XmlElement& e, const char* tag)
{
    return e.getTagName().equalsIgnoreCase (tag);
}

/** The child elements; text content, which JUCE keeps as nameless children, is left out. */
std::vector<const juce::XmlElement*> childElements (const juce::XmlElement& e)
{
    std::vector<const juce::XmlElement*> children;

    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            children.push_back (child);

    return children;
}

//==============================================================================
struct Variable
{
    Text name;
    Text value;
};

/** A name made only of digits and minus signs, with at least one digit. Such a
    name could be brought back by its own value ("1=1", "5=-5") and replace
    forever, so it replaces nothing.
*/
bool isNumericName (const Text& name) noexcept
{
    bool anyDigit = false;

    for (auto c : name)
    {
        if (isDigit (c))      anyDigit = true;
        else if (c != U'-')   return false;
    }

    // A lone "-" or "--" has no digit and so stays a usable name.
    return anyDigit;
}

// Pieces without '=', with an empty name or with a numeric name are dropped; the rest keep their
// order. The value is parsed as an integer and stored as its decimal text, so "x=abc" becomes "0"
// and "x= 07" becomes "7". When a name is given twice, the first piece replaces every occurrence
// and the second has nothing left to replace.
std::vector<Variable> readVariables (const juce::StringArray& pieces)
{
    std::vector<Variable> variables;

    for (const auto& piece : pieces)
    {
        const auto equals = piece.indexOfChar ('=');

        if (equals < 0)
            continue;

        const auto name = toText (piece.substring (0, equals));

        if (name.empty() || isNumericName (name))
            continue;

        const auto value = readInteger (piece.substring (equals + 1));
        variables.push_back ({ name, toText (juce::String (value)) });
    }

    return variables;
}

/** The first occurrence of the name that stands as a whole word, or npos.
    Every character compared is charged to the budget; npos also when it runs out.
*/
size_t findWholeWord (const Text& text, const Text& name, int64_t& budget) noexcept
{
    const auto n = text.size(), m = name.size();

    // The m <= n test keeps n - m from wrapping when the name is longer than the text.
    for (size_t p = 0; m <= n && p <= n - m; ++p)
    {
        size_t k = 0;

        while (k < m && text[p + k] == name[k])
            ++k;

        // Each start position costs the characters matched plus one, so one scan costs at most (n
        // - m + 1)(m + 1).
        budget -= (int64_t) k + 1;

        if (budget < 0)
            return Text::npos;

        // Both neighbours must be non-word characters or the text's ends: with name "ch", "ch+1"
        // matches at 0 but "each+1" and "ch2" do not.
        if (k == m && (p == 0 || ! isWordChar (text[p - 1])) && (p + m == n || ! isWordChar (text[p + m])))
            return p;
    }

    return Text::npos;
}

// Each variable is substituted in turn, rescanning from the start after every replacement until no
// whole-word occurrence is left, then the signed digit runs are added. With base=16 and n=-2,
// "base+n" becomes "16+-2", which sums to 14. Any budget exhaustion returns 0, and budget is left
// at what remains, possibly below zero, for the caller to charge.
int32_t evaluate (const juce::String& expression, const std::vector<Variable>& variables, int64_t& budget)
{
    // Charging the UTF-8 length up front makes even an expression with no variables cost its size.
    budget -= (int64_t) expression.getNumBytesAsUTF8();

    if (budget < 0)
        return 0;

    auto text = toText (expression);

    for (const auto& v : variables)
    {
        budget -= 1;

        for (;;)
        {
            const auto at = findWholeWord (text, v.name, budget);

            if (at == Text::npos)
                break;

            text.replace (at, v.name.size(), v.value);
            // Each replacement costs the new text length, so values that grow the text drain the
            // budget in proportion.
            budget -= (int64_t) text.size();
        }

        if (budget < 0)
            return 0;
    }

    // What is left of the text is digits and signs: each run of digits is added
    // with the last sign before it; "5--3" is 5 - 0 - 3.
    budget -= (int64_t) text.size();

    if (budget < 0)
        return 0;

    // Summed in unsigned arithmetic, so large ids wrap modulo 2^32 just as readInteger does.
    uint32_t sum = 0, run = 0;
    bool negative = false, inRun = false;

    const auto endRun = [&]
    {
        if (inRun)
            sum += negative ? 0u - run : run;

        run = 0;
        inRun = false;
    };

    // Characters that are neither digits nor signs are skipped without ending a run, so "1 2"
    // reads as 12.
    for (auto c : text)
    {
        if (isDigit (c))
        {
            run = run * 10u + (uint32_t) (c - U'0');
            inRun = true;
        }
        else if (c == U'+' || c == U'-')
        {
            endRun();
            negative = (c == U'-');
        }
    }

    endRun();
    return (int32_t) sum;
}

// Searches depth first in document order, fully searching a group's children before its later
// siblings, and returns the first param with the id when ids repeat. Nodes that are neither Param
// nor Group are skipped.
VSTXMLInfo::Param* findIn (const juce::OwnedArray<VSTXMLInfo::Base>& nodes, int32_t id)
{
    for (auto* node : nodes)
    {
        if (auto* param = dynamic_cast<VSTXMLInfo::Param*> (node))
        {
            if (param->id == id)
                return param;
        }
        else if (auto* group = dynamic_cast<VSTXMLInfo::Group*> (node))
        {
            if (auto* found = findIn (group->children, id))
                return found;
        }
    }

    return nullptr;
}

} // namespace

//==============================================================================
bool VSTXMLInfo::ValueRange::contains (float value) const noexcept
{
    const bool aboveLow = inclusiveLow ? value >= low : value > low;
    const bool belowHigh = inclusiveHigh ? value <= high : value < high;
    return aboveLow && belowHigh;    // false for a NaN on either side
}

//==============================================================================
class VSTXMLInfo::Reader
{
public:
    explicit Reader (VSTXMLInfo& infoToFill) : info (infoToFill) {}

    // Children are handled in document order, which matters because a templated group sees only
    // templates read before it; unknown tags are skipped, and top-level params get no parent set
    // here.
    void read (const juce::XmlElement& root)
    {
        for (auto* e : childElements (root))
        {
            if (hasTag (*e, "Param"))
                info.paramTree.add (readParam (*e, false));
            else if (hasTag (*e, "ValueType"))
                info.valueTypes.add (readValueType (*e));
            else if (hasTag (*e, "Template"))
                info.templates.add (readTemplate (*e));
            else if (hasTag (*e, "Group"))
                info.paramTree.add (readGroup (*e, nullptr, 1));
        }
    }

private:
    // The returned param is new and owned by whichever array the caller adds it to. Inside a
    // template the id attribute is kept as an unevaluated expression and id is left unset;
    // elsewhere a missing or non-numeric id reads as 0. The shortName attribute is split on
    // commas, trimmed and stripped of empty pieces, so "Vol, , V" gives two names.
    static Param* readParam (const juce::XmlElement& e, bool inTemplate)
    {
        auto* p = new Param();

        if (inTemplate)
            p->expression = e.getStringAttribute ("id");
        else
            p->id = readInteger (e.getStringAttribute ("id"));

        p->name = e.getStringAttribute ("name");
        p->label = e.getStringAttribute ("label");
        p->type = e.getStringAttribute ("type");
        p->numberOfStates = readInteger (e.getStringAttribute ("numberOfStates"));
        p->defaultValue = toFloat (e.getStringAttribute ("defaultValue").getDoubleValue());

        auto shortNames = juce::StringArray::fromTokens (e.getStringAttribute ("shortName"), ",", "");
        shortNames.trim();
        shortNames.removeEmptyStrings();
        p->shortNames = std::move (shortNames);
        return p;
    }

    static ValueType* readValueType (const juce::XmlElement& e)
    {
        auto* type = new ValueType();
        type->name = e.getStringAttribute ("name");
        type->label = e.getStringAttribute ("label");

        // Entries without a range share 0..1 evenly among all child elements.
        const auto children = childElements (e);
        // With three Entry children and nothing else, the ranges are [0, 1/3[, [1/3, 2/3[ and
        // [2/3, 1], only the last closed at the top; j also advances for entries with an explicit
        // value, so each entry keeps its own position's share.
        const auto n = (int) children.size();
        int j = 0;

        for (auto* child : children)
        {
            if (! hasTag (*child, "Entry"))
                continue;

            auto* entry = type->entries.add (new Entry());
            entry->name = child->getStringAttribute ("name");

            const auto& value = child->getStringAttribute ("value");

            if (value.isNotEmpty())
            {
                entry->range = parseRange (value);
            }
            else
            {
                entry->range.low = (float) j / (float) n;
                entry->range.high = (float) (j + 1) / (float) n;
                entry->range.inclusiveLow = true;
                entry->range.inclusiveHigh = (j == n - 1);
            }

            ++j;
        }

        return type;
    }

    // Every child element becomes a template param whatever its tag, with its id kept as an
    // expression.
    static Template* readTemplate (const juce::XmlElement& e)
    {
        auto* t = new Template();
        t->name = e.getStringAttribute ("name");

        for (auto* child : childElements (e))
            t->params.add (readParam (*child, true));

        return t;
    }

    // depth is 1 for a group directly under the root, and a nested Group is read only while depth
    // is below 64, so deeper groups and everything inside them are dropped.
    Group* readGroup (const juce::XmlElement& e, Group* parent, int depth)
    {
        auto* group = new Group();
        group->parent = parent;
        group->name = e.getStringAttribute ("name");

        // A group with a template attribute takes its params from the template alone and ignores
        // its own child elements.
        if (e.hasAttribute ("template"))
        {
            fillFromTemplates (*group, e.getStringAttribute ("template"), e.getStringAttribute ("values"));
            return group;
        }

        for (auto* child : childElements (e))
        {
            if (hasTag (*child, "Param"))
            {
                auto* p = readParam (*child, false);
                p->parent = group;
                group->children.add (p);
            }
            else if (hasTag (*child, "Group") && depth < maxGroupDepth)
            {
                group->children.add (readGroup (*child, group, depth + 1));
            }
        }

        return group;
    }

    void fillFromTemplates (Group& group, const juce::String& templateName, const juce::String& values)
    {
        // The values attribute is split on ';' and trimmed, so "a=1; b=2" yields the pieces "a=1"
        // and "b=2".
        auto pieces = juce::StringArray::fromTokens (values, ";", "");
        pieces.trim();
        const auto variables = readVariables (pieces);

        // Only templates read so far are seen, as the document is read in one pass.
        for (auto* t : info.templates)
        {
            // Every template with a matching name is expanded in turn, so a name defined twice
            // gives the group the params of both.
            if (t->name != templateName)
                continue;

            for (auto* source : t->params)
            {
                // Checked before each param, so expansion stops mid-template once 32768 params
                // exist in the whole description or less than one full expression budget remains;
                // params already made stay.
                if (templateParamsMade >= maxTemplateParams || expansionBudget < expressionBudget)
                    return;

                auto budget = expressionBudget;
                const auto id = evaluate (source->expression, variables, budget);
                // Charges only what this expression used, clamped so that a budget driven below
                // zero costs at most one full expression budget.
                expansionBudget -= expressionBudget - juce::jmax ((int64_t) 0, budget);

                // Copies the template param's fields but takes its id from the evaluated
                // expression; the expression itself is not copied.
                auto* p = new Param();
                p->parent = &group;
                p->id = id;
                p->defaultValue = source->defaultValue;
                p->label = source->label;
                p->name = source->name;
                p->numberOfStates = source->numberOfStates;
                p->shortNames = source->shortNames;
                p->type = source->type;
                group.children.add (p);
                ++templateParamsMade;
            }
        }
    }

    VSTXMLInfo& info;
    // Both limits belong to the Reader, and one Reader reads one whole document, so they bound the
    // document as a whole.
    int templateParamsMade = 0;
    int64_t expansionBudget = templateExpansionBudget;
};

//==============================================================================
VSTXMLInfo::VSTXMLInfo (const juce::XmlElement& root)
{
    // The built-in two-state switch type is built before reading, with its names passed through
    // JUCE's translation lookup.
    for (const auto* text : { "Off", "On" })
    {
        auto* entry = switchValueType.entries.add (new Entry());
        entry->name = juce::translate (text);
    }

    // 0.5 falls outside "[0, 0.5[" and inside "[0.5, 1]", so every value from 0 to 1 lies in
    // exactly one of the two entries.
    switchValueType.entries[0]->range = parseRange ("[0, 0.5[");
    switchValueType.entries[1]->range = parseRange ("[0.5, 1]");

    // A temporary Reader fills paramTree, valueTypes and templates; it holds only the reference
    // and counters, so nothing of it is needed afterwards.
    Reader (*this).read (root);
}

VSTXMLInfo::~VSTXMLInfo() = default;

// With no group the whole tree is searched; with a group, only that group's subtree.
VSTXMLInfo::Param* VSTXMLInfo::findParamById (int32_t id, const Group* group) const
{
    return findIn (group != nullptr ? group->children : paramTree, id);
}

// Uses a fresh expression budget and the same variable rules as template expansion, so the result
// matches an id made from a template with those values; a budget that runs out gives 0.
int32_t VSTXMLInfo::evaluateIdExpression (const juce::String& expression, const juce::StringArray& variables)
{
    auto budget = expressionBudget;
    return evaluate (expression, readVariables (variables), budget);
}
