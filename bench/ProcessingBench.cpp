// One block through VSTPluginInstance::processBlock against a direct call of
// the engine's processReplacing on the same stereo buffers, at 32, 64 and 512
// samples. Both run the same prepared instance of the stand-in engine.

#include <vst2host/VSTPluginFormat.h>
#include <vst2host/VSTPluginInstance.h>

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

namespace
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
    };

    void throughInstance (benchmark::State& state)
    {
        PreparedEngine engine ((int) state.range (0));

        if (engine.instance == nullptr)
        {
            state.SkipWithError ("the engine could not be loaded");
            return;
        }

        for (auto _ : state)
        {
            engine.instance->processBlock (engine.buffer, engine.midi);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }

    void directProcessReplacing (benchmark::State& state)
    {
        PreparedEngine engine ((int) state.range (0));

        if (engine.instance == nullptr)
        {
            state.SkipWithError ("the engine could not be loaded");
            return;
        }

        float* channels[] = { engine.buffer.getWritePointer (0), engine.buffer.getWritePointer (1) };
        const auto numSamples = (int32_t) engine.buffer.getNumSamples();

        for (auto _ : state)
        {
            engine.effect->processReplacing (engine.effect, channels, channels, numSamples);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }

    // The direct call together with the empty event list that the instance hands
    // the effect before every block while it takes MIDI: the share of a block
    // that belongs to the effect whoever hosts it.
    void directWithEventList (benchmark::State& state)
    {
        PreparedEngine engine ((int) state.range (0));

        if (engine.instance == nullptr)
        {
            state.SkipWithError ("the engine could not be loaded");
            return;
        }

        float* channels[] = { engine.buffer.getWritePointer (0), engine.buffer.getWritePointer (1) };
        const auto numSamples = (int32_t) engine.buffer.getNumSamples();
        vst2::VstEvents events {};

        for (auto _ : state)
        {
            engine.effect->dispatcher (engine.effect, vst2::effProcessEvents, 0, 0, &events, 0.0f);
            engine.effect->processReplacing (engine.effect, channels, channels, numSamples);
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * state.range (0));
    }
}

BENCHMARK (throughInstance)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (directProcessReplacing)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (directWithEventList)->Arg (32)->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    // Instances are created and closed on the message thread: this one.
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
