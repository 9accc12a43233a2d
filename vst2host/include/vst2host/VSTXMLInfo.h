#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** An effect's parameter description ("VSTParametersStructure"), read once into
    a small tree: parameters, groups, value types and templates.

    Built from the "VSTParametersStructure" element itself; its children are read
    in document order. Anything malformed simply reads as empty text or 0, so a
    description that yields nothing is an empty one.
*/
class VSTXMLInfo
{
public:
    struct Group;

    /** A node of the parameter tree. */
    struct Base
    {
        Base() = default;
        virtual ~Base() = default;

        /** The enclosing group; null for top-level nodes and template parameters. */
        Group* parent = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Base)
    };

    struct Param final : public Base
    {
        int32_t id = 0;
        juce::String expression;            // the "id" text of a template parameter
        juce::String name;
        juce::String label;
        juce::StringArray shortNames;
        juce::String type;
        int32_t numberOfStates = 0;
        float defaultValue = 0.0f;

        JUCE_LEAK_DETECTOR (Param)
    };

    struct Group final : public Base
    {
        juce::String name;
        juce::OwnedArray<Base> children;    // parameters and nested groups, in order

        JUCE_LEAK_DETECTOR (Group)
    };

    struct ValueRange
    {
        float low = 0.0f;
        float high = 0.0f;
        bool inclusiveLow = false;
        bool inclusiveHigh = false;

        /** True when the value lies inside the range; a NaN never does. */
        bool contains (float value) const noexcept;
    };

    struct Entry
    {
        juce::String name;
        ValueRange range;

        JUCE_LEAK_DETECTOR (Entry)
    };

    struct ValueType
    {
        ValueType() = default;

        juce::String name;
        juce::String label;
        juce::OwnedArray<Entry> entries;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueType)
    };

    struct Template
    {
        Template() = default;

        juce::String name;
        juce::OwnedArray<Param> params;     // each with an expression instead of an id

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Template)
    };

    //==============================================================================
    /** Reads the children of a "VSTParametersStructure" element. */
    explicit VSTXMLInfo (const juce::XmlElement& root);
    ~VSTXMLInfo();

    /** The first parameter with this id, depth first in document order, below the
        given group or, with no group, in the whole tree. Template parameters are
        never found.
    */
    Param* findParamById (int32_t id, const Group* group) const;

    /** The id that a template parameter's expression gives for a group's
        variable list (pieces such as "base=100").
    */
    static int32_t evaluateIdExpression (const juce::String& expression, const juce::StringArray& variables);

    //==============================================================================
    juce::OwnedArray<Base> paramTree;       // top-level parameters and groups
    juce::OwnedArray<ValueType> valueTypes;
    juce::OwnedArray<Template> templates;
    ValueType switchValueType;              // used for parameters of type "switch"

private:
    class Reader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VSTXMLInfo)
};
