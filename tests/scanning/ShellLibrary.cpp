// A small VST2 shell library for the scanning tests, built from our own records.
// SHELL_LIST_KIND picks how its effShellGetNextPlugin list behaves:
//   1 duplicate: uids 5, 7 and 9, then 0; sub-plug-in 9 says it is 5
//   2 cycling:   5, 7, 5, 7, ... without end
//   3 endless:   1, 2, 3, ... without end
// It reports its load, unload, entry calls and closes to the engine probe's
// hooks, so the tests count them as they do for the stand-in engine.

#include <engine/EngineProbe.h>

#include <cstdio>
#include <cstring>

#ifdef _WIN32
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
 #define SHELL_EXPORT __declspec (dllexport)
#else
 #pragma weak glimmerlathEngineObserver
 #define SHELL_EXPORT __attribute__ ((visibility ("default")))
#endif

namespace
{
    using namespace vst2;
    using glimmerlath::engine::EngineEventKind;
    using glimmerlath::engine::EngineEventRecord;

   #if SHELL_LIST_KIND == 1
    constexpr const char* variant = "test-shell-duplicate";
   #elif SHELL_LIST_KIND == 2
    constexpr const char* variant = "test-shell-cycling";
   #else
    constexpr const char* variant = "test-shell-endless";
   #endif

    using Observer = void (*) (const EngineEventRecord*);

    // The test program's observer, or null: a weak symbol on Linux, on Windows
    // looked up among the program's exports.
    Observer observer()
    {
       #ifdef _WIN32
        static const auto found = reinterpret_cast<Observer> (
            reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (nullptr), "glimmerlathEngineObserver")));
        return found;
       #else
        return glimmerlathEngineObserver;
       #endif
    }

    void report (EngineEventKind kind, const AEffect* effect, int32_t opcode = 0, int64_t value = 0)
    {
        const auto observe = observer();

        if (observe == nullptr)
            return;

        EngineEventRecord event {};
        event.kind = kind;
        event.variant = variant;
        event.effect = effect;
        event.opcode = opcode;
        event.value = value;
        observe (&event);
    }

    struct LibraryLifetime
    {
        LibraryLifetime()   { report (EngineEventKind::libraryLoaded, nullptr); }
        ~LibraryLifetime()  { report (EngineEventKind::libraryUnloaded, nullptr); }
    } libraryLifetime;

    // The uid the n-th answer of the list gives (n from 0); 0 ends the list.
    int32_t listedUid (int32_t n)
    {
       #if SHELL_LIST_KIND == 1
        constexpr int32_t uids[] = { 5, 7, 9 };
        return n < 3 ? uids[n] : 0;
       #elif SHELL_LIST_KIND == 2
        return n % 2 == 0 ? 5 : 7;
       #else
        return n + 1;
       #endif
    }

    struct Shell
    {
        AEffect effect {};
        bool isRoot = false;
        int32_t listPosition = 0;
    };

    Shell* shellOf (AEffect* e)   { return static_cast<Shell*> (e->object); }

    IntPtr dispatcher (AEffect* e, int32_t opcode, int32_t, IntPtr, void* ptr, float)
    {
        auto* shell = shellOf (e);

        switch (opcode)
        {
            case effClose:
                report (EngineEventKind::dispatch, e, opcode);
                delete shell;
                return 1;

            case effGetPlugCategory:
                return shell->isRoot ? kPlugCategShell : 1;

            case effGetVendorString:
                std::snprintf (static_cast<char*> (ptr), 64, "Quillmoor Tests");
                return 1;

            case effShellGetNextPlugin:
            {
                if (! shell->isRoot)
                    return 0;

                const auto uid = listedUid (shell->listPosition++);

                if (uid != 0)
                    std::snprintf (static_cast<char*> (ptr), 64, "Sub %d", (int) uid);

                return uid;
            }

            default:
                return 0;
        }
    }

    void processReplacing (AEffect*, float**, float**, int32_t) {}
    void setParameter (AEffect*, int32_t, float) {}
    float getParameter (AEffect*, int32_t) { return 0.0f; }
}

extern "C" SHELL_EXPORT AEffect* VSTPluginMain (HostCallback host)
{
    const auto uid = (int32_t) host (nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
    report (EngineEventKind::entryCalled, nullptr, 1, uid);

    auto* shell = new Shell();
    shell->isRoot = uid == 0;

    auto& e = shell->effect;
    e.magic = kEffectMagic;
    e.dispatcher = dispatcher;
    e.processReplacing = processReplacing;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.flags = effFlagsCanReplacing;
    e.numInputs = e.numOutputs = shell->isRoot ? 0 : 2;
    e.object = shell;
    e.version = 1;

   #if SHELL_LIST_KIND == 1
    e.uniqueID = shell->isRoot ? fourCharCode ("TShl") : uid == 9 ? 5 : uid;
   #else
    e.uniqueID = shell->isRoot ? fourCharCode ("TShl") : uid;
   #endif

    return &e;
}
