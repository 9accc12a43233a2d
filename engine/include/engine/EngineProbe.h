#pragma once

// How tests observe and steer the stand-in engine without touching the system.
//
// A test program that links glimmerlath_engine_probe defines and exports the two
// extern "C" hooks below, and every engine it loads (also one loaded RTLD_LOCAL,
// also one loaded by a plug-in module the test loads) reaches them: on Linux the
// engine declares them as weak undefined symbols, on Windows it looks them up in
// the program's module when it is loaded. Without the probe the hooks stay null
// and the engine runs on its defaults.
//
// - glimmerlathEngineObserver: the engine reports every event (library load and
//   unload, entry, dispatcher calls, host-callback answers, process calls, ...).
// - glimmerlathEngineConfigure: called once per instance inside the entry point,
//   before the effect record is built; the probe may change the settings.
// - Each new instance reports a perform function (instanceCreated event); through
//   it a test changes that instance's settings or makes it act (send a host call,
//   MIDI, change its channel count, resize its editor...) now or at a later point.

#include "vst2host/VstInterface.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace glimmerlath::engine
{

/** Variant names: each is a folder under the build's engine/variants/ holding a Glimmerlath.so
    (Glimmerlath.dll on Windows). */
namespace variants
{
    constexpr const char* normal          = "engine";             // the main engine (engine/Glimmerlath.so or .dll)
    constexpr const char* noEntry         = "no-entry";           // exports no entry point
    constexpr const char* mainOnly        = "main-only";          // entry exported only as "main"
    constexpr const char* nullEntry       = "null-entry";         // entry returns null
    constexpr const char* badMagic        = "bad-magic";          // record without the 'VstP' magic
    constexpr const char* throwingEntry   = "throwing-entry";     // entry throws
    constexpr const char* throwingOpen    = "throwing-open";      // effOpen throws
    constexpr const char* throwingClose   = "throwing-close";     // effClose throws
    constexpr const char* shell           = "shell";              // category 10 with two sub-plug-ins
    constexpr const char* vstxmlResource  = "vstxml-resource";    // VSTXML resource 1 (exported VSTXML_1 data on Linux)
    constexpr const char* vstxmlFile      = "vstxml-file";        // Glimmerlath.vstxml beside the library
    constexpr const char* vstxmlBoth      = "vstxml-both";        // both; the file names parameter 0 differently
    constexpr const char* accumulating    = "accumulating";       // no effFlagsCanReplacing
    constexpr const char* clashingNames   = "clashing-names";     // Ceiling named "Gain", Release named "X"
}

/** The sub-plug-ins of the shell variant, in the order effShellGetNextPlugin lists them. */
constexpr int32_t kShellMonoUid   = vst2::fourCharCode ("GlMo");    // "Glimmerlath Mono", 1 in / 1 out
constexpr int32_t kShellStereoUid = vst2::fourCharCode ("GlSt");    // "Glimmerlath Stereo", 2 in / 2 out

/** The engine's own bank record: effGetChunk / effSetChunk carry whole records of this layout. */
struct ProgramBlock
{
    float parameterValues[128];     // parameters 0..127, native byte order
    char name[32];                  // NUL-terminated, at most 31 characters
};

static_assert (sizeof (ProgramBlock) == 544);

// Parameters of the engine, by index. Indices from kNumNamedParams on are named "Aux <n>".
enum EngineParameter : int32_t
{
    kParamGain = 0,     // "Gain", dB, -24..+24
    kParamLink,         // "-link", stereo link of the limiter (hidden: starts with '-')
    kParamDrive,        // "Drive", %, soft saturation
    kParamMeter,        // "~meter", output peak written by the engine (hidden under VST3), not automatable
    kParamCeiling,      // "Ceiling", dB, -12..0, limiter ceiling
    kParamRelease,      // "Release", ms, 1..1000
    kParamInternal,     // "" (empty name: hidden), not automatable
    kParamLookahead,    // "Limiter Lookahead Time (ms)" (longer than 26 bytes)
    kNumNamedParams
};

/** Gain of the engine for a normalised "Gain" value. */
inline double gainForValue (double value) noexcept
{
    return std::pow (10.0, (-24.0 + 48.0 * value) / 20.0);
}

//==============================================================================
/** Behaviour of one engine instance. Fields marked "at creation" are read once by
    the entry point; the others may be changed while the instance lives.
*/
struct EngineSettings
{
    // At creation
    int32_t numPrograms        = 4;     // may be 0 or negative
    int32_t numParams          = kNumNamedParams;
    int32_t numInputs          = 2;
    int32_t numOutputs         = 2;
    int32_t initialDelay       = 0;
    int32_t uniqueID           = vst2::fourCharCode ("VKTN");
    int32_t version            = 1010;
    bool hasEditor             = true;
    bool programChunks         = true;
    bool canReplacing          = true;
    bool canDoubleReplacing    = true;
    bool isSynth               = false;
    bool noSoundInStop         = false;
    bool entryQueries          = true;  // asks version, ids, rate, block size, strings and two capabilities at entry

    // Answers
    int32_t category           = 4;     // effGetPlugCategory (4 = mastering)
    int32_t vendorVersion      = 1010;  // effGetVendorVersion
    int64_t tailSize           = 0;     // effGetTailSize
    int64_t yesAnswer          = 1;     // what effCanDo answers for yes (no is -1, unknown 0)
    bool canDoBypass           = true;
    bool canDoReceiveMidi      = true;  // "receiveVstMidiEvent", "receiveVstEvents"
    bool canDoSendMidi         = true;  // "sendVstMidiEvent", "sendVstEvents"
    bool canDoMpe              = false;
    bool canDoDpiScaling       = false; // "supportsViewDpiScaling"
    bool programNamesIndexed   = true;  // effGetProgramNameIndexed answers
    bool pinProperties         = true;  // effGet{Input,Output}Properties answer
    bool pinsUseSpeaker        = false; // pins carry kVstPinUseSpeaker and an arrangement type
    bool answersArrangement    = true;  // effGetSpeakerArrangement answers once an arrangement is known
    int32_t throwOnOpcode      = -1;    // the dispatcher throws for this opcode
    int64_t idleAnswers[8]     = {};    // answers to the effIdle calls after these settings were set; 0 after the last
    int32_t numIdleAnswers     = 0;
    char productString[64]     = "Glimmerlath";
    char effectName[64]        = "Glimmerlath";
    char vendorString[64]      = "Quillmoor";

    // Own host calls
    bool wantMidiOnResume      = false; // audioMasterWantMidi at effMainsChanged 1
    bool needIdleOnResume      = false; // audioMasterNeedIdle at effMainsChanged 1
    bool midiThru              = false; // every incoming event is sent back in the next process call

    // Chunks (effGetChunk)
    int32_t chunkBytes         = -1;    // -1: whole records; else exactly this many bytes of it
    bool chunkIsNull           = false; // hand out no data (and answer 0)

    // Editor
    int32_t editorWidth        = 640;   // the rectangle of effEditGetRect, before content scale
    int32_t editorHeight       = 480;
    int32_t editorWindowWidth  = 0;     // size of the window made at effEditOpen; 0: the rectangle's
    int32_t editorWindowHeight = 0;
    bool editorRect            = true;  // effEditGetRect hands out a rectangle
    bool editorCreatesWindow   = true;  // effEditOpen makes its child window
    int64_t keysRequiredAnswer = 1;     // effKeysRequired (0 = wants keys)
};

//==============================================================================
enum class EngineEventKind : int32_t
{
    libraryLoaded,      // text: current directory seen by the library's load-time code
    libraryUnloaded,
    entryCalled,        // text: current directory seen by the entry point; opcode: 1 "VSTPluginMain", 2 "main";
                        // value: the audioMasterCurrentId answer
    instanceCreated,    // effect: the new record; ptr: its perform function (EnginePerformProc)
    dispatch,           // opcode, index, value, ptr, opt, result; text and data per opcode (see below)
    hostCall,           // a call the engine made and the host's answer (result); text and data per opcode
    process,            // opcode: ProcessKind; index: inputs; value: sample frames; result: outputs;
                        // ptr: the input pointer list; data: input samples, channel after channel
    setParameter,       // index, opt = value
    getParameter,       // index, opt = value answered
    midiIn,             // from effProcessEvents: opcode: event type; index: deltaFrames; data: midiData or the dump
    key,                // opcode: 2 press / 3 release; index: key code; value: key symbol; result: modifier state;
                        // text: typed characters (see "Keys" below)
    editorOpened,       // value: the engine's window; ptr: its parent as X reports it; index, result: width, height
    editorResized,      // value: the engine's window; index, result: new width, height
    editorClosed,       // value: the engine's window
    dispatchThrew       // opcode, index, value: the call that is about to throw
};

// dispatch: text is the capability for effCanDo, the name for effSetProgramName and the text the engine wrote for
// name/label/display/string opcodes; data is the chunk for effGetChunk / effSetChunk and, for effSetSpeakerArrangement,
// int32 values {in type, in channels, in speaker types..., out type, out channels, out speaker types...}
// (a null record gives {INT32_MIN, 0}).
// hostCall: data is the VstTimeInfo for audioMasterGetTime; text is the capability for audioMasterCanDo, the answer for
// audioMasterGetVendorString / GetProductString / GetDirectory.

// Keys: the key event's code, symbol and modifiers are the window system's own.
// - X11: index the X keycode, value the keysym, result the X modifier state.
// - Windows: index the scan code (bit 8: extended key), value the virtual-key code,
//   result shift 1 | control 4 | alt 8 (the X mask bits of the same keys).
// sendKey takes the symbol: an X keysym, on Windows a virtual-key code.
#ifdef _WIN32
constexpr uint64_t kKeySymbolA = 0x41;      // VK "A"
#else
constexpr uint64_t kKeySymbolA = 0x61;      // XK_a
#endif

enum class ProcessKind : int32_t { accumulating = 0, replacing = 1, doubleReplacing = 2 };

/** One event as the engine reports it; every pointer is valid only during the hook call. */
struct EngineEventRecord
{
    EngineEventKind kind;
    const char* variant;
    const void* effect;
    int32_t opcode;
    int32_t index;
    int64_t value;
    const void* ptr;
    float opt;
    int64_t result;
    const char* text;
    const void* data;
    int64_t dataSize;
};

//==============================================================================
enum class ActionKind : int32_t
{
    hostCall,           // calls the host with opcode, index, value, ptr (or a copy of data, at least 512 zeroed bytes), opt
    sendMidi,           // audioMasterProcessEvents with one event: data/dataSize bytes at deltaFrames = index
                        // (more than 4 bytes or a 0xF0 status: a sysex event)
    setChannels,        // numInputs = index, numOutputs = value, then audioMasterIOChanged
    setLatency,         // initialDelay = value, then audioMasterIOChanged
    editParameter,      // a user gesture: BeginEdit, the value opt stored, Automate, EndEdit, for parameter index
    resizeEditor,       // editor rectangle (and open window) to index x value, then audioMasterSizeWindow
    getSettings,        // copies the instance's settings to data (EngineSettings*)
    applySettings       // replaces the instance's settings with data (const EngineSettings*)
};

enum class ActionTrigger : int32_t
{
    now,                // on the calling thread, before perform returns
    nextProcess,        // at the start of the next process call, on its thread
    nextIdle,           // in the next effIdle
    nextEditIdle,       // in the next effEditIdle
    nextDispatch,       // in the next dispatcher call with opcode triggerOpcode, before it is answered
    nextSetParameter    // in the next setParameter call, after the value is stored
};

struct EngineAction
{
    ActionKind kind          = ActionKind::hostCall;
    ActionTrigger trigger    = ActionTrigger::now;
    int32_t triggerOpcode    = 0;
    int32_t opcode           = 0;
    int32_t index            = 0;
    int64_t value            = 0;
    void* ptr                = nullptr;
    float opt                = 0.0f;
    void* data               = nullptr;     // copied when the action is queued (not for getSettings)
    int64_t dataSize         = 0;
};

/** Runs (or queues) an action on one instance; answers the host's result for an immediate host call, else 1 (0 when refused). */
using EnginePerformProc = int64_t (*) (vst2::AEffect* effect, const EngineAction* action);

} // namespace glimmerlath::engine

