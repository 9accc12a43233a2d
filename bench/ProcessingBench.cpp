// One block through VSTPluginInstance::processBlock against a direct call of
// the engine's processReplacing on the same stereo buffers, at 32, 64 and 512
// samples. Both run the same prepared instance of the stand-in engine.
//
// Without arguments the program times the blocks and prints the host layer's
// overhead at each size. With --blocks=N --size=S --variant=V (instance, direct,
// or direct-events: the direct call after an empty event list) it
// runs N blocks of one kind and nothing else, for instruction counting under
// callgrind (bench/measure-overhead.sh).

#include "BenchSupport.h"

#include <vst2host/VSTPluginFormat.h>
#include <vst2host/VSTPluginInstance.h>

#include <juce_events/juce_events.h>

namespace glimmerlath::bench
{
    constexpr double sampleRate = 44100.0;

    /** A prepared engine instance with a stereo block of quiet noise. */
    struct PreparedEngine
    {
        explicit PreparedEngine (int blockSize)
            : buffer (2, blockSize)
        {
            juce::AudioPluginFormatManager manager;
            manager.addFormat (new VSTPluginFormat());

            juce::PluginDescription description;
            description.fileOrIdentifier = GLIMMERLATH_ENGINE_FILE;
            description.pluginFormatName = "VST";

            juce::String error;
            auto created = manager.createPluginInstance (description, sampleRate, blockSize, error);
            instance.reset (dynamic_cast<VSTPluginInstance*> (created.release()));

            if (instance == nullptr)
                return;

            // Unity gain, so repeated in-place processing keeps the signal where it is.
            instance->getParameters()[0]->setValue (0.5f);
            instance->prepareToPlay (sampleRate, blockSize);
            effect = static_cast<vst2::AEffect*> (instance->getPlatformSpecificData());

            juce::Random random (1);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.1f * (random.nextFloat() - 0.5f));

            channels[0] = buffer.getWritePointer (0);
            channels[1] = buffer.getWritePointer (1);
        }

        ~PreparedEngine()
        {
            if (instance != nullptr)
                instance->releaseResources();
        }

        std::unique_ptr<VSTPluginInstance> instance;
        vst2::AEffect* effect = nullptr;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        float* channels[2] {};
    };

    // The two measured blocks; callgrind counts exactly these calls by name.
    __attribute__ ((noinline)) void blockThroughInstance (PreparedEngine& engine)
    {
        engine.instance->processBlock (engine.buffer, engine.midi);
    }

    __attribute__ ((noinline)) void blockDirect (PreparedEngine& engine)
    {
        engine.effect->processReplacing (engine.effect, engine.channels, engine.channels,
                                         (int32_t) engine.buffer.getNumSamples());
    }

    // The direct call together with the empty event list that the instance hands
    // the effect before every block while it takes MIDI: the effect's own share
    // of what the host layer must do.
    __attribute__ ((noinline)) void blockDirectWithEvents (PreparedEngine& engine)
    {
        vst2::VstEvents events {};
        engine.effect->dispatcher (engine.effect, vst2::effProcessEvents, 0, 0, &events, 0.0f);
        engine.effect->processReplacing (engine.effect, engine.channels, engine.channels,
                                         (int32_t) engine.buffer.getNumSamples());
    }

    using Block = void (*) (PreparedEngine&);

    void runBenchmark (benchmark::State& state, Block block)
    {
        PreparedEngine engine ((int) state.range (0));

        if (engine.instance == nullptr)
        {
            state.SkipWithError ("the engine could not be loaded");
            return;
        }

        for (auto _ : state)
        {
            block (engine);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }

    void throughInstance (benchmark::State& state)           { runBenchmark (state, blockThroughInstance); }
    void directProcessReplacing (benchmark::State& state)    { runBenchmark (state, blockDirect); }
    void directWithEventList (benchmark::State& state)       { runBenchmark (state, blockDirectWithEvents); }

    int runCounted (const CountedRun& run)
    {
        const auto block = run.variant == "instance"      ? blockThroughInstance
                         : run.variant == "direct"        ? blockDirect
                         : run.variant == "direct-events" ? blockDirectWithEvents
                                                          : Block {};

        if (block == nullptr)
            return failUsage ("usage: --blocks=N --size=S --variant=instance|direct|direct-events");

        PreparedEngine engine (run.size);

        if (engine.instance == nullptr)
            return failUsage ("the engine could not be loaded");

        // Warm-up outside the counted function: first-block work is not the steady state.
        for (int i = 0; i < warmUpBlocks; ++i)
            engine.instance->processBlock (engine.buffer, engine.midi);

        for (int i = 0; i < run.blocks; ++i)
            block (engine);

        return 0;
    }
}

using namespace glimmerlath::bench;

BENCHMARK (throughInstance)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (directProcessReplacing)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (directWithEventList)->Arg (32)->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    // Instances are created and closed on the message thread: this one.
    const juce::ScopedJuceInitialiser_GUI juce;

    if (const auto counted = parseCountedRun (argc, argv))
        return runCounted (*counted);

    return runBenchmarks (argc, argv, { { "host layer", "throughInstance", "directProcessReplacing" },
                                        { "event list", "directWithEventList", "directProcessReplacing" } });
}
