#pragma once

// Shared pieces of the tests that host the built Glimmerlath.vst3 through JUCE's
// own VST3 hosting: a private copy of the module with engine copies where a test
// wants them, and what the host sees of the engine's parameters.

#include "../support/EngineFiles.h"
#include "../support/UserVstPath.h"

#include <Vst3Host.h>

#include <engine/EngineProbe.h>

#include <gtest/gtest.h>

namespace vst3test
{

namespace engine = glimmerlath::engine;

inline engine::EngineProbe& probe()     { return engine::EngineProbe::get(); }

inline juce::File builtEngine()         { return testsupport::engineFile(); }

/** The engine library's file name on this system. */
inline juce::String engineFileName()    { return builtEngine().getFileName(); }

/** What JUCE's VST3 hosting is handed for a bundle: the bundle folder, or on
    Windows the module file inside it.
*/
inline juce::File hostedFileOf (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    const auto module = juce::File (GLIMMERLATH_VST3_MODULE);
    return bundle.getChildFile ("Contents").getChildFile (module.getParentDirectory().getFileName())
                 .getChildFile (module.getFileName());
   #else
    return bundle;
   #endif
}

/** A private folder with a copy of the built module as <folder>/Glimmerlath.vst3,
    without the engine inside unless asked, and engine copies where a test wants
    them. The user's "VST Path" setting is removed while it lives.
*/
class Installation
{
public:
    Installation()
    {
        const auto module = juce::File (GLIMMERLATH_VST3_MODULE);
        const auto target = getBundle().getChildFile ("Contents").getChildFile (module.getParentDirectory().getFileName())
                                       .getChildFile (module.getFileName());
        target.getParentDirectory().createDirectory();
        module.copyFileTo (target);
        testsupport::removeUserVstPath();
    }

    ~Installation()
    {
        testsupport::removeUserVstPath();
        root.getFile().deleteRecursively();
    }

    juce::File getFolder() const        { return root.getFile(); }
    juce::File getBundle() const        { return root.getFile().getChildFile ("Glimmerlath.vst3"); }

    /** Puts an engine library, under the engine's file name, into a folder below this one. */
    juce::File placeEngine (const juce::String& relativeFolder, const juce::File& library = builtEngine()) const
    {
        const auto target = getFolder().getChildFile (relativeFolder).getChildFile (engineFileName());
        target.getParentDirectory().createDirectory();
        library.copyFileTo (target);
        return target;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (int blockSize = 256) const
    {
        juce::String error;
        auto plugin = glimmerlath::tools::loadVst3Plugin (hostedFileOf (getBundle()), 44100.0, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

private:
    juce::TemporaryFile root;
};

// Parameters the VST3 wrapper adds of its own, whatever the processor has.
inline bool isWrapperParameter (const juce::String& name)
{
    return name.startsWith ("MIDI CC ") || name == "Bypass" || name == "Program";
}

inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (256) == name)
            return parameter;

    return nullptr;
}

} // namespace vst3test
