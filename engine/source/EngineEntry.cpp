// The library's entry points, its load and unload, and what makes each variant.

#include "Engine.h"
#include "EngineEditor.h"
#include "EngineSystem.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#ifndef GLIMMERLATH_ENGINE_VARIANT
 // This is the variant name used when the build defines none.
 #define GLIMMERLATH_ENGINE_VARIANT "engine"
#endif

// Which entry points the library exports: 0 none, 1 "VSTPluginMain" and "main", 2 "main" only.
#ifndef GLIMMERLATH_ENGINE_ENTRY
 #define GLIMMERLATH_ENGINE_ENTRY 1
#endif

// Windows exports come from the library's .def file.
#ifdef _WIN32
 #define GLIMMERLATH_EXPORT extern "C"
#else
 #define GLIMMERLATH_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

namespace glimmerlath::engine
{

// The hooks start null. bindProbeHooks fills them in at library load.
ProbeHooks probeHooks;

namespace
{
    // Both live before the lifetime object below and end after it.
    std::mutex instancesLock;
    // These are the engines registered through registerInstance. Any still here at unload are
    // deleted by the lifetime object.
    std::vector<Engine*> instances;

    // A namespace-scope object: its constructor runs when the library loads and its destructor
    // when it unloads. Each reports an event.
    struct LibraryLifetime
    {
        LibraryLifetime()
        {
            bindProbeHooks();
            const auto directory = currentDirectory();
            auto event = makeEvent (EngineEventKind::libraryLoaded, nullptr);
            event.text = directory.c_str();
            reportEvent (event);
        }

        ~LibraryLifetime()
        {
            // Records a host never closed (refused ones among them) go with the library.
            std::vector<Engine*> remaining;

            {
                std::lock_guard<std::mutex> lock (instancesLock);
                // The list is copied so that the deletes run outside instancesLock.
                // unregisterInstance, which takes that lock, can then be called during a delete
                // without deadlocking.
                remaining = instances;
            }

            for (auto* engine : remaining)
                delete engine;

            // Module resources are released only after every remaining engine is deleted, along
            // with its editor.
            EngineEditor::releaseModuleResources();

            auto event = makeEvent (EngineEventKind::libraryUnloaded, nullptr);
            reportEvent (event);
        }
    };

    LibraryLifetime lifetime;

    // The compile-time variants set their defaults before the configure hook runs, so the hook can
    // still override them.
    void applyVariantDefaults ([[maybe_unused]] EngineSettings& settings)
    {
       #ifdef GLIMMERLATH_ENGINE_ACCUMULATING
        settings.canReplacing = false;
        settings.canDoubleReplacing = false;
       #endif

       #ifdef GLIMMERLATH_ENGINE_THROW_OPCODE
        settings.throwOnOpcode = GLIMMERLATH_ENGINE_THROW_OPCODE;
       #endif
    }

    int64_t performProc (vst2::AEffect* effect, const EngineAction* action)
    {
        // A null effect or action gives 0. Tests reach this function through the pointer carried
        // by the instanceCreated event.
        return effect != nullptr && action != nullptr ? Engine::from (effect)->perform (*action) : 0;
    }

