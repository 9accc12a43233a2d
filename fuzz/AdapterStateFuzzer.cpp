// The adapter's saved state, read by processors of both modules: the VST3 image
// with its program suffix, the VST2 program image and wrapped bank imports, raw
// chunks, and the AAX state block that the AAX module's 'vLLv' chunk carries.
// The first byte picks the processor (and whether its state is written back
// afterwards); the rest is the state.

#include "FuzzSupport.h"

#include "AdapterTestSupport.h"

#include <adapter/AdapterAudioProcessor.h>

namespace
{
    using Processor = juce::AudioProcessor;
    namespace engine = glimmerlath::engine;

    struct AdapterKind
    {
        const char* name;
        Processor::WrapperType wrapper;
        bool programChunks;
        int32_t numPrograms;
        int32_t numParams;
    };

    constexpr AdapterKind adapterKinds[] = {
        { "vst3",        Processor::wrapperType_VST3, true,  4, 8 },
        { "aax",         Processor::wrapperType_AAX,  true,  4, 8 },
        { "vst3-plain",  Processor::wrapperType_VST3, false, 4, 8 },
        { "aax-many",    Processor::wrapperType_AAX,  true,  1, 200 },
    };

    constexpr int numKinds = (int) std::size (adapterKinds);

    // Kept to the end of the process, never destroyed: the engine library stays loaded.
    AdapterAudioProcessor** adapters = nullptr;

    std::unique_ptr<AdapterAudioProcessor> createAdapter (const AdapterKind& kind)
    {
        auto adapter = adaptertest::makeAdapter (kind.wrapper, [kind] (engine::EngineSettings& s)
        {
            s.programChunks = kind.programChunks;
            s.numPrograms = kind.numPrograms;
            s.numParams = kind.numParams;
        });

        if (adapter->getEngineInstance() == nullptr)
        {
            std::fprintf (stderr, "fuzz_adapter_state: the %s adapter found no engine\n", kind.name);
            std::abort();
        }

        return adapter;
    }

    fuzzsupport::Bytes be32 (int32_t value)
    {
        const auto v = (uint32_t) value;
        return { (uint8_t) (v >> 24), (uint8_t) (v >> 16), (uint8_t) (v >> 8), (uint8_t) v };
    }

    void writeSeeds (const juce::File& folder)
    {
        using fuzzsupport::Bytes;

        for (int i = 0; i < numKinds; ++i)
        {
            juce::MemoryBlock state;
            adapters[i]->getStateInformation (state);
            fuzzsupport::writeSeed (folder, std::string (adapterKinds[i].name) + "-state", (uint8_t) i, fuzzsupport::bytesOf (state));
        }

        // A VST2 program file without its first four bytes, for the plain VST3 adapter.
        juce::MemoryBlock program;
        adapters[2]->getEngineInstance()->getCurrentProgramStateInformation (program);
        const auto programImage = fuzzsupport::bytesOf (program);
        fuzzsupport::writeSeed (folder, "vst3-program-image", 2, Bytes (programImage.begin() + 4, programImage.end()));

        // A wrapped VST2 bank: "VstW", k = 0, then a bank image with an opaque chunk.
        juce::MemoryBlock bank;
        adapters[0]->getEngineInstance()->getStateInformation (bank);
        Bytes wrapped { 'V', 's', 't', 'W' };
        const auto k = be32 (0);
        wrapped.insert (wrapped.end(), k.begin(), k.end());
        wrapped.insert (wrapped.end(), bank.begin(), bank.end());
        fuzzsupport::writeSeed (folder, "vst3-wrapped-bank", 0, wrapped);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseMessageThread();

    // The engine found through the user's "VST Path" setting in a private folder;
    // the folder may go once the engines are loaded.
    {
        const testsupport::PrivateUserSettings settings;
        const adaptertest::InstalledEngine installed;
        adapters = new AdapterAudioProcessor*[numKinds];

        for (int i = 0; i < numKinds; ++i)
            adapters[i] = createAdapter (adapterKinds[i]).release();
    }

    if (const auto folder = fuzzsupport::seedFolder(); folder != juce::File())
        writeSeeds (folder);

    engine::EngineProbe::get().clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Whatever was restored must write back out.
    fuzzsupport::applyInput (data, size, adapters, numKinds, [] (AdapterAudioProcessor& adapter, const uint8_t* state, int length)
    {
        adapter.setStateInformation (state, length);
    });

    engine::EngineProbe::get().clear();
    fuzzsupport::pumpNowAndThen();
    return 0;
}
