// One block through the adapter's processBlock against the same block through
// the engine instance directly, at 64 and 512 samples. The adapter's share is
// the difference; "allocations" counts heap allocations per block.
//
// Without arguments the program times the blocks and prints the adapter's
// overhead at each size. With --blocks=N --size=S --variant=adapter|engine it
// runs N blocks of one kind and nothing else, for instruction counting under
// callgrind (bench/measure-overhead.sh).

#include "BenchSupport.h"

#include <adapter/AdapterAudioProcessor.h>
#include <vst2host/VSTPluginFormat.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    // Counts every allocation made through the replaced operator new. Relaxed ordering is enough
    // because only totals are read.
    std::atomic<long> allocations { 0 };
}

// Replacing the global operator new counts allocations throughout the whole program, libraries
// included.
void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);

    // A zero-byte request gets one byte, so it still returns a distinct non-null pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// These deletes match the malloc in operator new.
void operator delete (void* p) noexcept                  { std::free (p); }
void operator delete (void* p, std::size_t) noexcept     { std::free (p); }

namespace glimmerlath::bench
{
    constexpr double sampleRate = 48000.0;

    // The engine below a maker folder that the user's "VST Path" names.
    struct Installation
    {
        // Builds the layout the adapter searches, inside a temporary folder: the engine under
        // Quillmoor/Glimmerlath, a settings file whose VST Path names the Quillmoor folder, and
        // XDG_CONFIG_HOME pointing at that settings tree.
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

        // Removes the engine copy and the settings together.
        ~Installation()    { root.getFile().deleteRecursively(); }

        juce::TemporaryFile root;
    };

    // A playing transport, as the wrappers hand one over with every block.
    struct HostPlayHead : juce::AudioPlayHead
    {
        // Reports the same playing position on every call, so every block sees identical transport
        // data.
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

    // Fills a repeating ramp from 0 to 0.31 with a period of 32 samples, shifted by one sample per
    // channel. It is refilled before each block so in-place processing never drifts.
    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.01f * (float) ((i + c) % 32));
    }

    /** An adapter that found its engine, or the engine instance alone, prepared for stereo blocks. */
    struct PreparedProcessors
    {
        explicit PreparedProcessors (int blockSize)
        {
            // The adapter is built as a VST3 plugin. The type is reset afterwards so the engine
            // instance created next is not tagged the same way.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            adapter = std::make_unique<AdapterAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

            juce::AudioPluginFormatManager formats;
            formats.addFormat (new VSTPluginFormat());

            juce::PluginDescription description;
            description.pluginFormatName = "VST";
            description.fileOrIdentifier = GLIMMERLATH_ENGINE_FILE;

            juce::String error;
            // Loads the engine straight from the same file; on failure the result is null and
            // error is set.
            engine = formats.createPluginInstance (description, sampleRate, blockSize, error);

            // Both processors get the same stereo setup, and one that failed to load is skipped.
            for (auto* processor : { (juce::AudioProcessor*) adapter.get(), (juce::AudioProcessor*) engine.get() })
            {
                if (processor != nullptr)
                {
                    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
                    processor->prepareToPlay (sampleRate, blockSize);
                    processor->setPlayHead (&host);
                }
            }
        }

        ~PreparedProcessors()
        {
            if (adapter != nullptr)  adapter->setPlayHead (nullptr);
            if (engine != nullptr)   engine->setPlayHead (nullptr);
        }

        // The adapter counts as loaded only when it has found its own engine, and the direct
        // engine must exist as well.
        bool loaded() const    { return adapter->getEngineInstance() != nullptr && engine != nullptr; }

        // Members are destroyed in reverse order, so both processors are gone before the
        // installation deletes the engine file.
        Installation installation;
        HostPlayHead host;
        std::unique_ptr<AdapterAudioProcessor> adapter;
        std::unique_ptr<juce::AudioPluginInstance> engine;
    };

    struct Block
    {
        explicit Block (int blockSize) : buffer (2, blockSize) {}

        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    // The two measured blocks; callgrind counts exactly these calls by name.
    __attribute__ ((noinline)) void blockThroughAdapter (PreparedProcessors& p, Block& block)
    {
        p.adapter->processBlock (block.buffer, block.midi);
    }

    __attribute__ ((noinline)) void blockThroughEngineInstance (PreparedProcessors& p, Block& block)
    {
        p.engine->processBlock (block.buffer, block.midi);
    }

    using BlockFunction = void (*) (PreparedProcessors&, Block&);

    // Each block starts from the same input and an empty MIDI buffer, so both variants process
    // identical data.
    void runBlock (PreparedProcessors& processors, Block& block, BlockFunction function)
    {
        fill (block.buffer);
        block.midi.clear();
        function (processors, block);
    }

    void runBenchmark (benchmark::State& state, BlockFunction function)
    {
        const auto blockSize = (int) state.range (0);
        PreparedProcessors processors (blockSize);

        if (! processors.loaded())
        {
            state.SkipWithError ("engine not loaded");
            return;
        }

        Block block (blockSize);
        // One untimed block runs first, so allocations made only on the first block are not
        // counted.
        runBlock (processors, block, function);

        const auto before = allocations.load();

        for (auto _ : state)
        {
            runBlock (processors, block, function);
            benchmark::DoNotOptimize (block.buffer.getReadPointer (0));
        }

        // Allocations per iteration; for example, 128 allocations over 64 iterations give 2.
        state.counters["allocations"] = benchmark::Counter ((double) (allocations.load() - before) / (double) state.iterations());
    }

    void adapterBlock (benchmark::State& state)    { runBenchmark (state, blockThroughAdapter); }
    void engineBlock (benchmark::State& state)     { runBenchmark (state, blockThroughEngineInstance); }

    int runCounted (const CountedRun& run)
    {
        // An unknown variant yields a null function, which is refused with the usage line.
        const auto function = run.variant == "adapter" ? blockThroughAdapter
                            : run.variant == "engine"  ? blockThroughEngineInstance
                                                       : BlockFunction {};

        if (function == nullptr)
            return failUsage ("usage: --blocks=N --size=S --variant=adapter|engine");

        PreparedProcessors processors (run.size);

        if (! processors.loaded())
            return failUsage ("the engine could not be loaded");

        Block block (run.size);

        // Warm-up outside the counted function: first-block work is not the steady state.
        for (int i = 0; i < warmUpBlocks; ++i)
        {
            fill (block.buffer);
            block.midi.clear();
            (run.variant == "adapter" ? (juce::AudioProcessor&) *processors.adapter : *processors.engine)
                .processBlock (block.buffer, block.midi);
        }

        // Exactly run.blocks calls of the chosen function, each preceded by a refill.
        for (int i = 0; i < run.blocks; ++i)
            runBlock (processors, block, function);

        return 0;
    }
}

using namespace glimmerlath::bench;

// The argument is the block size, and each size is measured for both paths.
BENCHMARK (engineBlock)->Arg (64)->Arg (512);
BENCHMARK (adapterBlock)->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    // Keeps JUCE initialised for the whole run, since the processors need its message manager.
    const juce::ScopedJuceInitialiser_GUI juce;

    // --blocks selects the counted mode; otherwise the timed benchmarks run.
    if (const auto counted = parseCountedRun (argc, argv))
        return runCounted (*counted);

    // Prints the adapter's overhead as adapterBlock measured against engineBlock at each block
    // size.
    return runBenchmarks (argc, argv, { { "adapter", "adapterBlock", "engineBlock" } });
}
