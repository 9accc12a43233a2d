#include "adapter/Vst3ParameterIDs.h"

#include <unordered_set>

namespace
{
    // The wrapper's numbering for a processor with index-based parameters.
    constexpr juce::uint32 programParameterID = 0x70727374;    // 'prst'
    constexpr int numMidiChannels = 16;
    constexpr int numMidiControllers = 130;                     // 128 controllers, aftertouch, pitch bend
    constexpr juce::uint32 positiveIDMask = 0x7fffffff;
}

juce::uint32 Vst3ParameterIDs::idForIdentifier (const juce::String& identifier) noexcept
{
    return (juce::uint32) identifier.hashCode() & positiveIDMask;
}

juce::Array<juce::uint32> Vst3ParameterIDs::wrapperIDs (int numParameters, int numPrograms)
{
    juce::Array<juce::uint32> ids;

    // Without parameters the wrapper takes fixed ids of its own, which no parameter can meet.
    if (numParameters <= 0)
        return ids;

    const auto hasProgramParameter = numPrograms > 1;
    ids.add ((juce::uint32) numParameters);

    if (hasProgramParameter)
        ids.add (programParameterID);

    // The controller parameters follow the bypass and program parameters in the edit controller's list.
    const auto firstController = (juce::uint32) numParameters + 1 + (hasProgramParameter ? 1 : 0);

    for (int i = 0; i < numMidiChannels * numMidiControllers; ++i)
        ids.add (firstController + (juce::uint32) i);

    return ids;
}

juce::StringArray Vst3ParameterIDs::makeIdentifiers (const juce::StringArray& names, int numPrograms)
{
    std::unordered_set<juce::uint32> taken;

    for (auto id : wrapperIDs (names.size(), numPrograms))
        taken.insert (id);

    // First every name whose id is still free keeps it, so an identifier made for a
    // clashing parameter never moves a later one off the id its name gives.
    juce::StringArray identifiers;
    juce::Array<int> clashing;

    for (int i = 0; i < names.size(); ++i)
    {
        const auto isFree = taken.insert (idForIdentifier (names[i])).second;
        identifiers.add (isFree ? names[i] : juce::String());

        if (! isFree)
            clashing.add (i);
    }

    for (auto i : clashing)
    {
        for (int n = 2;; ++n)
        {
            const auto candidate = names[i] + "#" + juce::String (n);

            if (taken.insert (idForIdentifier (candidate)).second)
            {
                identifiers.set (i, candidate);
                break;
            }
        }
    }

    return identifiers;
}
