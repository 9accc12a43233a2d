// Parameter identifiers: each gives JUCE's VST3 wrapper an id of its own, a name
// stays the identifier wherever the id it gives is free, and under AAX the
// numbered names stay the identifiers.

#include "AdapterTestSupport.h"

#include <adapter/Vst3ParameterIDs.h>

#include <gtest/gtest.h>

#include <set>

using namespace adaptertest;
using Processor = juce::AudioProcessor;

namespace
{
    // Every identifier's id is distinct and none is one of the wrapper's own.
    void expectIdsOfTheirOwn (const juce::StringArray& identifiers, int numPrograms)
    {
        // Computed once from the parameter and program counts, since every identifier is checked
        // against the same set of ids the wrapper keeps for itself.
        const auto wrapperIDs = Vst3ParameterIDs::wrapperIDs (identifiers.size(), numPrograms);
        std::set<juce::uint32> ids;

        for (const auto& identifier : identifiers)
        {
            const auto id = Vst3ParameterIDs::idForIdentifier (identifier);
            // insert reports false when the id is already in the set, so two identifiers that hash
            // alike fail here and the later one is named.
            EXPECT_TRUE (ids.insert (id).second) << identifier << ": id " << id << " used before";
            EXPECT_FALSE (wrapperIDs.contains (id)) << identifier << ": id " << id << " is the wrapper's";
        }
    }
}

TEST (Vst3ParameterIDs, TheWrapperNumbersItsOwnParametersAfterTheProcessors)
{
    // Bypass at the parameter count, 'prst' for more than one program, then 16 x 130 controllers.
    const auto withPrograms = Vst3ParameterIDs::wrapperIDs (8, 4);
    // One bypass id, one 'prst' id because there is more than one program, and 16 × 130 = 2080
    // controller ids.
    ASSERT_EQ (withPrograms.size(), 2 + 2080);
    EXPECT_EQ (withPrograms[0], 8u);
    EXPECT_EQ (withPrograms[1], 0x70727374u);
    // The controllers start after both the bypass id (8) and 'prst', so at 8 + 2 = 10, and the
    // last is 10 + 2080 − 1 = 2089.
    EXPECT_EQ (withPrograms[2], 10u);
    EXPECT_EQ (withPrograms.getLast(), 2089u);

    const auto oneProgram = Vst3ParameterIDs::wrapperIDs (8, 1);
    ASSERT_EQ (oneProgram.size(), 1 + 2080);
    // Without 'prst', the first controller id follows the bypass id directly: 8 + 1 = 9.
    EXPECT_EQ (oneProgram[1], 9u);

    // With no parameters the wrapper adds none of its own, even with several programs.
    EXPECT_TRUE (Vst3ParameterIDs::wrapperIDs (0, 4).isEmpty());

    // As JUCE's VST3 wrapper hashes an identifier: "X" is 88, and the top bit is cleared.
    EXPECT_EQ (Vst3ParameterIDs::idForIdentifier ("X"), 88u);
    // Clearing the top bit keeps every id within 31 bits, so an id never depends on the hash's
    // sign.
    EXPECT_EQ (Vst3ParameterIDs::idForIdentifier ("Limiter Lookahead Time (ms)"),
               (juce::uint32) juce::String ("Limiter Lookahead Time (ms)").hashCode() & 0x7fffffffu);
}

