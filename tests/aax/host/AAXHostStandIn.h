#pragma once

// A stand-in for the AAX host. Its objects hand out interfaces whose tables are laid out
// slot by slot as the AAX host interfaces are defined, written here independently of the
// library's headers, so a call that reaches the wrong slot shows in the record. Every call
// made on a host interface is recorded as "<interface>.<slot>(<arguments>)".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aaxhost
{

/** A 16-byte identifier in the standard GUID memory layout. */
struct Guid
{
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t  data4[8];

    bool operator== (const Guid& other) const;
    bool operator< (const Guid& other) const;
    std::string text() const;
};

/** Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". */
Guid guid (const char* text);

/** Every identifier the host knows, copied from the interface definitions. */
namespace ids
{
    extern const Guid unknown, componentFactory, pluginDefinition, hostDefinition;
    extern const Guid hostServicesClass, hostServicesV1, hostServicesV2, hostServicesV3;
    extern const Guid collectionClass, collection;
    extern const Guid descriptionHost, featureInfo, stemFormatFeature;
    extern const Guid effectDescriptorClass, effectDescriptorV1, effectDescriptorV2;
    extern const Guid componentClass, componentV1, componentV2, componentV3;
    extern const Guid propertyMapClass, propertyMapV1, propertyMapV2, propertyMapV3;
    extern const Guid controllerV1, controllerV2, controllerV3, controllerV4, controllerV5;
    extern const Guid transportV1, transportV2, transportV3, automationDelegate;
    extern const Guid viewContainerV1, viewContainerV2;
    extern const Guid pageTableClass, pageTableV1, pageTableV2;
    extern const Guid effectParametersV1, effectParametersV2, effectParametersV3, effectParametersV4, effectGUI;
}

/** The interface tables the host can hand out. A later version contains the earlier one's slots. */
enum class Table
{
    Unknown, ComponentFactory,
    HostServicesV1, HostServicesV2, HostServicesV3,
    Collection, DescriptionHost, FeatureInfo,
    EffectDescriptorV1, EffectDescriptorV2,
    ComponentV1, ComponentV2, ComponentV3,
    PropertyMapV1, PropertyMapV2, PropertyMapV3,
    ControllerV1, ControllerV2, ControllerV3, ControllerV4, ControllerV5,
    TransportV1, TransportV2, TransportV3,
    AutomationDelegate, ViewContainerV1, ViewContainerV2,
    PageTableV1, PageTableV2
};

class Host;
class Object;

/** One interface pointer of a host object: what the plug-in holds and calls through. */
struct Interface
{
    const void* const* table;   // first, as every interface pointer starts with its table
    Object* object;
    std::string name;
};

/** A reference-counted host object answering some interface ids. */
class Object
{
public:
    Object (Host& host, std::string name);

    /** Answers QueryInterface for iid with an interface of the given table, named "<object>.<suffix>". */
    Interface& offer (const Guid& iid, Table table, const std::string& suffix);
    /** Answers QueryInterface for iid with a pointer of the plug-in's (its slot 1 is called as AddRef). */
    void offerPointer (const Guid& iid, void* pluginInterface);
    /** Answers QueryInterface for iid with this result and a null pointer. */
    void answerWithNull (const Guid& iid, int32_t result);

    /** The interface offered for iid, as the plug-in would hold it (no reference). */
    void* pointer (const Guid& iid);
    /** QueryInterface as the host answers it. */
    int32_t query (const Guid& iid, void** out);

    Host& host;
    const std::string name;
    int references = 0;

    std::map<int, int64_t> results;                          // slot -> value returned
    std::map<std::pair<int, int>, double> outputs;           // (slot, argument) -> value written through that pointer
    std::map<std::pair<int, int>, Interface*> objectOutputs; // (slot, argument) -> interface written, lent without a reference
    std::map<int32_t, int32_t> properties;                   // property maps: integer properties
    std::map<int32_t, const void*> pointerProperties;        // property maps: pointer properties

    /** Component descriptors: the processing-context fields they were given, by field index. */
    struct ContextFields
    {
        int32_t audioIn = -1, audioOut = -1, bufferLength = -1;
        std::map<int32_t, uint32_t> dataInPorts;             // field -> packet size
        std::map<int32_t, uint32_t> privateData;             // field -> block size
        std::map<int32_t, std::string> midiNodes;            // field -> node name
        void* nativeProcedure = nullptr;
    } fields;

private:
    friend class Host;
    struct Answer { Interface* interface = nullptr; void* pluginPointer = nullptr; std::optional<int32_t> nullResult; };
    std::vector<std::pair<Guid, Answer>> answers;
    std::vector<std::unique_ptr<Interface>> interfaces;
};

/** One recorded call. */
struct Call
{
    std::string interface;
    int slot;
    std::string arguments;

    std::string text() const   { return interface + "." + std::to_string (slot) + "(" + arguments + ")"; }
};

class Host
{
public:
    Host();
    ~Host();

    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    /** A new host object, owned by the host. */
    Object& makeObject (const std::string& name);

    /** The host's own object, whose IACFUnknown the plug-in receives. */
    Object& root()                                  { return *rootObject; }
    /** The root's IACFUnknown, as the plug-in receives it. */
    void* unknown()                                 { return rootUnknown; }

    /** Offers the component factory on the root, which makes objects by class id from `classes`. */
    Interface& offerFactory();

    /** What the factory makes for a class id: a fresh object with its offers. */
    std::map<Guid, std::function<void (Object&)>> classes;
    /** Names of the objects the factory makes, by class id ("map" gives map1, map2, ...). */
    std::map<Guid, std::string> classNames;
    /** The objects the factory made, in order. */
    std::vector<Object*> created;
    /** Every object of the host, the root and the factory's among them. */
    std::vector<const Object*> allObjects() const;

    /** Every call, in order; the texts of those whose text starts with a prefix ("map1.v1", "host.factory.3"). */
    std::vector<Call> calls;
    std::vector<std::string> callTexts (const std::string& prefix = {}) const;
    void clearCalls()                               { calls.clear(); }

    /** Called after each recorded call; a test may throw from it to act as a throwing host. */
    std::function<void (const Call&)> onCall;

    /** How the automation delegate answers a value the plug-in asks for: not at all (dropping),
        at once through the effect's update slot (echo), or when deliverDeferredUpdates is called.
    */
    enum class Automation { dropping, echo, deferred };
    Automation automation = Automation::dropping;
    /** The effect's host-visible interface that echoed and deferred updates go to. */
    void* automationTarget = nullptr;
    std::vector<std::pair<std::string, double>> deferredUpdates;

    /** Sends every deferred value to the effect's update slot, in order; returns how many. */
    size_t deliverDeferredUpdates();

    /** Host-side data of the objects. */
    std::vector<std::vector<uint8_t>> postedPackets;
    std::map<uint32_t, std::vector<uint8_t>> latestPacketByPort;
    std::map<uint32_t, void*> procedures;        // creation procedures by kind, as effect descriptors received them
    uint32_t nextProcedureID = 100;

    // Used by the slot functions.
    void record (const Interface& self, int slot, std::string arguments);
    std::string describe (const void* pointer) const;

private:
    friend class Object;
    std::vector<std::unique_ptr<Object>> objects;
    std::map<const void*, std::string> interfaceNames;
    std::map<std::string, int> namesGiven;
    Object* rootObject = nullptr;
    void* rootUnknown = nullptr;
};

/** Calls slot k of a plug-in interface through its table, as a host does. */
template <typename Result, typename... Args>
Result callSlot (const void* pluginInterface, int slot, Args... args)
{
    auto* table = *static_cast<void* const* const*> (pluginInterface);
    auto* function = reinterpret_cast<Result (*) (const void*, Args...)> (table[slot]);
    return function (pluginInterface, args...);
}

/** A text object as a host passes one for text outputs. Its table is the host's:
    one destructor slot, then Length, MaxLength, Get, Set, AssignText, Assign.
*/
struct HostString
{
    HostString();
    explicit HostString (const std::string& text);

    /** As the plug-in receives it (AAX_IString*). */
    void* pointer()                                 { return this; }

    const void* const* table;                       // first, as in every object with a table
    std::string text;
    std::vector<std::string> operations;            // "destructor", "Set", "AssignText", "Assign"
};

} // namespace aaxhost
