// One block through the adapter's processBlock against the same block through
// the engine instance directly, at 64 and 512 samples. The adapter's share is
// the difference; "allocations" counts heap allocations per block.

#include <adapter/AdapterAudioProcessor.h>
#include <vst2host/VSTPluginFormat.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<long> allocations { 0 };
}

void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept                  { std::free (p); }
void operator delete (void* p, std::size_t) noexcept     { std::free (p); }

namespace
{
    constexpr double sampleRate = 48000.0;

    // The engine below a maker folder that the user's "VST Path" names.
    struct Installation
    {
        Installation()
        {
            const auto engine = root.getFile().getChildFile ("Quillmoor/Glimmerlath/Glimmerlath.so");
            engine.getParentDirectory().createDirectory();
            juce::File (GLIMMERLATH_ENGINE_FILE).copyFileTo (engine);

            const auto settings = root.getFile().getChildFile ("config/Quillmoor/Glimmerlath.conf");
            settings.getParentDirectory().createDirectory();
            settings.replaceWithText ("VST Path=" + root.getFile().getChildFile ("Quillmoor").getFullPathName() + "\n");
            ::setenv ("XDG_CONFIG_HOME", root.getFile().getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        }

        ~Installation()    { root.getFile().deleteRecursively(); }

        juce::TemporaryFile root;
    };

    // A playing transport, as the wrappers hand one over with every block.
    struct HostPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (128.0);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setPpqPosition (17.25);
            info.setTimeInSamples (123456);
            return info;
        }
    };

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.01f * (float) ((i + c) % 32));
    }

    template <typename Processor>
    void runBlocks (benchmark::State& state, Processor& processor, int blockSize)
    {
        HostPlayHead host;
        processor.setPlayHead (&host);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        const auto before = allocations.load();

        for (auto _ : state)
        {
            fill (buffer);
            midi.clear();
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["allocations"] = benchmark::Counter ((double) (allocations.load() - before) / (double) state.iterations());
        processor.setPlayHead (nullptr);
    }

    void adapterBlock (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        Installation installation;

        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        AdapterAudioProcessor adapter;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        if (adapter.getEngineInstance() == nullptr)
        {
            state.SkipWithError ("engine not loaded");
            return;
        }

        adapter.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        adapter.prepareToPlay (sampleRate, blockSize);
        runBlocks (state, adapter, blockSize);
    }

    void engineBlock (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        juce::AudioPluginFormatManager formats;
        formats.addFormat (new VSTPluginFormat());

        juce::PluginDescription description;
        description.pluginFormatName = "VST";
        description.fileOrIdentifier = GLIMMERLATH_ENGINE_FILE;

        juce::String error;
        auto engine = formats.createPluginInstance (description, sampleRate, blockSize, error);

        if (engine == nullptr)
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }

        engine->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        engine->prepareToPlay (sampleRate, blockSize);
        runBlocks (state, *engine, blockSize);
    }
}

BENCHMARK (engineBlock)->Arg (64)->Arg (512);
BENCHMARK (adapterBlock)->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
