/*
 * Records every event the engine reports through the two exported hooks and lets a test steer live
 * instances. The observer hook feeds handleEvent, which copies the record under one mutex, keeps a
 * load count per variant and a map of live instances to their perform functions, stamps a sequence
 * number, then calls the listener with the lock released. The configure hook hands each new
 * instance's settings to the test's callback. Queries return copies made under the lock. perform
 * and changeSettings find an instance's perform function under the lock but call it after
 * releasing it.
 */
#include "engine/EngineProbe.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace glimmerlath::engine
{

// Reached only through state(), so every probe method shares this one instance; lock guards every
// field below.
struct EngineProbe::State
{
    mutable std::mutex lock;
    std::vector<EngineEvent> events;
    uint64_t nextSequence = 0;
    // Load count per variant name; an entry stays in the map at 0 after its library is unloaded.
    std::map<std::string, int> loaded;
    // Effect record to (variant, perform function); filled at instanceCreated and cleared by
    // effClose or by the variant's last unload.
    std::map<const void*, std::pair<std::string, EnginePerformProc>> live;
    std::function<void (const std::string&, EngineSettings&)> configure;
    std::function<void (const EngineEvent&)> listener;
    bool captureAudio = true;
};

// Never destroyed: engines may still report while the program exits.
EngineProbe& EngineProbe::get()
{
    static auto* probe = new EngineProbe();
    return *probe;
}

EngineProbe::State& EngineProbe::state() const
{
    // Leaked like the probe itself, so events reported during program exit still find the mutex
    // and containers alive.
    static auto* s = new State();
    return *s;
}

void EngineProbe::handleEvent (const EngineEventRecord& r)
{
    EngineEvent e;
    e.kind = r.kind;
    // A null variant or text becomes an empty string, so building the std::string never reads a
    // null pointer.
    e.variant = r.variant != nullptr ? r.variant : "";
    e.effect = r.effect;
    e.opcode = r.opcode;
    e.index = r.index;
    e.value = r.value;
    e.ptr = r.ptr;
    e.opt = r.opt;
    e.result = r.result;
    e.text = r.text != nullptr ? r.text : "";
    e.thread = std::this_thread::get_id();

    auto& s = state();
    std::function<void (const EngineEvent&)> listener;

    {
        std::lock_guard<std::mutex> lock (s.lock);

        // Done under the lock because captureAudio is read here; with capture off, process events
        // keep no samples, which keeps long renders from growing the log.
        if (r.data != nullptr && r.dataSize > 0 && (r.kind != EngineEventKind::process || s.captureAudio))
            e.data.assign (static_cast<const uint8_t*> (r.data), static_cast<const uint8_t*> (r.data) + r.dataSize);

        switch (r.kind)
        {
            // operator[] creates the entry on first use, so a load followed by an unload leaves
            // that variant at 0.
            case EngineEventKind::libraryLoaded:    ++s.loaded[e.variant]; break;
            case EngineEventKind::libraryUnloaded:  --s.loaded[e.variant]; break;

            case EngineEventKind::instanceCreated:
                // The event's ptr carries the perform function; a later instance at the same
                // address replaces the old entry.
                s.live[r.effect] = { e.variant, reinterpret_cast<EnginePerformProc> (const_cast<void*> (r.ptr)) };
                break;

            case EngineEventKind::dispatch:
                if (r.opcode == vst2::effClose)
                    s.live.erase (r.effect);
                break;

            default:
                break;
        }

        // A library that goes away takes its unclosed instances with it.
        if (r.kind == EngineEventKind::libraryUnloaded)
            for (auto it = s.live.begin(); it != s.live.end();)
                it = it->second.first == e.variant && s.loaded[e.variant] <= 0 ? s.live.erase (it) : std::next (it);

        // Numbered under the same lock as the push, so sequence order matches storage order across
        // threads; clear() does not reset it.
        e.sequence = s.nextSequence++;
        s.events.push_back (e);
        // Copied so it can run unlocked: a listener may call events() or perform() without
        // deadlocking on this non-recursive mutex.
        listener = s.listener;
    }

    if (listener)
        listener (e);
}

void EngineProbe::configure (const char* variant, EngineSettings& settings)
{
    std::function<void (const std::string&, EngineSettings&)> configure;

    {
        std::lock_guard<std::mutex> lock (state().lock);
        // Same copy-then-call pattern; the callback runs on the engine's thread, inside its entry
        // point.
        configure = state().configure;
    }

    if (configure)
        configure (variant != nullptr ? variant : "", settings);
}

std::vector<EngineEvent> EngineProbe::events() const
{
    std::lock_guard<std::mutex> lock (state().lock);
    return state().events;
}

// A null effect matches every effect, including events with no effect such as library loads.
std::vector<EngineEvent> EngineProbe::events (EngineEventKind kind, const void* effect) const
{
    std::vector<EngineEvent> result;
    std::lock_guard<std::mutex> lock (state().lock);

    for (const auto& e : state().events)
        if (e.kind == kind && (effect == nullptr || e.effect == effect))
            result.push_back (e);

    return result;
}

std::vector<EngineEvent> EngineProbe::dispatches (int32_t opcode, const void* effect) const
{
    // Filters by kind and effect first, then drops the other opcodes.
    auto all = events (EngineEventKind::dispatch, effect);
    all.erase (std::remove_if (all.begin(), all.end(), [opcode] (const auto& e) { return e.opcode != opcode; }), all.end());
    return all;
}

std::vector<EngineEvent> EngineProbe::hostCalls (int32_t opcode, const void* effect) const
{
    auto all = events (EngineEventKind::hostCall, effect);
    all.erase (std::remove_if (all.begin(), all.end(), [opcode] (const auto& e) { return e.opcode != opcode; }), all.end());
    return all;
}

void EngineProbe::clear()
{
    std::lock_guard<std::mutex> lock (state().lock);
    state().events.clear();
}

int EngineProbe::loadedLibraries (const std::string& variant) const
{
    std::lock_guard<std::mutex> lock (state().lock);
    int count = 0;

    // With an empty variant the counts of all variants are summed.
    for (const auto& [name, n] : state().loaded)
        if (variant.empty() || name == variant)
            count += n;

    return count;
}

std::vector<vst2::AEffect*> EngineProbe::liveEffects (const std::string& variant) const
{
    std::vector<vst2::AEffect*> result;
    std::lock_guard<std::mutex> lock (state().lock);

    for (const auto& [effect, entry] : state().live)
        if (variant.empty() || entry.first == variant)
            result.push_back (static_cast<vst2::AEffect*> (const_cast<void*> (effect)));

    return result;
}

void EngineProbe::setConfigure (std::function<void (const std::string&, EngineSettings&)> configure)
{
    std::lock_guard<std::mutex> lock (state().lock);
    state().configure = std::move (configure);
}

void EngineProbe::resetConfigure()
{
    // With an empty callback configure() leaves the settings as the engine made them.
    setConfigure (nullptr);
}

void EngineProbe::setListener (std::function<void (const EngineEvent&)> listener)
{
    std::lock_guard<std::mutex> lock (state().lock);
    state().listener = std::move (listener);
}

void EngineProbe::setAudioCapture (bool shouldCapture)
{
    std::lock_guard<std::mutex> lock (state().lock);
    state().captureAudio = shouldCapture;
}

int64_t EngineProbe::perform (const void* effect, const EngineAction& action)
{
    EnginePerformProc proc = nullptr;

    {
        std::lock_guard<std::mutex> lock (state().lock);
        auto found = state().live.find (effect);

        if (found == state().live.end())
            return 0;

        // Only the function pointer leaves the locked block.
        proc = found->second.second;
    }

    // The engine reports from inside the call, so the lock must not be held here.
    return proc (static_cast<vst2::AEffect*> (const_cast<void*> (effect)), &action);
}

// Two immediate actions on the calling thread: getSettings fills the local copy, change edits it,
// applySettings writes it back; false when the effect is not live or either call is refused.
bool EngineProbe::changeSettings (const void* effect, const std::function<void (EngineSettings&)>& change)
{
    EngineSettings settings;
    EngineAction action;
    action.kind = ActionKind::getSettings;
    action.data = &settings;

    if (perform (effect, action) == 0)
        return false;

    change (settings);
    action.kind = ActionKind::applySettings;
    return perform (effect, action) != 0;
}

//==============================================================================
std::optional<vst2::VstTimeInfo> EngineEvent::timeInfo() const
{
    // A value only for an audioMasterGetTime host call whose data is exactly one VstTimeInfo;
    // memcpy because the byte vector gives no alignment for the struct.
    if (kind != EngineEventKind::hostCall || opcode != vst2::audioMasterGetTime || data.size() != sizeof (vst2::VstTimeInfo))
        return std::nullopt;

    vst2::VstTimeInfo info;
    std::memcpy (&info, data.data(), sizeof (info));
    return info;
}

std::vector<double> EngineEvent::inputChannel (int ch) const
{
    std::vector<double> samples;

    // For process events index is the input count and value the frame count, so an out-of-range
    // channel or no frames gives an empty result.
    if (kind != EngineEventKind::process || ch < 0 || ch >= index || value <= 0)
        return samples;

    const auto frames = (size_t) value;
    const bool isDouble = opcode == (int32_t) ProcessKind::doubleReplacing;
    const auto sampleSize = isDouble ? sizeof (double) : sizeof (float);
    // Channels are stored one after another: float samples, 64 frames, channel 1 gives offset 4 ×
    // 64 × 1 = 256 and needs at least 512 bytes.
    const auto offset = sampleSize * frames * (size_t) ch;

    // Events recorded with audio capture off have no data and land here.
    if (data.size() < offset + sampleSize * frames)
        return samples;

    for (size_t i = 0; i < frames; ++i)
    {
        if (isDouble)
        {
            double v;
            std::memcpy (&v, data.data() + offset + i * sampleSize, sizeof (v));
            samples.push_back (v);
        }
        else
        {
            float v;
            std::memcpy (&v, data.data() + offset + i * sampleSize, sizeof (v));
            samples.push_back (v);
        }
    }

    return samples;
}

} // namespace glimmerlath::engine

//==============================================================================
// Exported from the test program: on Windows the engine looks them up in it.
#ifdef _WIN32
 #define GLIMMERLATH_PROBE_HOOK extern "C" __declspec (dllexport)
#else
 // On Linux the header's declarations already carry default visibility, which these definitions
 // inherit.
 #define GLIMMERLATH_PROBE_HOOK extern "C"
#endif

GLIMMERLATH_PROBE_HOOK void glimmerlathEngineObserver (const glimmerlath::engine::EngineEventRecord* event)
{
    // A null record is ignored rather than dereferenced.
    if (event != nullptr)
        glimmerlath::engine::EngineProbe::get().handleEvent (*event);
}

GLIMMERLATH_PROBE_HOOK void glimmerlathEngineConfigure (const char* variant, glimmerlath::engine::EngineSettings* settings)
{
    if (settings != nullptr)
        glimmerlath::engine::EngineProbe::get().configure (variant, *settings);
}
