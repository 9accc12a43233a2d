/*
 * Gives the tests shared access to the built module and to a host wrapped around it. builtModule
 * and moduleWithoutEngine each open one Module per process and never delete it. ModuleHost offers
 * a factory, starts the module, and then registers the effect, adds the run-time service objects,
 * and creates or destroys effect instances by calling their numbered table slots. finish releases
 * the held definition and shuts the module down exactly once, whether a test or the destructor
 * calls it. The free helpers read parameter ids, names, values, counts and chunks through the
 * effect's numbered slots.
 */
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace aaxmodule
{

using namespace aaxhost;

namespace
{
    // A function-local static, so the folder name is picked once on first use;
    // getNonexistentChildFile chooses a name that does not exist yet in the temp directory.
    juce::File& copiesFolder()
    {
        static juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getNonexistentChildFile ("aax-module-copies", {});
        return folder;
    }
}

juce::File builtModuleFile()
{
    return juce::File (GLIMMERLATH_AAX_MODULE);
}

Module& builtModule()
{
    // Allocated and never deleted, so the module stays open for the whole run and no static
    // destructor unloads it.
    static auto* module = new Module (builtModuleFile());
    return *module;
}

Module& moduleWithoutEngine()
{
    static auto* module = []
    {
        // The copy sits alone in its own folder, so nothing else lies beside it.
        const auto copy = copiesFolder().getChildFile ("alone").getChildFile ("Glimmerlath.aaxdll");
        copy.getParentDirectory().createDirectory();
        builtModuleFile().copyFileTo (copy);
        return new Module (copy);
    }();

    return *module;
}

// main calls this after all tests have run; the folder only exists if moduleWithoutEngine made a
// copy.
void removeModuleCopies()
{
    copiesFolder().deleteRecursively();
}

engine::EngineProbe& probe()
{
    return engine::EngineProbe::get();
}

//==============================================================================
ModuleHost::ModuleHost (Module& m) : module (m)
{
    // The factory is offered before startup, so the module can have the host create objects from
    // registration onward.
    host.offerFactory();
    EXPECT_TRUE (module.isLoaded()) << module.library.getLastError();
    EXPECT_EQ (module.startup (host.unknown()), 0);
}

ModuleHost::~ModuleHost()
{
    finish();
}

void ModuleHost::finish()
{
    // exchange returns the previous flag, so a second call, such as the destructor after an
    // explicit finish, returns without releasing or shutting down again.
    if (std::exchange (finished, true))
        return;

    // The member is cleared before slot 2 releases it, so the definition is released at most once.
    if (auto* held = std::exchange (definition, nullptr))
        callSlot<uint32_t> (held, 2);

    module.shutdown (nullptr);
}

int32_t ModuleHost::registerEffect()
{
    return module.registerPlugin (host.unknown(), &definition);
}

void ModuleHost::offerRunTimeServices (double tempo)
{
    // Each service is an object of its own, handed out by the host's IACFUnknown.
    const auto offerThrough = [this] (Object& service, const Guid& iid, Table table, const char* suffix)
    {
        // Each interface is offered on the service object and also registered on the host's root
        // under the same iid, so a query on the root hands out that service's interface.
        host.root().offerPointer (iid, &service.offer (iid, table, suffix));
    };

    auto& controller = host.makeObject ("controller");
    offerThrough (controller, ids::controllerV1, Table::ControllerV1, "v1");
    offerThrough (controller, ids::controllerV2, Table::ControllerV2, "v2");
    offerThrough (controller, ids::controllerV3, Table::ControllerV3, "v3");
    // Outputs are keyed by slot and output index; the module reads these answers when it calls the
    // controller's slots.
    controller.outputs[{ 4, 0 }] = 48000.0;          // sample rate
    controller.outputs[{ 5, 0 }] = stereo;           // input stem format
    controller.outputs[{ 6, 0 }] = stereo;           // output stem format
    controller.outputs[{ 25, 0 }] = 0;               // not AudioSuite

    auto& transport = host.makeObject ("transport");
    offerThrough (transport, ids::transportV1, Table::TransportV1, "v1");
    offerThrough (transport, ids::transportV2, Table::TransportV2, "v2");
    transport.outputs[{ 3, 0 }] = tempo;             // beats per minute
    // Slot 4 gives two outputs, 7 and 8; the process test expects them as the time signature's
    // numerator and denominator.
    transport.outputs[{ 4, 0 }] = 7;                 // meter
    transport.outputs[{ 4, 1 }] = 8;
    transport.outputs[{ 5, 0 }] = 0;                 // not playing

    auto& automation = host.makeObject ("automation");
    offerThrough (automation, ids::automationDelegate, Table::AutomationDelegate, "v1");
}

void* ModuleHost::create (uint32_t kind, const Guid& iid)
{
    // kind selects a procedure the module registered during registration; an unknown kind yields
    // nullptr.
    const auto procedure = host.procedures.find (kind);

    if (procedure == host.procedures.end())
        return nullptr;

    // The procedure is called with no arguments to make the object, and slot 0 is then asked for
    // the requested iid; a null object or any nonzero result yields nullptr.
    void* created = reinterpret_cast<void* (*)()> (procedure->second) ();
    void* object = nullptr;

    if (created == nullptr || callSlot<int32_t> (created, 0, &iid, &object) != 0)
        return nullptr;

    return object;
}

void* ModuleHost::createEffect()
{
    void* effect = create (effectParametersProcedure, ids::effectParametersV1);

    if (effect == nullptr)
        return nullptr;

    // Set before Initialize, so automation calls made during and after initialisation are routed
    // to this effect.
    host.automationTarget = effect;
    EXPECT_EQ (callSlot<int32_t> (effect, 3, host.unknown()), 0);      // Initialize
    return effect;
}

void ModuleHost::destroyEffect (void* effect)
{
    EXPECT_EQ (callSlot<int32_t> (effect, 4), 0);                      // Uninitialize
    // Slot 2 must report no references left, so the effect really goes away here.
    EXPECT_EQ (callSlot<uint32_t> (effect, 2), 0u);                    // the last reference
}

Object* ModuleHost::component() const
{
    for (auto* object : host.created)
        if (object->name == "component1")
            return object;

    return nullptr;
}

Texts ModuleHost::referencedObjects() const
{
    Texts held;

    for (const auto* object : host.allObjects())
        if (object->references != 0)
            held.push_back (object->name + ": " + std::to_string (object->references));

    return held;
}

//==============================================================================
std::string parameterIDAt (void* effect, int32_t index)
{
    HostString id;
    callSlot<int32_t> (effect, 18, index, id.pointer());
    // The id must arrive through exactly one call to the host string's Set slot.
    EXPECT_EQ (id.operations, Texts { "Set" });                        // at the host's Set slot
    return id.text;
}

std::string parameterName (void* effect, const char* id)
{
    HostString name;
    callSlot<int32_t> (effect, 10, id, name.pointer());
    EXPECT_EQ (name.operations, Texts { "Set" });
    return name.text;
}

double normalizedValue (void* effect, const char* id)
{
    double value = -1.0;
    // value stays at -1 if the slot writes nothing, which a test comparing against a real value
    // then catches.
    callSlot<int32_t> (effect, 23, id, &value);
    return value;
}

int32_t parameterCount (void* effect)
{
    int32_t count = -1;
    callSlot<int32_t> (effect, 6, &count);
    return count;
}

// storage holds the header followed by the data; size() records only the data bytes, not the
// header.
HostChunk::HostChunk (size_t dataSize, uint32_t chunkID) : storage (headerSize + dataSize)
{
    size() = int32_t (dataSize);
    id() = chunkID;
}

// Two steps: slot 35 reports the data size for the id, then slot 36 fills a record sized from that
// answer.
HostChunk saveChunk (void* effect, uint32_t id)
{
    uint32_t size = 0;
    EXPECT_EQ (callSlot<int32_t> (effect, 35, id, &size), 0);          // size query
    HostChunk chunk (size, id);
    EXPECT_EQ (callSlot<int32_t> (effect, 36, id, chunk.record()), 0); // fill
    return chunk;
}

std::vector<float> engineValues (const vst2::AEffect* effect)
{
    std::vector<float> values;

    // One value per parameter, in index order; the const_cast is needed because getParameter takes
    // a non-const effect.
    for (int32_t i = 0; i < effect->numParams; ++i)
        values.push_back (effect->getParameter (const_cast<vst2::AEffect*> (effect), i));

    return values;
}

} // namespace aaxmodule
