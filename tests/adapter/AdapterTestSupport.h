#pragma once

// Shared pieces of the adapter tests: the user's "VST Path" setting, a maker
// folder holding the stand-in engine, making an adapter as a wrapper does, and
// pumping of the message thread.

#include "../support/EngineFiles.h"
#include "../support/MessageLoop.h"
#include "../support/UserVstPath.h"
#include <adapter/AdapterAudioProcessor.h>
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

using testsupport::engineFile;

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

/** An adapter made as the given wrapper makes it; `configure` adjusts the
    engine instances it creates (the probe's settings are left alone without it).
*/
inline std::unique_ptr<AdapterAudioProcessor> makeAdapter (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3,
                                                           const std::function<void (engine::EngineSettings&)>& configure = {})
{
    using Processor = juce::AudioProcessor;

    if (configure)
        probe().setConfigure ([configure] (const std::string&, engine::EngineSettings& settings) { configure (settings); });

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    Processor::setTypeOfNextNewPlugin (type);
    auto adapter = std::make_unique<AdapterAudioProcessor>();
    Processor::setTypeOfNextNewPlugin (Processor::wrapperType_Undefined);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    if (configure)
        probe().resetConfigure();

    return adapter;
}

using testsupport::pump;
using testsupport::pumpUntil;

} // namespace adaptertest