TEST (Vst3ParameterIDs, OnlyAParameterWhoseIdIsTakenGetsAnotherIdentifier)
{
    // "X" and more parameters named P<n>: with 88 in all "X" gives the bypass id,
    // with 100 an id below all of the wrapper's.
    const auto xAndMore = [] (int count)
    {
        juce::StringArray names { "X" };

        for (int i = 1; i < count; ++i)
            names.add ("P" + juce::String (i));

        return names;
    };

    // With 88 names the bypass id is 88, the same as the id of "X", so only "X" is renamed and P1
    // to P87 keep their names.
    const auto bypassClash = xAndMore (88);
    auto bypassClashIdentifiers = bypassClash;
    bypassClashIdentifiers.set (0, "X#2");

    // In "a later name keeps its id", "Mix#2" is already taken by the third name, so the second
    // "Mix" skips to "Mix#3". With one parameter the controllers run from 2 to 2081 and cover 88,
    // but with 100 parameters they start at 101, so "X" keeps its name.
    const struct { const char* name; juce::StringArray names; int numPrograms; juce::StringArray identifiers; } cases[] =
    {
        { "free ids stay",                  { "Gain", "Drive" }, 4,         { "Gain", "Drive" } },
        { "the same name thrice",           { "Mix", "Mix", "Mix" }, 1,     { "Mix", "Mix#2", "Mix#3" } },
        { "a later name keeps its id",      { "Mix", "Mix", "Mix#2" }, 1,   { "Mix", "Mix#3", "Mix#2" } },
        { "one letter on a MIDI CC id",     { "X" }, 1,                     { "X#2" } },
        { "one letter on the bypass id",    bypassClash, 1,                 bypassClashIdentifiers },
        { "one letter below the wrapper's", xAndMore (100), 1,              xAndMore (100) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The program count matters because it decides whether 'prst' sits between the bypass id
        // and the controller ids.
        const auto identifiers = Vst3ParameterIDs::makeIdentifiers (c.names, c.numPrograms);
        EXPECT_EQ (identifiers.joinIntoString ("|"), c.identifiers.joinIntoString ("|"));
        expectIdsOfTheirOwn (identifiers, c.numPrograms);
    }
}

TEST (AdapterParameters, IdentifiersAreUniqueUnderEitherWrapperAndNamesStayAsTheyAre)
{
    const struct
    {
        const char* variant;
        Processor::WrapperType type;
        juce::StringArray names;
        juce::StringArray identifiers;     // empty: the names
    } cases[] =
    {
        { engine::variants::normal, Processor::wrapperType_VST3,
          { "Gain", "internal_1", "Drive", "internal_3", "Ceiling", "Release", "internal_6", "Limiter Lookahead Time (ms)" }, {} },
        { engine::variants::clashingNames, Processor::wrapperType_VST3,
          { "Gain", "internal_1", "Drive", "internal_3", "Gain", "X", "internal_6", "Limiter Lookahead Time (ms)" },
          { "Gain", "internal_1", "Drive", "internal_3", "Gain#2", "X#2", "internal_6", "Limiter Lookahead Time (ms)" } },
        { engine::variants::clashingNames, Processor::wrapperType_AAX,
          { "0001 Gain", "0001 ", "0002 Drive", "0003 ~meter", "0004 Gain", "0005 X", "0002 ", "0006 Limiter Lookahead Time (ms" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.variant) + ", wrapper " + juce::String ((int) c.type));
        // Scoped to one case, so each variant is copied into its own maker folder and the "VST
        // Path" setting is removed before the next case.
        const InstalledEngine installed { engineFile (c.variant) };
        auto adapter = makeAdapter (c.type);
        // An empty expected list means the identifiers must equal the names.
        const auto& identifiers = c.identifiers.isEmpty() ? c.names : c.identifiers;

        ASSERT_EQ (adapter->getNumParameters(), c.names.size());

        for (int i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ (adapter->getParameterName (i), c.names[i]);
            EXPECT_EQ (adapter->getParameterID (i), identifiers[i]);
        }

        // An index past either end gives an empty identifier.
        EXPECT_EQ (adapter->getParameterID (c.names.size()), "");
        EXPECT_EQ (adapter->getParameterID (-1), "");

        // Duplicates collapse in the set, so matching the parameter count proves the identifiers
        // are unique.
        std::set<juce::String> distinct (adapter->getParameterIDs().begin(), adapter->getParameterIDs().end());
        EXPECT_EQ ((int) distinct.size(), c.names.size());

        // The id checks apply only under VST3, because wrapperIDs models the VST3 wrapper's
        // numbering.
        if (c.type == Processor::wrapperType_VST3)
            expectIdsOfTheirOwn (adapter->getParameterIDs(), adapter->getNumPrograms());
    }
}
