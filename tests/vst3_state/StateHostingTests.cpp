// The built module's saved state in a real VST3 host (JUCE's own VST3 hosting):
// change parameters and program, save, restore into a fresh instance and read
// everything back, with the stand-in engine and with a third-party VST2 plug-in
// as the engine.

#include "../vst3/Vst3TestSupport.h"
#include "../support/KeepResident.h"

#include <set>

using namespace vst3test;

namespace
{
    constexpr int blockSize = 128;

    /** A private copy of the built module with an engine library beside it (candidate A). */
    class EngineBesideModule
    {
    public:
        explicit EngineBesideModule (const juce::File& engineLibrary)
        {
            installation.placeEngine ("", engineLibrary);
        }

        /** A new instance of the plug-in and the engine's effect record that came with it. */
        std::pair<std::unique_ptr<juce::AudioPluginInstance>, vst2::AEffect*> load() const
        {
            const auto before = probe().liveEffects();
            auto plugin = installation.load (blockSize);

            vst2::AEffect* effect = nullptr;
            for (auto* e : probe().liveEffects())
                if (std::find (before.begin(), before.end(), e) == before.end())
                    effect = e;

            return { std::move (plugin), effect };
        }

    private:
        Installation installation;
    };

    /** The host's values of the engine's parameters, in the engine's order. */
    std::vector<float> engineParameterValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : plugin.getParameters())
            if (! isWrapperParameter (parameter->getName (256)))
                values.push_back (parameter->getValue());
        return values;
    }

    /** One block, so that host-side changes reach the plug-in. */
    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        audio.clear();
        glimmerlath::tools::processInBlocks (plugin, audio, blockSize);
    }

    juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    // Asked of the engine directly, not through anything under test.
    std::vector<uint8_t> engineChunk (vst2::AEffect* effect)
    {
        void* chunk = nullptr;
        const auto size = effect->dispatcher (effect, vst2::effGetChunk, vst2::kChunkBank, 0, &chunk, 0.0f);
        return chunk != nullptr && size > 0 ? std::vector<uint8_t> (static_cast<uint8_t*> (chunk), static_cast<uint8_t*> (chunk) + size)
                                            : std::vector<uint8_t>();
    }

    int engineProgram (vst2::AEffect* effect)
    {
        return (int) effect->dispatcher (effect, vst2::effGetProgram, 0, 0, nullptr, 0.0f);
    }

    /** The VST3 parameter id the host knows a parameter by. */
    juce::String idOf (juce::AudioProcessorParameter* parameter)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        return hosted != nullptr ? hosted->getParameterID() : juce::String();
    }

    std::vector<float> engineValues (vst2::AEffect* effect)
    {
        std::vector<float> values;
        for (int i = 0; i < effect->numParams; ++i)
            values.push_back (effect->getParameter (effect, i));
        return values;
    }
}

