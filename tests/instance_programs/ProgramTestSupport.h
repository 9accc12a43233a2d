#pragma once

// Pieces of the program and image tests: instances of the stand-in engine
// made with chosen settings, the programs the engine starts with, and byte
// blocks compared with readable failure output.

#include "InstanceTestSupport.h"

#include <vst2host/FxImages.h>

#include <vector>

namespace programtest
{

namespace engine = glimmerlath::engine;

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

/** Hex text of a byte block, for failure messages. */
inline std::string hexOf (const Bytes& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString();
}

/** The engine's programs as it starts: names and the first three values. */
struct FactoryProgram
{
    const char* name;
    float gain, link, drive;
};

constexpr FactoryProgram factoryPrograms[] = {
    { "Warm Glue", 0.625f,  1.0f, 0.0f },
    { "Loud",      0.75f,   1.0f, 0.3f },
    { "Clean",     0.5f,    0.0f, 0.0f },
    { "Brickwall", 0.5625f, 1.0f, 0.0f },
};

/** An instance of the stand-in engine made with the given settings. */
struct EngineInstance
{
    explicit EngineInstance (std::function<void (engine::EngineSettings&)> change = nullptr)
    {
        const instancetest::ConfiguredEngine configured ([change] (engine::EngineSettings& s)
                                                         {
                                                             if (change != nullptr)
                                                                 change (s);
                                                         });
        auto created = hosttest::create (hosttest::engineFile());
        EXPECT_NE (created.instance, nullptr) << created.error;
        instance = std::move (created.instance);
        effect = instance != nullptr ? hosttest::effectOf (*instance) : nullptr;
    }

    VSTPluginInstance& operator*() const    { return *instance; }
    VSTPluginInstance* operator->() const   { return instance.get(); }

    float value (int index) const           { return instance->getParameters()[index]->getValue(); }
    void setValue (int index, float v)      { instance->getParameters()[index]->setValue (v); }

    Bytes image (bool bank) const
    {
        juce::MemoryBlock block;

        if (bank)
            instance->getStateInformation (block);
        else
            instance->getCurrentProgramStateInformation (block);

        return bytesOf (block);
    }

    bool load (const Bytes& bytes)
    {
        return instance->loadFromFxData (bytes.data(), (int) bytes.size());
    }

    /** Values of effSetProgram calls made since the probe was last cleared. */
    std::vector<int64_t> programsSelected() const
    {
        std::vector<int64_t> values;

        for (const auto& event : hosttest::probe().dispatches (vst2::effSetProgram, effect))
            values.push_back (event.value);

        return values;
    }

    std::unique_ptr<VSTPluginInstance> instance;
    vst2::AEffect* effect = nullptr;
};

/** The settings of an engine without chunks, with few parameters. */
inline std::function<void (engine::EngineSettings&)> plainEngine (int32_t numPrograms, int32_t numParams)
{
    return [=] (engine::EngineSettings& s)
    {
        s.programChunks = false;
        s.numPrograms = numPrograms;
        s.numParams = numParams;
    };
}

/** While it lives, the effect drops unsaved changes to the gain whenever a
    program is selected.
*/
class ProgramSelectDropsGain
{
public:
    explicit ProgramSelectDropsGain (vst2::AEffect* e) : effect (e), original (e->dispatcher), dispatcher (e)
    {
        dispatcher.answer (vst2::effSetProgram, [this] (int32_t index, vst2::IntPtr value, void* ptr)
                           {
                               const auto result = original (effect, vst2::effSetProgram, index, value, ptr, 0.0f);
                               effect->setParameter (effect, engine::kParamGain, 0.0f);
                               return result;
                           });
    }

private:
    vst2::AEffect* const effect;
    const vst2::DispatcherProc original;
    instancetest::DispatcherOverride dispatcher;

    JUCE_DECLARE_NON_COPYABLE (ProgramSelectDropsGain)
};

/** Every program test starts and ends like the other host-layer tests. */
using ProgramTest = hosttest::HostTest;

} // namespace programtest