#ifdef _WIN32
 #define GLIMMERLATH_ENGINE_HOOK
#else
 #define GLIMMERLATH_ENGINE_HOOK __attribute__ ((visibility ("default")))
#endif

extern "C"
{
    /** Defined by the probe; the engine calls it for every event. */
    GLIMMERLATH_ENGINE_HOOK void glimmerlathEngineObserver (const glimmerlath::engine::EngineEventRecord* event);
    /** Defined by the probe; the engine calls it once per instance at entry. */
    GLIMMERLATH_ENGINE_HOOK void glimmerlathEngineConfigure (const char* variant, glimmerlath::engine::EngineSettings* settings);
}

namespace glimmerlath::engine
{

//==============================================================================
/** One recorded event, owned copies of its text and data. */
struct EngineEvent
{
    uint64_t sequence = 0;
    EngineEventKind kind {};
    std::string variant;
    const void* effect = nullptr;
    int32_t opcode = 0;
    int32_t index = 0;
    int64_t value = 0;
    const void* ptr = nullptr;
    float opt = 0.0f;
    int64_t result = 0;
    std::string text;
    std::vector<uint8_t> data;
    std::thread::id thread;

    /** The time information of an audioMasterGetTime host call, if the host gave one. */
    std::optional<vst2::VstTimeInfo> timeInfo() const;
    /** Input samples of a process event, channel ch (float or double events alike). */
    std::vector<double> inputChannel (int ch) const;
};

/** The test side of the hooks: records events thread-safely and steers instances.
    Link glimmerlath_engine_probe into the test program; its link options export the hooks.
*/
class EngineProbe
{
public:
    static EngineProbe& get();

