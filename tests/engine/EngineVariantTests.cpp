// Each variant library behaves as its name says.

#include "EngineTestSupport.h"

using namespace enginetest;
using engine::EngineEventKind;

namespace
{
    // The five ways an entry point can end: no entry at all, a null effect, an exception, an
    // effect with the wrong magic, or a proper effect.
    enum class Outcome { noEntry, nullEffect, throws, badMagic, effect };

    struct VariantCase
    {
        const char* variant;
        bool hasVSTPluginMain, hasMain;
        Outcome outcome;
    };

    // gtest calls PrintTo when it shows a parameter in a message, so each case is printed as its
    // variant name.
    void PrintTo (const VariantCase& c, std::ostream* os)    { *os << c.variant; }

    // Derives from EngineTest, so each parameterised case also gets the probe and the host reset.
    class EngineVariant : public EngineTest, public ::testing::WithParamInterface<VariantCase> {};
}

TEST_P (EngineVariant, EntryBehavesAsNamedAndTheLibraryUnloads)
{
    const auto& c = GetParam();
    auto& probe = EngineProbe::get();

    {
        // The library is opened directly rather than through LoadedEngine, so no effClose is sent
        // automatically and each outcome can be handled on its own. It unloads at the closing
        // brace below.
        platform::DynamicLibrary library;
        ASSERT_TRUE (library.open (engineFile (c.variant))) << library.getLastError();
        EXPECT_EQ (library.findSymbol ("VSTPluginMain") != nullptr, c.hasVSTPluginMain);
        EXPECT_EQ (library.findSymbol ("main") != nullptr, c.hasMain);
        // The probe counts loads per variant and shows one while the library is open.
        EXPECT_EQ (probe.loadedLibraries (c.variant), 1);

        // Nothing but the entry points (and resources) leaves the library.
        EXPECT_EQ (library.findSymbol ("_ZN11glimmerlath6engine11variantNameEv"), nullptr);

        // Falls back to main when VSTPluginMain is missing. For noEntry both lookups return null.
        auto entry = reinterpret_cast<vst2::PluginEntryProc> (library.findSymbol (c.hasVSTPluginMain ? "VSTPluginMain" : "main"));

        switch (c.outcome)
        {
            case Outcome::noEntry:
                EXPECT_EQ (entry, nullptr);
                break;

            case Outcome::nullEffect:
                // The entry returns null but is still logged as called exactly once.
                EXPECT_EQ (entry (&TestHost::callback), nullptr);
                EXPECT_EQ (probe.events (EngineEventKind::entryCalled).size(), 1u);
                break;

            case Outcome::throws:
                EXPECT_ANY_THROW (entry (&TestHost::callback));
                break;

            case Outcome::badMagic:
            {
                auto* effect = entry (&TestHost::callback);
                ASSERT_NE (effect, nullptr);
                EXPECT_NE (effect->magic, vst2::kEffectMagic);      // never closed; freed with the library
                break;
            }

            case Outcome::effect:
            {
                auto* effect = entry (&TestHost::callback);
                ASSERT_NE (effect, nullptr);
                EXPECT_EQ (effect->magic, vst2::kEffectMagic);
                // Closed by hand, because no LoadedEngine owns this effect.
                effect->dispatcher (effect, vst2::effClose, 0, 0, nullptr, 0.0f);
                break;
            }
        }
    }

    // After the scope, the library must be unloaded and no effect from it may remain alive. This
    // includes the badMagic effect, which was never closed.
    EXPECT_EQ (probe.loadedLibraries (c.variant), 0);
    EXPECT_TRUE (probe.liveEffects (c.variant).empty());
}

// Each row gives the variant, which of the two entry symbols it exports and how its entry must
// end. The last argument builds each test name from the variant with '-' replaced by '_', because
// gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Variants, EngineVariant, ::testing::Values (
    VariantCase { engine::variants::normal,         true,  true,  Outcome::effect },
    VariantCase { engine::variants::noEntry,        false, false, Outcome::noEntry },
    VariantCase { engine::variants::mainOnly,       false, true,  Outcome::effect },
    VariantCase { engine::variants::nullEntry,      true,  true,  Outcome::nullEffect },
    VariantCase { engine::variants::badMagic,       true,  true,  Outcome::badMagic },
    VariantCase { engine::variants::throwingEntry,  true,  true,  Outcome::throws },
    VariantCase { engine::variants::accumulating,   true,  true,  Outcome::effect }),
    [] (const auto& info) { return juce::String (info.param.variant).replaceCharacter ('-', '_').toStdString(); });

