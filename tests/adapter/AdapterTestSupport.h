#pragma once

// Shared pieces of the adapter tests: the user's "VST Path" setting, a maker
// folder holding the stand-in engine, and pumping of the message thread.

#include "../support/MessageLoop.h"
#include <engine/EngineProbe.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace adaptertest
{

namespace engine = glimmerlath::engine;

inline juce::File engineFile (const char* variant = engine::variants::normal)
{
    if (juce::String (variant) == engine::variants::normal)
        return juce::File (GLIMMERLATH_ENGINE_FILE);

    return juce::File (GLIMMERLATH_ENGINE_VARIANTS_DIR).getChildFile (variant).getChildFile ("Glimmerlath.so");
}

inline engine::EngineProbe& probe()
{
    return engine::EngineProbe::get();
}

inline void setConfigHome (const juce::File& folder)
{
    ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
}

inline juce::File getConfigHome()
{
    return juce::File (juce::String::fromUTF8 (std::getenv ("XDG_CONFIG_HOME")));
}

/** Writes the settings file that stands in for the registry key. */
inline void writeSettings (const juce::String& text)
{
    const auto file = getConfigHome().getChildFile ("Quillmoor").getChildFile ("Glimmerlath.conf");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

inline void removeSettings()
{
    getConfigHome().getChildFile ("Quillmoor").deleteRecursively();
}

/** A maker folder <temp>/Quillmoor/Glimmerlath/Glimmerlath.so with an engine
    library in it, named by the user's "VST Path" setting for its lifetime.
*/
class InstalledEngine
{
public:
    explicit InstalledEngine (const juce::File& library = engineFile())
    {
        const auto target = root.getFile().getChildFile ("Quillmoor").getChildFile ("Glimmerlath")
                                          .getChildFile ("Glimmerlath.so");
        target.getParentDirectory().createDirectory();
        library.copyFileTo (target);
        writeSettings ("VST Path=" + getMakerFolder().getFullPathName() + "\n");
    }

    ~InstalledEngine()
    {
        removeSettings();
        root.getFile().deleteRecursively();
    }

    juce::File getMakerFolder() const    { return root.getFile().getChildFile ("Quillmoor"); }

private:
    juce::TemporaryFile root;
};

using testsupport::pump;
using testsupport::pumpUntil;

} // namespace adaptertest
