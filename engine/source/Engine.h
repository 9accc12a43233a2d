#pragma once

#include "engine/EngineProbe.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glimmerlath::engine
{

class EngineEditor;

/** The variant name this library was built as. */
const char* variantName() noexcept;

/** Hands an event to the observer hook, if a test program defines it. */
void reportEvent (EngineEventRecord& event);
/** The probe's hooks as the program that loaded the library defines them; null without a probe. */
struct ProbeHooks
{
    void (*observer) (const EngineEventRecord*) = nullptr;
    void (*configure) (const char*, EngineSettings*) = nullptr;
};

extern ProbeHooks probeHooks;

/** Whether a test program defines the observer hook; without it no record needs building. */
inline bool isObserved() noexcept    { return probeHooks.observer != nullptr; }
EngineEventRecord makeEvent (EngineEventKind kind, const vst2::AEffect* effect);

/** An event record of one call with its arguments and answer. */
EngineEventRecord makeCallEvent (EngineEventKind kind, const vst2::AEffect* effect, int32_t opcode, int32_t index,
                                 vst2::IntPtr value, void* ptr, float opt, vst2::IntPtr result);

/** Calls the host and reports the call with its answer. */
vst2::IntPtr callHostAndReport (vst2::HostCallback host, vst2::AEffect* effect, int32_t opcode,
                                int32_t index, vst2::IntPtr value, void* ptr, float opt);

/** The instances alive in this library; those never closed are freed when it unloads. */
class Engine;
void registerInstance (Engine* engine);
void unregisterInstance (Engine* engine);

/** What the shell variant's entry point was asked to make. */
enum class ShellRole { none, root, mono, stereo };

//==============================================================================
/** One effect instance: the record handed to the host and everything behind it. */
class Engine
{
public:
    Engine (vst2::HostCallback host, const EngineSettings& settings, ShellRole role);
    ~Engine();

    static Engine* from (vst2::AEffect* effect) noexcept   { return static_cast<Engine*> (effect->object); }

    vst2::AEffect effect {};

    vst2::IntPtr dispatch (int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt);
    vst2::IntPtr processEvents (int32_t index, vst2::IntPtr value, void* ptr, float opt);   // effProcessEvents
    void setParameter (int32_t index, float value);
    float getParameter (int32_t index);

    template <typename Sample>
    void process (Sample** inputs, Sample** outputs, int32_t frames, ProcessKind kind);

    int64_t perform (const EngineAction& action);

    vst2::IntPtr callHost (int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt);
    void report (EngineEventRecord& event)          { event.effect = &effect; reportEvent (event); }

private:
    struct Program
    {
        std::vector<float> values;
        char name[32] {};
    };

    struct QueuedAction
    {
        EngineAction action;
        bool hasData = false;
        std::vector<uint8_t> data;
    };

    struct MidiMessage
    {
        int32_t deltaFrames = 0;
        std::vector<uint8_t> bytes;
    };

    EngineSettings getSettings() const;
    Program& programAt (int32_t index);     // made from the factory presets on first use
    Program& currentProgram()               { return programAt (currentProgramIndex); }
    int32_t numStoredPrograms() const       { return effect.numPrograms > 0 ? effect.numPrograms : 1; }

    std::string parameterName (int32_t index) const;
    std::string parameterLabel (int32_t index) const;
    std::string parameterDisplay (int32_t index);

    vst2::IntPtr getChunk (bool bank, void** data, const EngineSettings& s);
    vst2::IntPtr setChunk (bool bank, const void* data, vst2::IntPtr size);
    vst2::IntPtr getPinProperties (bool input, int32_t index, void* ptr, const EngineSettings& s);
    vst2::IntPtr setSpeakerArrangement (const vst2::VstSpeakerArrangement* in, const vst2::VstSpeakerArrangement* out,
                                        std::vector<uint8_t>& record);
    vst2::IntPtr canDo (const char* text, const EngineSettings& s) const;
    vst2::IntPtr editorRectangle (void* ptr, const EngineSettings& s);
    void setContentScale (float scale);
    void receiveEvents (const vst2::VstEvents* events);
    void sendMidi (const std::vector<MidiMessage>& messages);

    // Runs the queued actions due at this trigger; most calls find none and take no lock.
    void runActions (ActionTrigger trigger, int32_t opcode = 0)
    {
        if (numQueuedActions.load (std::memory_order_acquire) != 0)
            runDueActions (trigger, opcode);
    }

    void runDueActions (ActionTrigger trigger, int32_t opcode);
    void mirrorSettings();      // stateLock held
    int64_t execute (const EngineAction& action, std::vector<uint8_t>* data);

    vst2::HostCallback host;
    ShellRole shellRole;

    mutable std::recursive_mutex stateLock;     // settings, programs, parameters, arrangements
    EngineSettings settings;
    std::map<int32_t, Program> programs;
    int32_t currentProgramIndex = 0;
    bool bypassed = false;
    double sampleRate = 44100.0;
    int idleCount = 0;
    int shellListPosition = 0;
    float contentScale = 1.0f;
    vst2::ERect rect {};
    std::vector<uint8_t> chunkData;
    std::vector<uint8_t> inputArrangement, outputArrangement;

    // The settings that every block reads, kept beside the settings so that
    // the processing path takes no lock and copies nothing for them.
    std::atomic<int32_t> throwOnOpcode { -1 };
    std::atomic<bool> midiThru { false };

    std::mutex actionLock;
    std::vector<QueuedAction> queuedActions;
    std::atomic<size_t> numQueuedActions { 0 };     // queuedActions.size(), readable without the lock

    std::mutex midiLock;
    std::vector<MidiMessage> thruMessages;
    std::atomic<bool> thruPending { false };        // thruMessages holds something

    // Audio thread only
    std::vector<double> envelopes, scratch;
    std::vector<uint8_t> capturedInput;
    std::vector<MidiMessage> outgoingThru;

    std::unique_ptr<EngineEditor> editor;
};

} // namespace glimmerlath::engine
