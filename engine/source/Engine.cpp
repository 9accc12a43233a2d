/*
 * Builds the VST2 effect record behind Engine: the constructor fills the AEffect with the C entry
 * points below, which find the Engine through the record's object pointer and forward each host
 * call. dispatch answers opcodes from a snapshot of the settings under stateLock, dropping the
 * lock before calls that reach the host or the editor, and reports each call with its result, text
 * and data when observed. Programs are made on demand from the factory presets and kept by index;
 * chunks carry them as fixed ProgramBlock records. The root shell role turns the record into a
 * shell that lists a mono and a stereo sub-effect.
 */
#include "Engine.h"
#include "EngineEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace glimmerlath::engine
{

namespace
{
    constexpr int32_t kMaxBankRecords = 1024;   // a bank chunk holds at most this many program records

    // Preset values are already normalized to the 0 to 1 range the host sees.
    struct Preset
    {
        const char* name;
        float gain, link, drive, ceiling, release, lookahead;
    };

    // Gain: (dB + 24) / 48; ceiling: (dB + 12) / 12; release: (ms - 1) / 999.
    constexpr Preset factoryPresets[] = {
        { "Warm Glue", 0.625f,  1.0f, 0.0f, 1.0f,       0.1f,  0.2f },  // +6 dB
        { "Loud",      0.75f,   1.0f, 0.3f, 0.975f,     0.05f, 0.2f },  // +12 dB, ceiling -0.3 dB
        { "Clean",     0.5f,    0.0f, 0.0f, 1.0f,       0.2f,  0.2f },  // 0 dB
        { "Brickwall", 0.5625f, 1.0f, 0.0f, 11.0f / 12, 0.02f, 0.5f },  // +3 dB, ceiling -1 dB
    };

   #ifdef GLIMMERLATH_ENGINE_CLASHING_NAMES
    // Ceiling named like Gain, and Release with a one-letter name.
    const char* const namedParameters[kNumNamedParams] = {
        "Gain", "-link", "Drive", "~meter", "Gain", "X", "", "Limiter Lookahead Time (ms)"
    };
   #else
    const char* const namedParameters[kNumNamedParams] = {
        "Gain", "-link", "Drive", "~meter", "Ceiling", "Release", "", "Limiter Lookahead Time (ms)"
    };
   #endif

    // Copies text into a host buffer of at least `capacity` bytes, always terminated.
    void writeText (void* ptr, const std::string& text, size_t capacity)
    {
        // A null buffer or zero capacity writes nothing; longer text is cut, so 70 characters into
        // 64 bytes keeps 63 plus the terminator.
        if (ptr == nullptr || capacity == 0)
            return;

        const auto n = std::min (text.size(), capacity - 1);
        std::memcpy (ptr, text.data(), n);
        static_cast<char*> (ptr)[n] = 0;
    }

    std::string format (const char* pattern, double value)
    {
        char buffer[64];
        // snprintf cuts the result to 63 characters and terminates it, so no pattern can overrun
        // the buffer.
        std::snprintf (buffer, sizeof (buffer), pattern, value);
        return buffer;
    }

    // Maps a channel count to the arrangement type given in pin properties; counts such as 3 or 8
    // fall back to user defined.
    int32_t arrangementTypeFor (int32_t channels)
    {
        switch (channels)
        {
            case 1:  return 0;      // mono
            case 2:  return 1;      // stereo
            case 4:  return 11;     // quadraphonic
            case 6:  return 15;     // 5.1
            default: return -2;     // user defined
        }
    }

    // Flattens an arrangement into its type, its channel count and one speaker type per channel,
    // so stereo gives four values; a null arrangement is recorded as INT32_MIN, 0.
    void appendArrangement (std::vector<int32_t>& values, const vst2::VstSpeakerArrangement* a)
    {
        if (a == nullptr)
        {
            values.push_back (INT32_MIN);
            values.push_back (0);
            return;
        }

        values.push_back (a->type);
        values.push_back (a->numChannels);

        for (int32_t i = 0; i < a->numChannels; ++i)
            values.push_back (a->speakers[i].type);
    }

    std::vector<uint8_t> copyArrangement (const vst2::VstSpeakerArrangement* a)
    {
        if (a == nullptr)
            return {};

        // The copy is zero-filled at the size for its channel count, but only the header and
        // numChannels speaker entries are read from the host's struct; a negative count reads just
        // the header.
        const auto size = vst2::vstSpeakerArrangementSizeFor (a->numChannels);
        std::vector<uint8_t> copy (size, 0);
        std::memcpy (copy.data(), a, offsetof (vst2::VstSpeakerArrangement, speakers)
                                       + sizeof (vst2::VstSpeakerProperties) * (size_t) std::max (0, a->numChannels));
        return copy;
    }

    // The C entry points of the record.
    vst2::IntPtr dispatcherProc (vst2::AEffect* e, int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt)
    {
        // The event list comes before every block: it takes a short way, without
        // the settings copy and the state lock of the other opcodes.
        if (opcode == vst2::effProcessEvents)
            return Engine::from (e)->processEvents (index, value, ptr, opt);

        // Every other opcode, including effClose, which deletes the Engine, goes through dispatch.
        return Engine::from (e)->dispatch (opcode, index, value, ptr, opt);
    }

    void processProc (vst2::AEffect* e, float** in, float** out, int32_t frames)
    {
        // Each process entry only tags the block with its kind; process handles all three.
        Engine::from (e)->process (in, out, frames, ProcessKind::accumulating);
    }

    void processReplacingProc (vst2::AEffect* e, float** in, float** out, int32_t frames)
    {
        Engine::from (e)->process (in, out, frames, ProcessKind::replacing);
    }

    void processDoubleReplacingProc (vst2::AEffect* e, double** in, double** out, int32_t frames)
    {
        Engine::from (e)->process (in, out, frames, ProcessKind::doubleReplacing);
    }

    void setParameterProc (vst2::AEffect* e, int32_t index, float value)   { Engine::from (e)->setParameter (index, value); }
    float getParameterProc (vst2::AEffect* e, int32_t index)               { return Engine::from (e)->getParameter (index); }
}

//==============================================================================
Engine::Engine (vst2::HostCallback hostCallback, const EngineSettings& initialSettings, ShellRole role)
    : host (hostCallback), shellRole (role), settings (initialSettings)
{
    // A root shell drops programs, parameters, editor and chunks and takes the shell category and
    // id, so the host asks it only for sub-effect names.
    if (role == ShellRole::root)
    {
        settings.category = vst2::kPlugCategShell;
        settings.uniqueID = vst2::fourCharCode ("GlSh");
        settings.numPrograms = 0;
        settings.numParams = 0;
        settings.hasEditor = false;
        settings.programChunks = false;
    }
    else if (role == ShellRole::mono || role == ShellRole::stereo)
    {
        // A sub-effect keeps the other settings but takes a fixed id, channel count and name for
        // its role; snprintf with "%s" cuts the name to each field.
        const bool mono = role == ShellRole::mono;
        settings.uniqueID = mono ? kShellMonoUid : kShellStereoUid;
        settings.numInputs = settings.numOutputs = mono ? 1 : 2;
        const char* name = mono ? "Glimmerlath Mono" : "Glimmerlath Stereo";
        std::snprintf (settings.effectName, sizeof (settings.effectName), "%s", name);
        std::snprintf (settings.productString, sizeof (settings.productString), "%s", name);
    }

    effect.magic = vst2::kEffectMagic;
    effect.dispatcher = dispatcherProc;
    effect.process = processProc;
    effect.setParameter = setParameterProc;
    effect.getParameter = getParameterProc;
    // Copied after the role changes above, so a root shell reports zero programs and parameters.
    effect.numPrograms = settings.numPrograms;
    effect.numParams = settings.numParams;
    effect.numInputs = settings.numInputs;
    effect.numOutputs = settings.numOutputs;
    effect.flags = (settings.hasEditor ? vst2::effFlagsHasEditor : 0)
                 | (settings.programChunks ? vst2::effFlagsProgramChunks : 0)
                 | (settings.isSynth ? vst2::effFlagsIsSynth : 0)
                 | (settings.noSoundInStop ? vst2::effFlagsNoSoundInStop : 0);

    // Double-precision processing is offered only together with single-precision replacing;
    // without canReplacing neither flag nor pointer is set here.
    if (settings.canReplacing)
    {
        effect.flags |= vst2::effFlagsCanReplacing;
        effect.processReplacing = processReplacingProc;

        if (settings.canDoubleReplacing)
        {
            effect.flags |= vst2::effFlagsCanDoubleReplacing;
            effect.processDoubleReplacing = processDoubleReplacingProc;
        }
    }

    effect.initialDelay = settings.initialDelay;
    // Lets each C entry point find this Engine from the record it is given.
    effect.object = this;
    effect.uniqueID = settings.uniqueID;
    effect.version = settings.version;

    mirrorSettings();
    // One envelope per channel, at least two, each starting at 1.0, the value effMainsChanged
    // resets them to.
    envelopes.assign ((size_t) std::max ({ 2, settings.numInputs, settings.numOutputs }), 1.0);
    editor = std::make_unique<EngineEditor> (*this);
    // Runs after the editor exists; it sets rect from the configured editor size at scale 1, and
    // resizes only an open editor.
    setContentScale (1.0f);

    registerInstance (this);
}

Engine::~Engine()
{
    // The editor goes first, while the Engine it was given is still whole.
    editor.reset();
    unregisterInstance (this);
}

void Engine::mirrorSettings()
{
    // Atomic copies let processEvents and dispatch read these two settings without stateLock.
    throwOnOpcode.store (settings.throwOnOpcode, std::memory_order_relaxed);
    midiThru.store (settings.midiThru, std::memory_order_relaxed);
}

EngineSettings Engine::getSettings() const
{
    // A copy, so a caller keeps one consistent snapshot after the lock is released.
    std::lock_guard<std::recursive_mutex> lock (stateLock);
    return settings;
}

// Made on first access: an index with a factory preset takes its values and name; any other takes
// the third preset's values and the name "Program n", so index 7 becomes "Program 8".
Engine::Program& Engine::programAt (int32_t index)
{
    auto found = programs.find (index);

    if (found != programs.end())
        return found->second;

    Program program;
    program.values.assign ((size_t) std::max (0, effect.numParams), 0.0f);
    const auto& preset = index >= 0 && index < (int32_t) std::size (factoryPresets) ? factoryPresets[index] : factoryPresets[2];

    // Slots 3 and 6 have no preset field and start at 0 and 0.5.
    const float presetValues[kNumNamedParams] = { preset.gain, preset.link, preset.drive, 0.0f,
                                                  preset.ceiling, preset.release, 0.5f, preset.lookahead };

    // Only as many slots as both the parameter count and the named slots allow are filled; any
    // further parameters stay 0.
    for (size_t i = 0; i < program.values.size() && i < (size_t) kNumNamedParams; ++i)
        program.values[i] = presetValues[i];

    if (index >= 0 && index < (int32_t) std::size (factoryPresets))
        std::snprintf (program.name, sizeof (program.name), "%s", preset.name);
    else
        std::snprintf (program.name, sizeof (program.name), "Program %d", index + 1);

    // Stored, so later calls see edits made through the returned reference.
    return programs.emplace (index, std::move (program)).first->second;
}

//==============================================================================
std::string Engine::parameterName (int32_t index) const
{
    // Later indices are numbered from one, so index kNumNamedParams is "Aux 1".
    if (index < kNumNamedParams)
        return namedParameters[index];

    return "Aux " + std::to_string (index - kNumNamedParams + 1);
}

std::string Engine::parameterLabel (int32_t index) const
{
    switch (index)
    {
        case kParamGain: case kParamMeter: case kParamCeiling:  return "dB";
        case kParamDrive:                                       return "%";
        case kParamRelease: case kParamLookahead:               return "ms";
        default:                                                return "";
    }
}

std::string Engine::parameterDisplay (int32_t index)
{
    // dispatch calls this only for indices below numParams.
    const double v = currentProgram().values[(size_t) index];

    switch (index)
    {
        // Inverts the normalizations: gain 0.625 shows +6.0, ceiling 0.975 shows -0.3, release 0.1
        // shows 101 and lookahead 0.2 shows 2.0.
        case kParamGain:        return format ("%+.1f", -24.0 + 48.0 * v);
        case kParamLink:        return v >= 0.5 ? "On" : "Off";
        case kParamDrive:       return format ("%.0f", 100.0 * v);
        // The value is a linear level shown in dB, so 0.5 shows -6.0; zero or less shows -inf
        // instead of taking the log of zero.
        case kParamMeter:       return v > 0.0 ? format ("%.1f", 20.0 * std::log10 (v)) : "-inf";
        case kParamCeiling:     return format ("%.1f", -12.0 + 12.0 * v);
        case kParamRelease:     return format ("%.0f", 1.0 + 999.0 * v);
        case kParamInternal:    return format ("%.3f", v);
        case kParamLookahead:   return format ("%.1f", 10.0 * v);
        default:                return format ("%.2f", v);
    }
}

// The value is stored only for a valid index, but every call is reported and runs the actions
// waiting for the next setParameter.
void Engine::setParameter (int32_t index, float value)
{
    {
        std::lock_guard<std::recursive_mutex> lock (stateLock);

        if (index >= 0 && index < effect.numParams)
            currentProgram().values[(size_t) index] = value;
    }

    // Reported after the lock is released.
    auto event = makeEvent (EngineEventKind::setParameter, &effect);
    event.index = index;
    event.opt = value;
    report (event);

    runActions (ActionTrigger::nextSetParameter);
}

float Engine::getParameter (int32_t index)
{
    float value = 0.0f;

    {
        std::lock_guard<std::recursive_mutex> lock (stateLock);

        // An out-of-range index reads 0 and is still reported.
        if (index >= 0 && index < effect.numParams)
            value = currentProgram().values[(size_t) index];
    }

    auto event = makeEvent (EngineEventKind::getParameter, &effect);
    event.index = index;
    event.opt = value;
    report (event);
    return value;
}

//==============================================================================
vst2::IntPtr Engine::callHost (int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt)
{
    return callHostAndReport (host, &effect, opcode, index, value, ptr, opt);
}

vst2::IntPtr Engine::processEvents (int32_t index, vst2::IntPtr value, void* ptr, float opt)
{
    constexpr auto opcode = vst2::effProcessEvents;

    // dispatch reports the refusal and throws, so events are not read.
    if (throwOnOpcode.load (std::memory_order_relaxed) == opcode)
        return dispatch (opcode, index, value, ptr, opt);     // throws there, as for any opcode

    runActions (ActionTrigger::nextDispatch, opcode);

    // Events are echoed or observed, or go nowhere.
    const bool observed = isObserved();

    // The list is read only when observed or when MIDI thru echoes it; otherwise it is not
    // touched.
    if (observed || midiThru.load (std::memory_order_relaxed))
        receiveEvents (static_cast<const vst2::VstEvents*> (ptr));

    if (observed)
    {
        auto event = makeCallEvent (EngineEventKind::dispatch, &effect, opcode, index, value, ptr, opt, 1);
        event.text = "";
        report (event);
    }

    return 1;
}

vst2::IntPtr Engine::dispatch (int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt)
{
    // A refused opcode is reported and throws before any action runs or any state changes.
    if (throwOnOpcode.load (std::memory_order_relaxed) == opcode)
    {
        auto event = makeEvent (EngineEventKind::dispatchThrew, &effect);
        event.opcode = opcode;
        event.index = index;
        event.value = value;
        report (event);
        throw std::runtime_error ("Glimmerlath: refused opcode " + std::to_string (opcode));
    }

    runActions (ActionTrigger::nextDispatch, opcode);

    // Copied before the lock is taken, so every case reads one snapshot and can call the host with
    // the lock released.
    const auto s = getSettings();
    vst2::IntPtr result = 0;
    std::string text;
    std::vector<uint8_t> data;

    // Being recursive, the lock can be taken again on this thread by the members called below.
    std::unique_lock<std::recursive_mutex> lock (stateLock);

    switch (opcode)
    {
        case vst2::effOpen:
            // Host calls run without stateLock, so a host calling back into the engine does not
            // wait on it.
            lock.unlock();
            callHost (vst2::audioMasterGetDirectory, 0, 0, nullptr, 0.0f);
            break;

        case vst2::effClose:
        {
            lock.unlock();
            auto event = makeEvent (EngineEventKind::dispatch, &effect);
            event.opcode = opcode;
            report (event);
            // Reported first, because after delete this nothing of the Engine may be touched, and
            // the return keeps the code below from running.
            delete this;
            return 0;
        }

        case vst2::effSetProgram:
            // Program numbers outside the range are ignored.
            if (value >= 0 && value < effect.numPrograms)
                currentProgramIndex = (int32_t) value;
            break;

        case vst2::effGetProgram:
            result = currentProgramIndex;
            break;

        case vst2::effSetProgramName:
            if (ptr != nullptr)
            {
                // strnlen caps the read at 256 bytes even when the host's string has no
                // terminator; writeText then cuts it to the name field.
                text = std::string (static_cast<const char*> (ptr), strnlen (static_cast<const char*> (ptr), 256));
                writeText (currentProgram().name, text, sizeof (Program::name));
            }
            break;

        case vst2::effGetProgramName:
            text = currentProgram().name;
            writeText (ptr, text, sizeof (Program::name));
            break;

        case vst2::effGetParamLabel:
        case vst2::effGetParamDisplay:
        case vst2::effGetParamName:
            if (index >= 0 && index < effect.numParams)
            {
                text = opcode == vst2::effGetParamName  ? parameterName (index)
                     : opcode == vst2::effGetParamLabel ? parameterLabel (index)
                                                        : parameterDisplay (index);
                // The host buffer is taken as 64 bytes.
                writeText (ptr, text, 64);
            }
            break;

        case vst2::effSetSampleRate:
            // A zero or negative rate keeps the previous one.
            if (opt > 0.0f)
                sampleRate = opt;
            break;

        case vst2::effSetBlockSize:
            break;

        case vst2::effMainsChanged:
            // Envelopes reset on every mains change, on or off, under the lock; the host calls
            // below are made only on resume, when value is nonzero.
            std::fill (envelopes.begin(), envelopes.end(), 1.0);
            lock.unlock();

            if (value != 0 && s.wantMidiOnResume)
                callHost (vst2::audioMasterWantMidi, 0, 1, nullptr, 0.0f);

            if (value != 0 && s.needIdleOnResume)
                callHost (vst2::audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
            break;

        case vst2::effEditGetRect:
            result = editorRectangle (ptr, s);
            break;

        case vst2::effEditOpen:
        {
            // Zero or negative configured sizes fall back to the rectangle set by setContentScale.
            const int width  = s.editorWindowWidth  > 0 ? s.editorWindowWidth  : rect.right - rect.left;
            const int height = s.editorWindowHeight > 0 ? s.editorWindowHeight : rect.bottom - rect.top;
            lock.unlock();

            if (s.hasEditor && s.editorCreatesWindow)
                result = editor->open ((uint64_t) (uintptr_t) ptr, width, height) ? 1 : 0;
            break;
        }

        case vst2::effEditClose:
            lock.unlock();
            editor->close();
            result = 1;
            break;

        case vst2::effEditIdle:
            lock.unlock();
            editor->idle();
            runActions (ActionTrigger::nextEditIdle);
            break;

        case vst2::effIdentify:
            result = vst2::fourCharCode ("NvEf");
            break;

        case vst2::effGetChunk:
            result = getChunk (index == vst2::kChunkBank, static_cast<void**> (ptr), s);
            // A copy of the handed-out bytes is kept only for the report.
            if (ptr != nullptr && *static_cast<void**> (ptr) != nullptr && result > 0)
                data.assign (chunkData.begin(), chunkData.begin() + (ptrdiff_t) result);
            break;

        case vst2::effSetChunk:
            if (ptr != nullptr && value > 0)
                data.assign (static_cast<const uint8_t*> (ptr), static_cast<const uint8_t*> (ptr) + value);
            result = setChunk (index == vst2::kChunkBank, ptr, value);
            break;

        case vst2::effCanBeAutomated:
            // The meter and internal slots are never automatable.
            result = index >= 0 && index < effect.numParams && index != kParamMeter && index != kParamInternal ? 1 : 0;
            break;

        case vst2::effGetProgramNameIndexed:
            // Named from programAt, so asking for a name creates the program if it did not exist.
            if (s.programNamesIndexed && index >= 0 && index < effect.numPrograms)
            {
                text = programAt (index).name;
                writeText (ptr, text, sizeof (Program::name));
                result = 1;
            }
            break;

        case vst2::effProcessEvents:
            lock.unlock();
            receiveEvents (static_cast<const vst2::VstEvents*> (ptr));
            result = 1;
            break;

        case vst2::effConnectInput:
        case vst2::effConnectOutput:
            result = 1;
            break;

        case vst2::effGetInputProperties:
        case vst2::effGetOutputProperties:
            result = getPinProperties (opcode == vst2::effGetInputProperties, index, ptr, s);
            if (result != 0)
                text = static_cast<const vst2::VstPinProperties*> (ptr)->label;
            break;

        case vst2::effGetPlugCategory:
            result = s.category;
            break;

        case vst2::effSetSpeakerArrangement:
            // For this opcode value carries the input arrangement and ptr the output one.
            result = setSpeakerArrangement (reinterpret_cast<const vst2::VstSpeakerArrangement*> (value),
                                            static_cast<const vst2::VstSpeakerArrangement*> (ptr), data);
            break;

        case vst2::effSetBypass:
            bypassed = value != 0;
            result = 1;
            break;

        case vst2::effGetEffectName:
        case vst2::effGetVendorString:
        case vst2::effGetProductString:
            text = opcode == vst2::effGetEffectName   ? s.effectName
                 : opcode == vst2::effGetVendorString ? s.vendorString
                                                      : s.productString;
            writeText (ptr, text, 64);
            result = 1;
            break;

        case vst2::effGetVendorVersion:
            result = s.vendorVersion;
            break;

        case vst2::effVendorSpecific:
            // Only this index and value pair is a content scale request, with opt as the factor;
            // other vendor calls answer 0.
            if (index == vst2::kContentScaleIndex && value == vst2::kContentScaleValue)
            {
                lock.unlock();
                setContentScale (opt);
                result = 1;
            }
            break;

        case vst2::effCanDo:
            if (ptr != nullptr)
                text = static_cast<const char*> (ptr);
            result = canDo (static_cast<const char*> (ptr), s);
            break;

        case vst2::effGetTailSize:
            result = s.tailSize;
            break;

        case vst2::effIdle:
        {
            // Counts every idle call: call n answers idleAnswers[n] while n is below both
            // numIdleAnswers and the array size, then 0; with numIdleAnswers 2, calls 0 and 1 give
            // the first two answers and call 2 gives 0.
            const int call = idleCount++;
            lock.unlock();
            runActions (ActionTrigger::nextIdle);
            result = call < s.numIdleAnswers && call < (int) std::size (s.idleAnswers) ? s.idleAnswers[call] : 0;
            break;
        }

        case vst2::effKeysRequired:
            result = s.keysRequiredAnswer;
            break;

        case vst2::effGetSpeakerArrangement:
            // Answers only after an accepted setSpeakerArrangement; the host receives pointers
            // into the stored copies, which are replaced by the next accepted set.
            if (s.answersArrangement && ! inputArrangement.empty() && ! outputArrangement.empty()
                && value != 0 && ptr != nullptr)
            {
                *reinterpret_cast<vst2::VstSpeakerArrangement**> (value) = reinterpret_cast<vst2::VstSpeakerArrangement*> (inputArrangement.data());
                *static_cast<vst2::VstSpeakerArrangement**> (ptr) = reinterpret_cast<vst2::VstSpeakerArrangement*> (outputArrangement.data());
                result = 1;
            }
            break;

        case vst2::effShellGetNextPlugin:
            // Lists mono first, then stereo, then answers 0; the position only moves forward.
            if (shellRole == ShellRole::root && shellListPosition < 2)
            {
                const bool mono = shellListPosition++ == 0;
                text = mono ? "Glimmerlath Mono" : "Glimmerlath Stereo";
                writeText (ptr, text, 64);
                result = mono ? kShellMonoUid : kShellStereoUid;
            }
            break;

        case vst2::effStartProcess:
        case vst2::effStopProcess:
        case vst2::effSetProcessPrecision:
            result = 1;
            break;

        default:
            break;
    }

    // Cases that call out released the lock already; the rest release it here, before reporting.
    if (lock.owns_lock())
        lock.unlock();

    if (! isObserved())
        return result;

    auto event = makeCallEvent (EngineEventKind::dispatch, &effect, opcode, index, value, ptr, opt, result);
    // text and data are locals, valid while report runs.
    event.text = text.c_str();
    event.data = data.empty() ? nullptr : data.data();
    event.dataSize = (int64_t) data.size();
    report (event);
    return result;
}

//==============================================================================
vst2::IntPtr Engine::getChunk (bool bank, void** out, const EngineSettings& s)
{
    // A null destination answers 0 without writing.
    if (out == nullptr)
        return 0;

    *out = nullptr;

    // With chunks off or chunkIsNull set, the host gets a null pointer and 0.
    if (! s.programChunks || s.chunkIsNull)
        return 0;

    // A bank holds up to kMaxBankRecords stored programs; a single program is always one record.
    const int32_t count = bank ? std::min (numStoredPrograms(), kMaxBankRecords) : 1;
    std::vector<ProgramBlock> records ((size_t) count);

    for (int32_t r = 0; r < count; ++r)
    {
        auto& record = records[(size_t) r];
        // Zeroing fixes the bytes of unused parameter slots and name bytes.
        std::memset (&record, 0, sizeof (record));
        const auto& program = bank ? programAt (r) : currentProgram();
        // At most 128 values per record; parameters beyond that are not saved.
        std::copy_n (program.values.begin(), std::min<size_t> (program.values.size(), 128), record.parameterValues);
        std::memcpy (record.name, program.name, sizeof (record.name));
        record.name[31] = 0;
    }

    auto size = records.size() * sizeof (ProgramBlock);

    // A non-negative chunkBytes cuts the size, so 10 hands out just the first 10 bytes of the
    // first record.
    if (s.chunkBytes >= 0)
        size = std::min (size, (size_t) s.chunkBytes);

    // A fresh block of exactly the handed-out size, so a reader that goes past it is caught.
    std::vector<uint8_t> bytes (size);
    std::memcpy (bytes.data(), records.data(), size);
    // Swapping replaces the previous chunk, so a pointer from an earlier getChunk is no longer
    // valid.
    chunkData.swap (bytes);

    *out = chunkData.empty() ? nullptr : chunkData.data();
    return (vst2::IntPtr) chunkData.size();
}

vst2::IntPtr Engine::setChunk (bool bank, const void* data, vst2::IntPtr size)
{
    // A chunk smaller than one record is refused with 0.
    if (data == nullptr || size < (vst2::IntPtr) sizeof (ProgramBlock))
        return 0;

    // Only whole records count, so two and a half records' worth of bytes reads two; a bank also
    // stops at kMaxBankRecords and at the stored programs.
    const auto available = (int32_t) std::min<vst2::IntPtr> (size / (vst2::IntPtr) sizeof (ProgramBlock), kMaxBankRecords);
    const auto count = bank ? std::min (available, numStoredPrograms()) : 1;

    for (int32_t r = 0; r < count; ++r)
    {
        ProgramBlock record;
        std::memcpy (&record, static_cast<const uint8_t*> (data) + (size_t) r * sizeof (ProgramBlock), sizeof (record));
        auto& program = bank ? programAt (r) : currentProgram();
        std::copy_n (record.parameterValues, std::min<size_t> (program.values.size(), 128), program.values.begin());
        std::memcpy (program.name, record.name, sizeof (program.name));
        // The last byte is forced to a terminator in case the host's name fills the field.
        program.name[31] = 0;
    }

    return 1;
}

vst2::IntPtr Engine::getPinProperties (bool input, int32_t index, void* ptr, const EngineSettings& s)
{
    const int32_t count = input ? effect.numInputs : effect.numOutputs;

    if (! s.pinProperties || ptr == nullptr || index < 0 || index >= count)
        return 0;

    auto& pin = *static_cast<vst2::VstPinProperties*> (ptr);
    const char* direction = input ? "In" : "Out";
    char label[64];

    // One channel gives "Mono In", two give "Left In" and "Right In", more give "In 3" for index
    // 2.
    if (count == 1)
        std::snprintf (label, sizeof (label), "Mono %s", direction);
    else if (count == 2)
        std::snprintf (label, sizeof (label), "%s %s", index == 0 ? "Left" : "Right", direction);
    else
        std::snprintf (label, sizeof (label), "%s %d", direction, index + 1);

    std::memcpy (pin.label, label, sizeof (pin.label));
    pin.flags = 0;

    // Even pins with a following partner are marked stereo: with 5 outputs, pins 0 and 2 get the
    // flag and pin 4 does not.
    if (count >= 2 && index % 2 == 0 && index + 1 < count)
        pin.flags |= vst2::kVstPinIsStereo;

    if (s.pinsUseSpeaker)
    {
        pin.flags |= vst2::kVstPinUseSpeaker;
        pin.arrangementType = arrangementTypeFor (count);
    }

    // "I1" for input 0; snprintf cuts it to the field.
    std::snprintf (pin.shortLabel, sizeof (pin.shortLabel), "%s%d", input ? "I" : "O", index + 1);
    return 1;
}

vst2::IntPtr Engine::setSpeakerArrangement (const vst2::VstSpeakerArrangement* in, const vst2::VstSpeakerArrangement* out,
                                            std::vector<uint8_t>& record)
{
    // Both arrangements are recorded for the report, even when refused.
    std::vector<int32_t> values;
    appendArrangement (values, in);
    appendArrangement (values, out);
    record.resize (values.size() * sizeof (int32_t));
    std::memcpy (record.data(), values.data(), record.size());

    // A null side fits only when it has no channels, yet the check below refuses any null, so
    // success needs both arrangements present with matching channel counts.
    const bool inputFits  = in  != nullptr ? in->numChannels  == effect.numInputs  : effect.numInputs == 0;
    const bool outputFits = out != nullptr ? out->numChannels == effect.numOutputs : effect.numOutputs == 0;

    if (! (inputFits && outputFits && in != nullptr && out != nullptr))
        return 0;

    inputArrangement = copyArrangement (in);
    outputArrangement = copyArrangement (out);
    return 1;
}

vst2::IntPtr Engine::canDo (const char* text, const EngineSettings& s) const
{
    if (text == nullptr)
        return 0;

    const std::string capability (text);
    // A supported capability answers the configured yesAnswer, an unsupported known one -1, and an
    // unknown one 0.
    const auto answer = [&s] (bool yes) -> vst2::IntPtr { return yes ? s.yesAnswer : -1; };

    if (capability == vst2::effectCanDo::bypass)                 return answer (s.canDoBypass);
    if (capability == vst2::effectCanDo::receiveVstMidiEvent
        || capability == "receiveVstEvents")                     return answer (s.canDoReceiveMidi);
    if (capability == vst2::effectCanDo::sendVstMidiEvent
        || capability == "sendVstEvents")                        return answer (s.canDoSendMidi);
    if (capability == vst2::effectCanDo::mpe)                    return answer (s.canDoMpe);
    if (capability == vst2::effectCanDo::supportsViewDpiScaling) return answer (s.canDoDpiScaling);
    // Time info is always claimed.
    if (capability == "receiveVstTimeInfo")                      return answer (true);
    return 0;
}

vst2::IntPtr Engine::editorRectangle (void* ptr, const EngineSettings& s)
{
    if (ptr == nullptr)
        return 0;

    // ptr is where the host receives a pointer to rect; it is nulled first so every 0 answer
    // leaves a defined value.
    auto** out = static_cast<vst2::ERect**> (ptr);
    *out = nullptr;

    if (! s.hasEditor || ! s.editorRect)
        return 0;

    *out = &rect;
    // The host gets the Engine's own rect, which setContentScale updates in place.
    return 1;
}

void Engine::setContentScale (float scale)
{
    int width = 0, height = 0;

    {
        std::lock_guard<std::recursive_mutex> lock (stateLock);

        // A zero or negative scale keeps the old one, but the size is still recomputed from the
        // settings.
        if (scale > 0.0f)
            contentScale = scale;

        // An editor width of 400 at scale 1.5 gives 600.
        width  = (int) std::lround ((double) settings.editorWidth  * contentScale);
        height = (int) std::lround ((double) settings.editorHeight * contentScale);

        // An unchanged size returns early, so neither the editor nor the host hears of it.
        if (width == rect.right - rect.left && height == rect.bottom - rect.top)
            return;

        rect = { 0, 0, (int16_t) height, (int16_t) width };
    }

    // A DPI-aware editor sizes itself and tells the host.
    if (editor != nullptr && editor->isOpen())
    {
        // Runs outside the lock and after rect is updated, so a host asking for the rectangle
        // during audioMasterSizeWindow sees the new size.
        editor->resize (width, height);
        callHost (vst2::audioMasterSizeWindow, width, height, nullptr, 0.0f);
    }
}

} // namespace glimmerlath::engine