    /** A snapshot of the events so far, optionally only of one kind and one effect. */
    std::vector<EngineEvent> events() const;
    std::vector<EngineEvent> events (EngineEventKind kind, const void* effect = nullptr) const;
    /** Dispatcher calls of one opcode (of one effect, when given). */
    std::vector<EngineEvent> dispatches (int32_t opcode, const void* effect = nullptr) const;
    /** Host calls of one opcode (of one effect, when given; null matches every effect and the entry's calls). */
    std::vector<EngineEvent> hostCalls (int32_t opcode, const void* effect = nullptr) const;
    void clear();

    /** Libraries loaded and not yet unloaded, of one variant or of all. */
    int loadedLibraries (const std::string& variant = {}) const;
    /** Instances created and not yet closed, of one variant or of all. */
    std::vector<vst2::AEffect*> liveEffects (const std::string& variant = {}) const;

    /** Adjusts the settings of every instance created from now on. */
    void setConfigure (std::function<void (const std::string& variant, EngineSettings&)> configure);
    void resetConfigure();

    /** Called synchronously for each event, on the engine's thread (the probe's lock is not held). */
    void setListener (std::function<void (const EngineEvent&)> listener);

    /** Runs an action on a live instance; 0 when the effect is not a live instance. */
    int64_t perform (const void* effect, const EngineAction& action);
    /** Reads, changes and writes back the settings of a live instance. */
    bool changeSettings (const void* effect, const std::function<void (EngineSettings&)>& change);

    /** Records process input samples (on by default; off for long renders). */
    void setAudioCapture (bool shouldCapture);

    // Helpers for the engine's editor window (the test program needs no system headers):
    // a window is an X window id, on Windows an HWND.
    struct WindowInfo { bool exists = false; uint64_t parent = 0; int width = 0, height = 0; bool mapped = false; };
    static WindowInfo queryWindow (uint64_t window);
    /** Sends a key press or release of a key symbol (see "Keys") to a window; false without a display. */
    static bool sendKey (uint64_t window, uint64_t keysym, bool press);
    /** A shown top-level window to hold an editor; 0 without a display. */
    static uint64_t createWindow (int width, int height);
    static void destroyWindow (uint64_t window);

    void handleEvent (const EngineEventRecord& record);
    void configure (const char* variant, EngineSettings& settings);

private:
    EngineProbe() = default;
    struct State;
    State& state() const;
};

} // namespace glimmerlath::engine
