/*
 * Builds the places where the engine library may be found. The first is the module path with its
 * last extension swapped for the platform's. The second is the engine file under
 * Contents/Resources of the module path. The third is an engine folder inside a maker folder, cut
 * back to the last occurrence of the manufacturer name. getModuleOwnPath gives the bundle folder
 * when the binary sits in a VST3 architecture folder, and otherwise the file itself.
 */
#include "adapter/EngineCandidates.h"
#include "adapter/ModuleIdentity.h"

#include "platform/EngineLocation.h"

EngineCandidates EngineCandidates::make (const juce::String& modulePath, const juce::String& vstPath)
{
    using namespace glimmerlath;

    const juce::String extension (platform::getLibraryExtension());
    const juce::String engineFileName = juce::String (identity::engineName) + extension;

    EngineCandidates candidates;

    // The last "." of the whole path, which may stand in a folder name.
    const auto lastDot = modulePath.lastIndexOfChar ('.');
    // For example, /x/Plug.vst3 gives /x/Plug followed by the extension. A path with no dot keeps
    // everything and has the extension appended.
    candidates.siblingEnginePath = (lastDot >= 0 ? modulePath.substring (0, lastDot) : modulePath) + extension;

    candidates.bundleEnginePath = juce::File (modulePath).getChildFile ("Contents")
                                                         .getChildFile ("Resources")
                                                         .getChildFile (engineFileName)
                                                         .getFullPathName();

    candidates.makerFolder = juce::File (vstPath.isNotEmpty() ? vstPath
                                                              : juce::String (platform::getDefaultMakerFolder()));

    const auto makerFolderPath = candidates.makerFolder.getFullPathName();
    const juce::String makerName (identity::manufacturer);
    const auto lastMakerName = makerFolderPath.lastIndexOf (makerName);

    // With M as the manufacturer name, /p/M/q becomes /p/M. The name is matched as a substring, so
    // it can also match inside a longer folder name.
    if (lastMakerName >= 0)
        candidates.makerFolder = juce::File (makerFolderPath.substring (0, lastMakerName + makerName.length()));

    candidates.makerFolderEnginePath = candidates.makerFolder.getChildFile (identity::engineName)
                                                             .getChildFile (engineFileName)
                                                             .getFullPathName();
    return candidates;
}

juce::File EngineCandidates::getModuleOwnPath (const juce::File& moduleFile)
{
    const auto archFolder = moduleFile.getParentDirectory();
    const auto contents = archFolder.getParentDirectory();
    const auto bundle = contents.getParentDirectory();

    // VST3 bundles name their binary folders <arch>-linux and <arch>-win.
    const auto arch = archFolder.getFileName();

    // For example, Foo.vst3/Contents/x86_64-linux/Foo returns Foo.vst3. Any other layout returns
    // the module file unchanged.
    if ((arch.endsWith ("-linux") || arch.endsWith ("-win"))
         && contents.getFileName() == "Contents"
         && bundle.getFileName().endsWith (".vst3"))
        return bundle;

    return moduleFile;
}
