#pragma once

// The built AAX module in the host stand-in: loading it, registering its effect, creating
// and driving effect and GUI objects through their host tables, as an AAX host does.

#include "AAXHostStandIn.h"
#include "AAXModule.h"
#include "AAXProcessingContext.h"

#include <engine/EngineProbe.h>

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace aaxmodule
{

namespace engine = glimmerlath::engine;
using Texts = std::vector<std::string>;

constexpr uint32_t fourCC (const char (&c)[5])
{
    return (uint32_t (uint8_t (c[0])) << 24) | (uint32_t (uint8_t (c[1])) << 16) | (uint32_t (uint8_t (c[2])) << 8) | uint8_t (c[3]);
}

/** Kinds of the creation procedures an effect registers. */
constexpr uint32_t effectParametersProcedure = 0;
constexpr uint32_t guiProcedure = 1;

/** Stem format of two channels, as the host reports it. */
constexpr uint32_t stereo = 0x00010002;

/** The built module, loaded once from its build folder, with the stand-in engine beside it.
    Modules stay loaded for the whole run, as a host keeps a module it has used.
*/
aaxhost::Module& builtModule();

/** A copy of the built module alone in a folder: its engine is at none of its candidates. */
aaxhost::Module& moduleWithoutEngine();

/** Removes the folders of the module copies (at the end of the run). */
void removeModuleCopies();

engine::EngineProbe& probe();

/** The file of the built module. */
juce::File builtModuleFile();

/** The names a module file exports, sorted. */
Texts exportedNames (const juce::File& module);

/** The entries of a module file's version block as "Key=Value", its fixed versions as
    "FixedFileVersion=1.2.3.4" and "FixedProductVersion=1.2.3.4".
*/
Texts versionEntries (const juce::File& module);

//==============================================================================
/** A host that has started the module (ACFStartup) and shuts it down again at the end. */
class ModuleHost
{
public:
    explicit ModuleHost (aaxhost::Module& module = builtModule());
    ~ModuleHost();

    ModuleHost (const ModuleHost&) = delete;
    ModuleHost& operator= (const ModuleHost&) = delete;

    /** ACFRegisterPlugin; keeps the definition, which finish gives back. */
    int32_t registerEffect();

    /** Gives the definition back and shuts the module down (ACFShutdown); also done at the end. */
    void finish();

    /** What a stereo instance at 48 kHz needs of the host: a controller (V1 to V3, object
        "controller1"), a transport (V1, V2, "transport1") at this tempo in 7/8, not playing,
        and an automation delegate ("automation1").
    */
    void offerRunTimeServices (double tempo = 120.0);

    /** A new object of a registered creation procedure, by its host-visible interface (one reference). */
    void* create (uint32_t kind, const aaxhost::Guid& iid);

    /** A registered effect, created and initialised on the host; the automation delegate's
        echoed and deferred values go to it.
    */
    void* createEffect();

    /** Uninitialize and the host's last Release. */
    static void destroyEffect (void* effect);

    /** The component descriptor object the registration filled (null when there is none). */
    aaxhost::Object* component() const;

    /** "<object>: <count>" for every host object still holding references. */
    Texts referencedObjects() const;

    aaxhost::Host host;
    aaxhost::Module& module;
    void* definition = nullptr;

private:
    bool finished = false;
};

//==============================================================================
// Effect operations through the host table, with the host's own strings.
std::string parameterIDAt (void* effect, int32_t index);
std::string parameterName (void* effect, const char* id);
double normalizedValue (void* effect, const char* id);
int32_t parameterCount (void* effect);

/** A chunk as the host allocates one: the record's header and size data bytes. */
struct HostChunk
{
    explicit HostChunk (size_t dataSize, uint32_t id = 0);

    /** The record the host passes (AAX_SPlugInChunk*). */
    void* record()                          { return storage.data(); }
    int32_t& size()                         { return *reinterpret_cast<int32_t*> (storage.data()); }
    int32_t& version()                      { return *reinterpret_cast<int32_t*> (storage.data() + 4); }
    uint32_t& id()                          { return *reinterpret_cast<uint32_t*> (storage.data() + 20); }
    std::string name() const                { return reinterpret_cast<const char*> (storage.data() + 24); }
    uint8_t* data()                         { return storage.data() + headerSize; }
    std::vector<uint8_t> bytes() const      { return { storage.begin() + headerSize, storage.begin() + headerSize + std::max (0, sizeOf()) }; }

    static constexpr size_t headerSize = 56;

private:
    int32_t sizeOf() const                  { return *reinterpret_cast<const int32_t*> (storage.data()); }
    std::vector<uint8_t> storage;
};

/** Asks the effect for a chunk's size and contents, as a host saves one. */
HostChunk saveChunk (void* effect, uint32_t id);

/** The engine's current parameter values, read through its effect record. */
std::vector<float> engineValues (const vst2::AEffect* effect);

} // namespace aaxmodule
