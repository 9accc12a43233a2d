#pragma once

// Shared pieces of the adapter tests: the user's "VST Path" setting, a maker
// folder holding the stand-in engine, and pumping of the message thread.

#include "../support/MessageLoop.h"
#include "../support/UserVstPath.h"
#include <engine/EngineProbe.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace adaptertest
{

namespace engine = glimmerlath::engine;

/** The engine library's file name on this system. */
inline juce::String engineFileName()
{
    return juce::File (GLIMMERLATH_ENGINE_FILE).getFileName();
}

inline juce::File engineFile (const char* variant = engine::variants::normal)
{
    if (juce::String (variant) == engine::variants::normal)
        return juce::File (GLIMMERLATH_ENGINE_FILE);

    return juce::File (GLIMMERLATH_ENGINE_VARIANTS_DIR).getChildFile (variant).getChildFile (engineFileName());
}

inline engine::EngineProbe& probe()
{
    return engine::EngineProbe::get();
}

using testsupport::writeUserVstPath;

/** Removes the user's "VST Path" setting. */
inline void removeSettings()
{
    testsupport::removeUserVstPath();
}

/** A maker folder <temp>/Quillmoor/Glimmerlath/<engine file> with an engine
    library in it, named by the user's "VST Path" setting for its lifetime.
*/
class InstalledEngine
{
public:
    explicit InstalledEngine (const juce::File& library = engineFile())
    {
        const auto target = root.getFile().getChildFile ("Quillmoor").getChildFile ("Glimmerlath")
                                          .getChildFile (engineFileName());
        target.getParentDirectory().createDirectory();
        library.copyFileTo (target);
        writeUserVstPath (getMakerFolder().getFullPathName());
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