    // What a real effect asks a host while it is being made.
    void askHostAtEntry (vst2::HostCallback host)
    {
        char text[64] = {};
        callHostAndReport (host, nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f);
        callHostAndReport (host, nullptr, vst2::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
        callHostAndReport (host, nullptr, vst2::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
        callHostAndReport (host, nullptr, vst2::audioMasterGetVendorString, 0, 0, text, 0.0f);
        // The buffer is cleared between the vendor and product queries so the product answer is
        // not mixed with leftover vendor text.
        std::memset (text, 0, sizeof (text));
        callHostAndReport (host, nullptr, vst2::audioMasterGetProductString, 0, 0, text, 0.0f);
        callHostAndReport (host, nullptr, vst2::audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f);
        callHostAndReport (host, nullptr, vst2::audioMasterGetAutomationState, 0, 0, nullptr, 0.0f);

        for (const char* capability : { "sizeWindow", "supplyIdle" })
        {
            // strncpy with size - 1 leaves the last byte zero, so the text stays terminated.
            std::strncpy (text, capability, sizeof (text) - 1);
            callHostAndReport (host, nullptr, vst2::audioMasterCanDo, 0, 0, text, 0.0f);
        }
    }

    vst2::AEffect* createEffect (vst2::HostCallback host, int entryKind)
    {
        if (host == nullptr)
            return nullptr;

        // The shell variant chooses its role from this id: 0 makes the root, the two known ids
        // make mono or stereo, and any other id returns nullptr.
        const auto uid = (int32_t) callHostAndReport (host, nullptr, vst2::audioMasterCurrentId, 0, 0, nullptr, 0.0f);

        const auto directory = currentDirectory();
        auto entered = makeEvent (EngineEventKind::entryCalled, nullptr);
        entered.text = directory.c_str();
        entered.opcode = entryKind;
        entered.value = uid;
        reportEvent (entered);

        EngineSettings settings;
        applyVariantDefaults (settings);

        // The configure hook receives the variant name and may change the settings before the
        // engine is built.
        if (probeHooks.configure != nullptr)
            probeHooks.configure (variantName(), &settings);

        if (settings.entryQueries)
            askHostAtEntry (host);

       #if defined (GLIMMERLATH_ENGINE_NULL_ENTRY)
        // Refusing variants still report entryCalled and ask their entry queries before failing.
        return nullptr;
       #elif defined (GLIMMERLATH_ENGINE_THROWING_ENTRY)
        throw std::runtime_error ("Glimmerlath: entry refused");
       #else
        auto role = ShellRole::none;

       #ifdef GLIMMERLATH_ENGINE_SHELL
        if (uid == 0)                       role = ShellRole::root;
        else if (uid == kShellMonoUid)      role = ShellRole::mono;
        else if (uid == kShellStereoUid)    role = ShellRole::stereo;
        else                                return nullptr;
       #endif

        auto* engine = new Engine (host, settings, role);

       #ifdef GLIMMERLATH_ENGINE_BAD_MAGIC
        // The bad-magic variant overwrites magic after construction, so the host receives a record
        // it should reject.
        engine->effect.magic = vst2::fourCharCode ("VstX");
       #endif

        auto created = makeEvent (EngineEventKind::instanceCreated, nullptr);
        created.ptr = reinterpret_cast<const void*> (&performProc);
        engine->report (created);
        return &engine->effect;
       #endif
    }
}

//==============================================================================
const char* variantName() noexcept
{
    return GLIMMERLATH_ENGINE_VARIANT;
}

EngineEventRecord makeEvent (EngineEventKind kind, const vst2::AEffect* effect)
{
    EngineEventRecord event {};
    event.kind = kind;
    event.variant = variantName();
    event.effect = effect;
    return event;
}

EngineEventRecord makeCallEvent (EngineEventKind kind, const vst2::AEffect* effect, int32_t opcode, int32_t index,
                                 vst2::IntPtr value, void* ptr, float opt, vst2::IntPtr result)
{
    auto event = makeEvent (kind, effect);
    event.opcode = opcode;
    event.index = index;
    event.value = value;
    event.ptr = ptr;
    event.opt = opt;
    event.result = result;
    return event;
}

void reportEvent (EngineEventRecord& event)
{
    // The variant is stamped on every report, which also covers records not made by makeEvent.
    event.variant = variantName();

    if (probeHooks.observer != nullptr)
        probeHooks.observer (&event);
}

vst2::IntPtr callHostAndReport (vst2::HostCallback host, vst2::AEffect* effect, int32_t opcode,
                                int32_t index, vst2::IntPtr value, void* ptr, float opt)
{
    // The host is always called. A record is built only when an observer exists.
    const auto result = host (effect, opcode, index, value, ptr, opt);

    if (! isObserved())
        return result;

    auto event = makeCallEvent (EngineEventKind::hostCall, effect, opcode, index, value, ptr, opt, result);

    switch (opcode)
    {
        case vst2::audioMasterCanDo:
        case vst2::audioMasterGetVendorString:
        case vst2::audioMasterGetProductString:
            // For these opcodes the text is the ptr buffer, read after the host has answered into
            // it.
            event.text = static_cast<const char*> (ptr);
            break;

        case vst2::audioMasterGetDirectory:
            // GetDirectory's result is read as a string pointer. For GetTime, a nonzero result is
            // read as a VstTimeInfo pointer.
            event.text = reinterpret_cast<const char*> (result);
            break;

        case vst2::audioMasterGetTime:
            if (result != 0)
            {
                event.data = reinterpret_cast<const void*> (result);
                event.dataSize = (int64_t) sizeof (vst2::VstTimeInfo);
            }
            break;

        default:
            break;
    }

    reportEvent (event);
    return result;
}

void registerInstance (Engine* engine)
{
    std::lock_guard<std::mutex> lock (instancesLock);
    instances.push_back (engine);
}

void unregisterInstance (Engine* engine)
{
    std::lock_guard<std::mutex> lock (instancesLock);
    // Erase-remove drops every copy of the pointer. An engine that is not in the list changes
    // nothing.
    instances.erase (std::remove (instances.begin(), instances.end(), engine), instances.end());
}

} // namespace glimmerlath::engine

//==============================================================================
#if GLIMMERLATH_ENGINE_ENTRY == 1
GLIMMERLATH_EXPORT vst2::AEffect* VSTPluginMain (vst2::HostCallback host)
{
    // The entry kind, 1 here and 2 for "main", becomes the opcode of the entryCalled event.
    return glimmerlath::engine::createEffect (host, 1);
}
#endif

#if GLIMMERLATH_ENGINE_ENTRY == 1 || GLIMMERLATH_ENGINE_ENTRY == 2
// Exported under the legacy name "main", which C++ reserves for the program's own.
GLIMMERLATH_EXPORT vst2::AEffect* glimmerlathLegacyMain (vst2::HostCallback host) __asm__ ("main");

vst2::AEffect* glimmerlathLegacyMain (vst2::HostCallback host)
{
    return glimmerlath::engine::createEffect (host, 2);
}
#endif
