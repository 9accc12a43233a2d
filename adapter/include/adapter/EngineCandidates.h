#pragma once

#include <juce_core/juce_core.h>

/** The three files the engine library is looked for, tried in this order:
    A beside the module, B inside the module's bundle, C below the maker's
    plug-in folder.
*/
struct EngineCandidates
{
    juce::String siblingEnginePath;       // A
    juce::String bundleEnginePath;        // B
    juce::File   makerFolder;
    juce::String makerFolderEnginePath;   // C

    /** Forms the candidates from the module's own path M and the user's
        "VST Path" text (empty when there is none).
    */
    static EngineCandidates make (const juce::String& modulePath, const juce::String& vstPath);

    /** The module's own path: the bundle folder <X>.vst3 when the module file
        sits at <X>.vst3/Contents/<arch>-linux/<file> or <X>.vst3/Contents/<arch>-win/<file>,
        otherwise the file itself.
    */
    static juce::File getModuleOwnPath (const juce::File& moduleFile);
};
