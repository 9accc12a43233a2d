// Bank and program images ("FxBk", "FxCk", "FBCh", "FPCh") read by instances of
// the stand-in engine. The first byte picks the instance (and whether its state
// is written back afterwards); the rest is the image.

#include "FuzzSupport.h"

#include <vst2host/VSTPluginFormat.h>
#include <vst2host/VSTPluginInstance.h>

#include <engine/EngineProbe.h>

namespace
{
    namespace engine = glimmerlath::engine;

    struct Format : VSTPluginFormat
    {
        using VSTPluginFormat::createPluginInstance;
    };

    struct EngineKind
    {
        const char* name;
        bool programChunks;
        int32_t numPrograms;
        int32_t numParams;
    };

    // Chunk and plain engines, with and without programs, few and many parameters.
    constexpr EngineKind engineKinds[] = {
        { "chunks",          true,  4, 8 },
        { "plain",           false, 4, 8 },
        { "plain-no-progs",  false, 0, 3 },
        { "plain-many",      false, 2, 130 },
    };

    constexpr int numKinds = (int) std::size (engineKinds);

    std::unique_ptr<VSTPluginInstance> createInstance (const EngineKind& kind)
    {
        auto& probe = engine::EngineProbe::get();
        probe.setConfigure ([kind] (const std::string&, engine::EngineSettings& s)
        {
            s.programChunks = kind.programChunks;
            s.numPrograms = kind.numPrograms;
            s.numParams = kind.numParams;
        });

        juce::PluginDescription description;
        description.fileOrIdentifier = GLIMMERLATH_ENGINE_FILE;
        description.pluginFormatName = "VST";

        Format format;
        std::unique_ptr<VSTPluginInstance> instance;
        format.createPluginInstance (description, 44100.0, 512,
                                     [&] (std::unique_ptr<juce::AudioPluginInstance> created, const juce::String&)
                                     {
                                         instance.reset (dynamic_cast<VSTPluginInstance*> (created.release()));
                                     });
        probe.resetConfigure();

        if (instance == nullptr)
        {
            std::fprintf (stderr, "fuzz_fx_images: no instance of the %s engine\n", kind.name);
            std::abort();
        }

        return instance;
    }

    // Kept to the end of the process, never destroyed: the engine library stays loaded.
    VSTPluginInstance** instances = nullptr;

    void writeSeeds (const juce::File& folder)
    {
        for (int i = 0; i < numKinds; ++i)
        {
            juce::MemoryBlock bank, program;
            instances[i]->getStateInformation (bank);
            instances[i]->getCurrentProgramStateInformation (program);
            fuzzsupport::writeSeed (folder, std::string (engineKinds[i].name) + "-bank", (uint8_t) i, fuzzsupport::bytesOf (bank));
            fuzzsupport::writeSeed (folder, std::string (engineKinds[i].name) + "-program", (uint8_t) i, fuzzsupport::bytesOf (program));
        }
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseMessageThread();

    instances = new VSTPluginInstance*[numKinds];

    for (int i = 0; i < numKinds; ++i)
        instances[i] = createInstance (engineKinds[i]).release();

    if (const auto folder = fuzzsupport::seedFolder(); folder != juce::File())
        writeSeeds (folder);

    engine::EngineProbe::get().clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A state taken in from an image must write back out.
    fuzzsupport::applyInput (data, size, instances, numKinds, [] (VSTPluginInstance& instance, const uint8_t* image, int length)
    {
        instance.loadFromFxData (image, length);
    });

    engine::EngineProbe::get().clear();
    fuzzsupport::pumpNowAndThen();
    return 0;
}