//==============================================================================
TEST (Vst3State, RestoresParametersProgramAndEngineChunkIntoAFreshInstance)
{
    const EngineBesideModule installation { builtEngine() };
    auto [saved, savedEffect] = installation.load();
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (savedEffect, nullptr);

    ASSERT_EQ (saved->getNumPrograms(), 4);
    saved->setCurrentProgram (3);
    processOneBlock (*saved);
    ASSERT_EQ (engineProgram (savedEffect), 3);

    for (const auto& [name, value] : { std::pair { "Gain", 0.8125f }, { "Drive", 0.375f }, { "Release", 0.0625f } })
    {
        auto* parameter = findParameter (*saved, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    processOneBlock (*saved);
    ASSERT_EQ (findParameter (*saved, "Gain")->getValue(), 0.8125f);
    ASSERT_EQ (engineValues (savedEffect)[engine::kParamGain], 0.8125f);

    const auto state = saveState (*saved);

    auto [fresh, freshEffect] = installation.load();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (freshEffect, nullptr);
    ASSERT_NE (engineChunk (freshEffect), engineChunk (savedEffect)) << "the fresh engine starts elsewhere";

    fresh->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*fresh);

    // The host reads the restored program's values (the saved instance's host side
    // was never told of the program change, so the engine is asked instead).
    EXPECT_EQ (engineParameterValues (*fresh), engineValues (savedEffect));
    EXPECT_EQ (fresh->getCurrentProgram(), 3);
    EXPECT_EQ (engineProgram (freshEffect), 3);
    EXPECT_EQ (engineValues (freshEffect), engineValues (savedEffect));
    EXPECT_EQ (engineChunk (freshEffect), engineChunk (savedEffect));
    EXPECT_EQ (saveState (*fresh), state);
}

TEST (Vst3State, EachEngineParameterHasAnIdOfItsOwnThatCarriesItsValueIntoTheSavedState)
{
    // The stand-in variant names Ceiling "Gain" as well, and Release "X"; Debian's LSP
    // delay compensator has the parameters "m" and "t". "X", "m" and "t" give ids (88,
    // 109, 116) that the wrapper numbers for its own "MIDI CC" parameters.
    struct Case
    {
        const char* name;
        juce::File engine;
        juce::StringArray names;
        std::set<int> movedIDs;
        std::vector<int> valueChecked;      // the parameters a value is set on and read back
    };

    std::vector<Case> cases
    {
        { "stand-in engine", testsupport::engineFile(),
          { "Gain", "internal_1", "Drive", "internal_3", "Ceiling", "Release", "internal_6", "Limiter Lookahead Time (ms)" },
          {}, { 0, 1, 2, 4, 5, 6, 7 } },
        { "names clashing", testsupport::engineFile (engine::variants::clashingNames),
          { "Gain", "internal_1", "Drive", "internal_3", "Gain", "X", "internal_6", "Limiter Lookahead Time (ms)" },
          { 4, 5 }, { 0, 1, 2, 4, 5, 6, 7 } },
    };

   #if ! JUCE_WINDOWS
    // The LSP plug-ins share one library beside them, which keeps caches until the process ends.
    for (const auto& shared : juce::File ("/usr/lib/vst/lsp-plugins").findChildFiles (juce::File::findFiles, false, "lsp-plugins-vst2-*.so"))
        testsupport::keepResident (shared.getFullPathName());

    cases.push_back ({ "LSP delay compensator", juce::File ("/usr/lib/vst/lsp-plugins/comp-delay-mono.so"),
                       { "bypass", "mode", "ramp", "samp", "m", "cm", "t", "time", "dry", "wet", "g_out" },
                       { 4, 6 }, {} });
   #endif

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.engine.existsAsFile()) << c.engine.getFullPathName() << ": install lsp-plugins-vst";
        const EngineBesideModule installation { c.engine };
        auto [saved, savedEffect] = installation.load();
        ASSERT_NE (saved, nullptr);

        const auto& parameters = saved->getParameters();
        std::set<juce::String> ids;

        for (auto* parameter : parameters)
            EXPECT_TRUE (ids.insert (idOf (parameter)).second)
                << parameter->getName (256) << ": id " << idOf (parameter) << " used before";

        // The engine's parameters come first; a name keeps the id it always gave, unless that was taken.
        ASSERT_GT (parameters.size(), c.names.size());

        for (int i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ (parameters[i]->getName (256), c.names[i]);

            if (c.movedIDs.count (i) == 0)
                EXPECT_EQ (idOf (parameters[i]), juce::String ((juce::uint32) c.names[i].hashCode() & 0x7fffffffu)) << i;
        }

        if (c.valueChecked.empty())
            continue;

        // A value set on a parameter reaches the engine's parameter of that index...
        ASSERT_NE (savedEffect, nullptr);

        for (auto i : c.valueChecked)
            parameters[i]->setValueNotifyingHost ((float) (i + 1) / 16.0f);

        processOneBlock (*saved);
        const auto values = engineValues (savedEffect);

        for (auto i : c.valueChecked)
            EXPECT_EQ (values[(size_t) i], (float) (i + 1) / 16.0f) << c.names[i] << " (" << i << ")";

        // ...and the saved state brings it back into a fresh instance, under the same parameter.
        const auto state = saveState (*saved);
        auto [fresh, freshEffect] = installation.load();
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        processOneBlock (*fresh);

        EXPECT_EQ (engineValues (freshEffect), values);

        for (auto i : c.valueChecked)
            EXPECT_EQ (fresh->getParameters()[i]->getValue(), values[(size_t) i]) << c.names[i] << " (" << i << ")";
    }
}

TEST (Vst3State, CutStatesNeverBreakTheInstance)
{
    // What a cut state holds goes to the engine as its raw chunk; nothing crashes or hangs.
    const EngineBesideModule installation { builtEngine() };
    auto [plugin, effect] = installation.load();
    ASSERT_NE (plugin, nullptr);
    const auto chunkBefore = engineChunk (effect);

    // The same host state with the component's bytes cut short at every length.
    const auto state = saveState (*plugin);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);

    juce::MemoryBlock componentState;
    ASSERT_TRUE (componentState.fromBase64Encoding (component->getAllSubText()));

    for (size_t size = 0; size < componentState.getSize(); size += 37)
    {
        SCOPED_TRACE (size);
        component->deleteAllTextElements();
        component->addTextElement (juce::MemoryBlock (componentState.getData(), size).toBase64Encoding());
        juce::MemoryBlock cut;
        juce::AudioProcessor::copyXmlToBinary (*xml, cut);
        plugin->setStateInformation (cut.getData(), (int) cut.getSize());
    }

    // The whole state puts the engine back as it was.
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (engineChunk (effect), chunkBefore);
}

// Debian's VST2 plug-ins are Linux libraries: no Windows host can load them.
#if ! JUCE_WINDOWS
TEST (Vst3State, ThirdPartyVst2EngineIsRestoredIntoAFreshInstance)
{
    // A Debian-packaged VST2 effect without an editor, so no display is needed.
    const juce::File thirdParty ("/usr/lib/vst/MaBitcrush-vst.so");
    ASSERT_TRUE (thirdParty.existsAsFile()) << "install dpf-plugins-vst";

    const EngineBesideModule installation { thirdParty };
    auto [saved, savedEffect] = installation.load();
    ASSERT_NE (saved, nullptr);

    auto* resolution = findParameter (*saved, "resolution");
    ASSERT_NE (resolution, nullptr);
    const auto original = resolution->getValue();
    const auto changed = original < 0.5f ? 0.75f : 0.25f;
    resolution->setValueNotifyingHost (changed);
    processOneBlock (*saved);
    ASSERT_NEAR (resolution->getValue(), changed, 1.0e-6f);

    const auto state = saveState (*saved);
    const auto values = engineParameterValues (*saved);
    const auto program = saved->getCurrentProgram();

    auto [fresh, freshEffect] = installation.load();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NEAR (findParameter (*fresh, "resolution")->getValue(), original, 1.0e-6f);

    fresh->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*fresh);

    EXPECT_EQ (engineParameterValues (*fresh), values);
    EXPECT_EQ (fresh->getCurrentProgram(), program);
    EXPECT_EQ (saveState (*fresh), state);
}
#endif
