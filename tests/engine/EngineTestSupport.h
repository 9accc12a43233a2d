/*
 * Provides a minimal host for the engine tests. TestHost answers the effect's host callback and
 * records the MIDI and sysex events the effect sends. LoadedEngine opens an engine library, calls
 * its entry point with that callback and forwards dispatcher calls. EngineTest resets the shared
 * host state and the engine probe around each test. TestHost's members are static, so every effect
 * loaded in the process writes to the same records until reset() clears them. LoadedEngine's
 * destructor closes the effect before its library member is destroyed and unloads the code.
 */
#pragma once

// A minimal host for driving the stand-in engine through its records directly.

#include "../support/EngineFiles.h"
#include "engine/EngineProbe.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace enginetest
{

using namespace glimmerlath;
using engine::EngineProbe;

using testsupport::engineFile;

/** What the test host answers and what it got back from the engine. */
struct TestHost
{
    // Guards receivedMidi and receivedDeltas in reset() and in audioMasterProcessEvents. currentId
    // and timeInfo are read and written without it.
    static inline std::mutex lock;
    // Returned for audioMasterCurrentId; the shell variant reads it to decide which sub-plugin its
    // entry makes.
    static inline int32_t currentId = 0;
    // Its address is returned for audioMasterGetTime, so the effect sees whatever a test has
    // stored here.
    static inline vst2::VstTimeInfo timeInfo {};
    static inline std::vector<std::vector<uint8_t>> receivedMidi;     // bytes of each event the engine sent
    // Gets one entry per event of any type, so it lines up with receivedMidi index by index.
    static inline std::vector<int32_t> receivedDeltas;

    static void reset()
    {
        std::lock_guard<std::mutex> l (lock);
        currentId = 0;
        timeInfo = {};
        receivedMidi.clear();
        receivedDeltas.clear();
    }

    // Only four opcodes get an answer; every other opcode returns 0.
    static vst2::IntPtr callback (vst2::AEffect*, int32_t opcode, int32_t, vst2::IntPtr, void* ptr, float)
    {
        switch (opcode)
        {
            case vst2::audioMasterVersion:      return 2400;
            case vst2::audioMasterCurrentId:    return currentId;
            case vst2::audioMasterGetTime:      return (vst2::IntPtr) &timeInfo;

            case vst2::audioMasterProcessEvents:
            {
                if (ptr == nullptr)
                    return 0;

                std::lock_guard<std::mutex> l (lock);
                const auto* events = static_cast<const vst2::VstEvents*> (ptr);

                for (int32_t i = 0; i < events->numEvents; ++i)
                {
                    const auto* e = events->events[i];
                    receivedDeltas.push_back (e->deltaFrames);

                    if (e->type == vst2::kVstMidiType)
                    {
                        const auto* m = reinterpret_cast<const vst2::VstMidiEvent*> (e);
                        // A MIDI event always contributes exactly four bytes, copied from
                        // midiData.
                        receivedMidi.emplace_back (m->midiData, m->midiData + 4);
                    }
                    else
                    {
                        // Any event type other than MIDI is read as sysex, and dumpBytes bytes are
                        // copied.
                        const auto* s = reinterpret_cast<const vst2::VstMidiSysexEvent*> (e);
                        receivedMidi.emplace_back (s->sysexDump, s->sysexDump + s->dumpBytes);
                    }
                }

                return 1;
            }

            default:
                return 0;
        }
    }
};

/** One engine library and at most one effect made from it. */
struct LoadedEngine
{
    // If the library does not open or lacks the named entry symbol, effect stays null, which is
    // why tests assert on it first.
    explicit LoadedEngine (const std::string& variant = engine::variants::normal, const char* entryName = "VSTPluginMain")
    {
        if (! library.open (engineFile (variant.c_str())))
            return;

        if (auto entry = reinterpret_cast<vst2::PluginEntryProc> (library.findSymbol (entryName)))
            effect = entry (&TestHost::callback);
    }

    ~LoadedEngine()
    {
        close();
    }

    void close()
    {
        // effClose is sent only to an effect whose magic matches. Setting effect to null
        // afterwards lets close() and the destructor both run without closing twice.
        if (effect != nullptr && effect->magic == vst2::kEffectMagic)
            effect->dispatcher (effect, vst2::effClose, 0, 0, nullptr, 0.0f);

        effect = nullptr;
    }

    vst2::IntPtr dispatch (int32_t opcode, int32_t index = 0, vst2::IntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        // Requires a loaded effect; every caller asserts that effect is not null first.
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int32_t opcode, int32_t index = 0)
    {
        // For opcodes that write a string into ptr. The zeroed 256-byte buffer yields an empty
        // string if the effect writes nothing.
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    int64_t perform (engine::EngineAction action)
    {
        // Actions go to the probe for this effect rather than through the dispatcher.
        return EngineProbe::get().perform (effect, action);
    }

    platform::DynamicLibrary library;
    vst2::AEffect* effect = nullptr;
};

/** Clears the probe and the test host around each test. */
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host records, the probe configuration, the listener and the event log are all reset,
        // so no settings or events carry over from an earlier test.
        TestHost::reset();
        EngineProbe::get().resetConfigure();
        EngineProbe::get().setListener (nullptr);
        EngineProbe::get().clear();
    }

    void TearDown() override
    {
        // Configuration is reset again after the test, so settings one test changed never reach
        // the next.
        EngineProbe::get().resetConfigure();
    }
};

} // namespace enginetest