TEST_F (EngineTest, ThrowingVariantsThrowFromTheirOpcode)
{
    {
        LoadedEngine e (engine::variants::throwingOpen);
        ASSERT_NE (e.effect, nullptr);
        // throwingOpen throws only from effOpen. effIdentify still answers afterwards, so the
        // effect stays usable after the throw.
        EXPECT_ANY_THROW (e.dispatch (vst2::effOpen));
        EXPECT_EQ (e.dispatch (vst2::effIdentify), vst2::fourCharCode ("NvEf"));
        // The probe logs exactly one dispatchThrew event for that throw.
        ASSERT_EQ (EngineProbe::get().events (EngineEventKind::dispatchThrew).size(), 1u);
    }

    {
        LoadedEngine e (engine::variants::throwingClose);
        ASSERT_NE (e.effect, nullptr);
        EXPECT_NO_THROW (e.dispatch (vst2::effOpen));
        EXPECT_ANY_THROW (e.dispatch (vst2::effClose));
        e.effect = nullptr;     // the record stays with the library until it unloads
    }

    // Both libraries must be unloaded by now, including the one whose effClose threw.
    EXPECT_EQ (EngineProbe::get().loadedLibraries(), 0);
}

TEST_F (EngineTest, ShellListsAndMakesItsSubPlugins)
{
    {
        LoadedEngine shell (engine::variants::shell);
        ASSERT_NE (shell.effect, nullptr);
        // Loaded with the default currentId of 0, the library is the shell itself and reports the
        // shell category.
        EXPECT_EQ (shell.dispatch (vst2::effGetPlugCategory), vst2::kPlugCategShell);

        // effShellGetNextPlugin walks the sub-plugins in order, writing each name into the buffer
        // and returning its uid. The final {0, ""} row checks that after the last sub-plugin the
        // call returns 0 and leaves the name empty.
        const struct { int32_t uid; const char* name; } expected[] = {
            { engine::kShellMonoUid, "Glimmerlath Mono" }, { engine::kShellStereoUid, "Glimmerlath Stereo" }, { 0, "" } };

        for (const auto& sub : expected)
        {
            char name[256] = {};
            EXPECT_EQ (shell.dispatch (vst2::effShellGetNextPlugin, 0, 0, name), sub.uid);
            EXPECT_STREQ (name, sub.name);
        }
    }

    // The next load reads this id through audioMasterCurrentId and makes the mono sub-plugin
    // instead of the shell.
    TestHost::currentId = engine::kShellMonoUid;
    LoadedEngine mono (engine::variants::shell);
    ASSERT_NE (mono.effect, nullptr);
    EXPECT_EQ (mono.effect->uniqueID, engine::kShellMonoUid);
    EXPECT_EQ (mono.effect->numInputs, 1);
    EXPECT_EQ (mono.effect->numOutputs, 1);
    EXPECT_NE (mono.dispatch (vst2::effGetPlugCategory), vst2::kPlugCategShell);
    EXPECT_EQ (mono.text (vst2::effGetEffectName), "Glimmerlath Mono");

    const auto entries = EngineProbe::get().events (EngineEventKind::entryCalled);
    // The most recent entryCalled event records the id the entry was asked to make.
    EXPECT_EQ (entries.back().value, engine::kShellMonoUid);

    // An id that names no sub-plugin makes the entry return a null effect.
    TestHost::currentId = vst2::fourCharCode ("None");
    LoadedEngine unknown (engine::variants::shell);
    EXPECT_EQ (unknown.effect, nullptr);
}

TEST_F (EngineTest, ParameterDescriptionsComeFromFileOrResource)
{
    // Each case says whether a .vstxml file sits next to the library and which text the embedded
    // resource must contain. A null resourceGain means no resource is expected.
    const struct { const char* variant; bool file; const char* resourceGain; } cases[] = {
        { engine::variants::normal,          false, nullptr },
        { engine::variants::vstxmlFile,      true,  nullptr },
        { engine::variants::vstxmlResource,  false, "Master Gain" },
        { engine::variants::vstxmlBoth,      true,  "Master Gain" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.variant);
        const auto library = engineFile (c.variant);
        // The description file is the library path with its extension swapped.
        const auto description = library.withFileExtension ("vstxml");
        EXPECT_EQ (description.existsAsFile(), c.file);

        if (c.file)
        {
            auto xml = juce::parseXML (description);
            ASSERT_NE (xml, nullptr);
            EXPECT_NE (xml->getChildByName ("VSTParametersStructure"), nullptr);
            EXPECT_TRUE (description.loadFileAsString().contains ("\"Output Gain\""));
        }

        juce::MemoryBlock resource;
        // The resource is looked up by type VSTXML and id 1. It must be found exactly when a
        // resource gain is expected.
        EXPECT_EQ (platform::readLibraryResource (library, "VSTXML", 1, resource), c.resourceGain != nullptr);

        if (c.resourceGain != nullptr)
        {
            const auto text = resource.toString();
            EXPECT_NE (juce::parseXML (text), nullptr);
            EXPECT_TRUE (text.contains (c.resourceGain));
            EXPECT_TRUE (text.endsWith ("</VSTPluginProperties>\n"));
        }
    }
}
