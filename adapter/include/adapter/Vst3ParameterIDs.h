#pragma once

#include <juce_core/juce_core.h>

/** The identifiers of index-based parameters as JUCE's VST3 wrapper meets them.

    The wrapper hashes each identifier text into a VST3 parameter id and numbers
    its own bypass, program and "MIDI CC" parameters itself, so two parameters
    with the same name, or a short name, can land on an id that is already used.
    Here every parameter keeps its name as its identifier while the id that gives
    is free; one whose id is taken, by an earlier parameter or by one of the
    wrapper's own, gets the first of "<name>#2", "<name>#3", ... whose id is free.
*/
struct Vst3ParameterIDs
{
    /** The VST3 id the wrapper derives from an identifier (the top bit cleared,
        as it does for hosts that ignore negative ids).
    */
    static juce::uint32 idForIdentifier (const juce::String& identifier) noexcept;

    /** The ids the wrapper gives its own parameters: bypass, program (only with
        more than one program) and its 16 x 130 "MIDI CC" parameters.
    */
    static juce::Array<juce::uint32> wrapperIDs (int numParameters, int numPrograms);

    /** One identifier for each name, in index order, each with an id of its own. */
    static juce::StringArray makeIdentifiers (const juce::StringArray& names, int numPrograms);
};
