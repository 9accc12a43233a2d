/*
 * Scripted in-process host for plug-in tests. Each Object owns Interfaces whose function tables
 * are built per Table kind. Slots 0 to 2 route queries through the object's answers and count
 * references. Other listed slots log a call text on the Host, write configured outputs through
 * pointer arguments and return a configured result. The Host creates named, numbered objects, runs
 * class recipes when the factory creates instances, and keeps the call log, posted packets,
 * procedures, automation mode and deferred updates. Tests set outputs, results and answers first,
 * then read what happened through callTexts and the recorded fields. HostString gives the library
 * a host-side string with the same table layout as its own.
 */
#include "AAXHostStandIn.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace aaxhost
{

//==============================================================================
bool Guid::operator== (const Guid& other) const   { return std::memcmp (this, &other, sizeof (Guid)) == 0; }
// Byte-wise ordering consistent with ==, so Guid can key the ordered maps used for classes and
// class names.
bool Guid::operator< (const Guid& other) const    { return std::memcmp (this, &other, sizeof (Guid)) < 0; }

std::string Guid::text() const
{
    // 38 characters plus the terminator fit in 40.
    char buffer[40];
    std::snprintf (buffer, sizeof (buffer), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                   data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return buffer;
}

Guid guid (const char* text)
{
    // The form must be "{8-4-4-4-12}": 38 characters with the braces. Any other length throws
    // before any digits are read.
    if (std::strlen (text) != 38)
        throw std::invalid_argument (text);

    // Each field is read as hex from a fixed offset. The separators are not checked, but
    // std::stoul throws if a field does not start with a hex digit.
    const auto hex = [text] (int at, int digits) { return (uint32_t) std::stoul (std::string (text + at, size_t (digits)), nullptr, 16); };

    Guid g {};
    g.data1 = hex (1, 8);
    g.data2 = (uint16_t) hex (10, 4);
    g.data3 = (uint16_t) hex (15, 4);
    g.data4[0] = (uint8_t) hex (20, 2);
    g.data4[1] = (uint8_t) hex (22, 2);

    // The last six bytes are two digits each, starting after the fourth dash at offset 25: 25, 27,
    // and so on up to 35.
    for (int i = 0; i < 6; ++i)
        g.data4[2 + i] = (uint8_t) hex (25 + 2 * i, 2);

    return g;
}

namespace ids
{
    // Parsed during static initialization, so a malformed text would throw before any test runs.
    const Guid unknown               = guid ("{00000000-0000-0000-C000-000000000046}");
    const Guid componentFactory      = guid ("{382B6A96-7FD0-11D6-BCFE-00306542A024}");
    const Guid pluginDefinition      = guid ("{00EEF015-7FD0-11D6-8485-00306542A024}");
    const Guid hostDefinition        = guid ("{E51741F1-7FCF-11D6-AAC3-00306542A024}");
    const Guid hostServicesClass     = guid ("{88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA}");
    const Guid hostServicesV1        = guid ("{96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA}");
    const Guid hostServicesV2        = guid ("{A207EE9E-B442-11E4-A71E-12E3F512A338}");
    const Guid hostServicesV3        = guid ("{12BEA399-9A4F-4353-8098-3916FA71898D}");
    const Guid collectionClass       = guid ("{89882C2D-77BC-42EF-707B-7981B7BD0CCA}");
    const Guid collection            = guid ("{96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA}");
    const Guid descriptionHost       = guid ("{E5BC71DF-4C1F-4CC4-814A-5A7DD0E70EF5}");
    const Guid featureInfo           = guid ("{24545609-A7C4-44D4-ABB8-CF13EA9D0BDF}");
    const Guid stemFormatFeature     = guid ("{729DD3E6-D3DC-484C-9169-F064A012601D}");
    const Guid effectDescriptorClass = guid ("{89872C2D-75BC-423F-401B-F9A1BAAD0CCA}");
    const Guid effectDescriptorV1    = guid ("{96D42C2D-EBBC-41EF-D1CB-499442E40FDA}");
    const Guid effectDescriptorV2    = guid ("{41ECCC52-416B-4072-84BD-40B05210A74C}");
    const Guid componentClass        = guid ("{94872C3D-95BC-413D-D0DB-D9B12AAD0CCA}");
    const Guid componentV1           = guid ("{96E42C2D-E2BC-51EF-61C7-48994AEB0CDA}");
    const Guid componentV2           = guid ("{1895259E-AAA9-4F0F-A985-149837B76F89}");
    const Guid componentV3           = guid ("{979CFCD4-2BCB-43AE-9CD0-2D0ECD2ADCD5}");
    const Guid propertyMapClass      = guid ("{A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA}");
    const Guid propertyMapV1         = guid ("{96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE}");
    const Guid propertyMapV2         = guid ("{7177DF80-7C9C-11E2-B92A-0800200C9A66}");
    const Guid propertyMapV3         = guid ("{6D4AB208-D34B-4368-B4F1-58BC243F45C9}");
    const Guid controllerV1          = guid ("{9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}");
    const Guid controllerV2          = guid ("{4C59AA0E-D7C0-4205-8B6C-32468D42D202}");
    const Guid controllerV3          = guid ("{DD6F168C-DA86-44F8-B864-D6CD221926E7}");
    const Guid controllerV4          = guid ("{2E9D35FB-BACC-4B2C-B5D7-C6E851F569BD}");
    const Guid controllerV5          = guid ("{06C6B83E-9D87-4938-8A38-F8E45B10A24A}");
    const Guid transportV1           = guid ("{5CEE4EF4-6337-4359-B63B-FE58DC36543A}");
    const Guid transportV2           = guid ("{203CBD9F-982C-4FE6-A827-07480257AEC3}");
    const Guid transportV3           = guid ("{AF79E815-ECFE-1FB4-8A2E-24AB0EC08EF0}");
    const Guid automationDelegate    = guid ("{9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E}");
    const Guid viewContainerV1       = guid ("{22DA0BBC-D550-4D5E-8CC6-734483B8837F}");
    const Guid viewContainerV2       = guid ("{9143A0BE-7A79-4D02-AE25-AADBA76A50B2}");
    const Guid pageTableClass        = guid ("{DBC22879-A24E-4AC6-9721-938B72D8E81B}");
    const Guid pageTableV1           = guid ("{33C9E5BE-1CE3-4085-91A7-09D6F8EE4B64}");
    const Guid pageTableV2           = guid ("{D0F25D1B-9C5B-4D2E-8F1F-45BC934732F7}");
    const Guid effectParametersV1    = guid ("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
    const Guid effectParametersV2    = guid ("{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}");
    const Guid effectParametersV3    = guid ("{D2540E9D-9163-42BB-A6FD-81E10EA32498}");
    const Guid effectParametersV4    = guid ("{2E485536-31A3-4697-9C16-E59BF6B28A41}");
    const Guid effectGUI             = guid ("{964E323D-424C-5E1A-2227-282423222E1E}");
}

//==============================================================================
namespace
{
    // The answer given by query and createInstance when nothing matches.
    constexpr int32_t kNoInterface = (int32_t) 0x80000004;
    // Each table has this many entries, so every slot index listed in entriesOf must stay below
    // it.
    constexpr int kMaxSlots = 32;

    // Argument texts.
    std::string describeOne (const Host&, const char* text)   { return text != nullptr ? "\"" + std::string (text) + "\"" : "null"; }
    // The Guid overload logs the braced hex form, or "null".
    std::string describeOne (const Host&, const Guid* id)     { return id != nullptr ? id->text() : "null"; }
    std::string describeOne (const Host&, bool value)         { return value ? "true" : "false"; }
    std::string describeOne (const Host&, float value)        { char b[32]; std::snprintf (b, sizeof (b), "%g", double (value)); return b; }
    std::string describeOne (const Host&, double value)       { char b[32]; std::snprintf (b, sizeof (b), "%g", value); return b; }

    // Reads two floats from a non-null pointer and logs them as "{w,h}".
    std::string describeOne (const Host&, const float* size)
    {
        if (size == nullptr)
            return "null";

        char b[64];
        std::snprintf (b, sizeof (b), "{%g,%g}", double (size[0]), double (size[1]));
        return b;
    }

    template <typename T>
    std::string describeOne (const Host& host, T value)
    {
        // Integers log in decimal. Pointers to non-const arithmetic values log as "out" or "null",
        // without their value. Any other pointer is named by Host::describe, which gives an
        // interface name, "ptr" or "null".
        if constexpr (std::is_integral_v<T>)
            return std::to_string (value);
        else if constexpr (std::is_pointer_v<T> && std::is_arithmetic_v<std::remove_pointer_t<T>> && ! std::is_const_v<std::remove_pointer_t<T>>)
            return value != nullptr ? "out" : "null";
        else
            return host.describe ((const void*) value);
    }

    template <typename... Args>
    std::string describe (const Host& host, Args... args)
    {
        std::string text;
        ((text += (text.empty() ? "" : ", ") + describeOne (host, args)), ...);
        return text;
    }

    // Writes the configured outputs of a slot through its pointer arguments.
    template <int Slot, typename T>
    void writeOutput (Object& object, int index, T argument)
    {
        // Only pointer arguments can carry outputs, and a null pointer is skipped. The index is
        // the argument's position, so transport slot 14 reads outputs {14, 0} and {14, 1} for its
        // two pointers.
        if constexpr (std::is_pointer_v<T>)
        {
            using Pointee = std::remove_pointer_t<T>;

            if (argument == nullptr)
                return;

            if constexpr (std::is_arithmetic_v<Pointee> && ! std::is_const_v<Pointee>)
            {
                const auto found = object.outputs.find ({ Slot, index });

                if (found != object.outputs.end())
                    *argument = Pointee (found->second);
            }
            else if constexpr (std::is_same_v<Pointee, void*>)
            {
                // Objects handed out this way (feature objects, their property objects) stay
                // the host's: the plug-in gets no reference and gives none back.
                const auto found = object.objectOutputs.find ({ Slot, index });

                if (found != object.objectOutputs.end())
                    *argument = found->second;
            }
        }
    }

    template <typename Result>
    Result resultOf (Object& object, int slot)
    {
        const auto found = object.results.find (slot);
        // A slot with no configured result answers 0.
        const int64_t value = found != object.results.end() ? found->second : 0;

        if constexpr (std::is_pointer_v<Result>)
            return reinterpret_cast<Result> (intptr_t (value));
        else
            return Result (value);
    }

    template <typename Result, int Slot, typename... Args>
    Result recording (Interface* self, Args... args)
    {
        auto& object = *self->object;
        // The call is logged before outputs are written, so an onCall hook sees the call even
        // before its outputs exist.
        object.host.record (*self, Slot, describe (object.host, args...));

        int index = 0;
        (writeOutput<Slot> (object, index++, args), ...);
        return resultOf<Result> (object, Slot);
    }

    template <int Slot>
    int32_t unlisted (Interface* self)
    {
        // Slots that a table does not list still answer, logging "unlisted" and returning 0
        // instead of jumping to nothing.
        self->object->host.record (*self, Slot, "unlisted");
        return 0;
    }

    using Entry = std::pair<int, const void*>;

    template <int Slot, typename Result, typename... Args>
    Entry slot()   { return { Slot, reinterpret_cast<const void*> (&recording<Result, Slot, Args...>) }; }

    Entry custom (int slot, const void* function)   { return { slot, function }; }

    //==============================================================================
    // The three slots every interface starts with.
    int32_t queryInterface (Interface* self, const Guid* iid, void** out)
    {
        auto& object = *self->object;
        object.host.record (*self, 0, iid->text());
        // The reference count goes up inside query, not here.
        return object.query (*iid, out);
    }

    uint32_t addRef (Interface* self)
    {
        self->object->host.record (*self, 1, {});
        // The count belongs to the Object, not the interface, so references through any of its
        // interfaces add up in one number.
        return uint32_t (++self->object->references);
    }

    uint32_t release (Interface* self)
    {
        self->object->host.record (*self, 2, {});
        // The count can fall below zero; it is not checked.
        return uint32_t (--self->object->references);
    }

    // Component factory, slot 3: a fresh object of the class, asked for the interface.
    int32_t createInstance (Interface* self, const Guid* classID, void* outer, const Guid* iid, void** out)
    {
        auto& host = self->object->host;
        host.record (*self, 3, describe (host, classID, outer, iid, (const void*) out));

        // An unregistered class id fails with kNoInterface and creates nothing.
        const auto recipe = host.classes.find (*classID);

        if (recipe == host.classes.end())
            return kNoInterface;

        // Classes without a name get "object". makeObject adds the count, so the first page table
        // is "pageTable1".
        auto& created = host.makeObject (host.classNames.count (*classID) != 0 ? host.classNames[*classID] : "object");
        // The recipe offers the class's interfaces before the query below, so the requested
        // interface can be found and its reference counted.
        recipe->second (created);
        host.created.push_back (&created);
        return created.query (*iid, out);
    }

    // Property maps keep what they are given.
    uint8_t getProperty (Interface* self, int32_t id, int32_t* value)
    {
        auto& object = *self->object;
        object.host.record (*self, 3, describe (object.host, id, value));
        const auto found = object.properties.find (id);

        // An unknown id answers 0 and leaves value untouched. A known id answers 1 and writes the
        // value only through a non-null pointer.
        if (found == object.properties.end())
            return 0;

        if (value != nullptr)
            *value = found->second;

        return 1;
    }

    int32_t addProperty (Interface* self, int32_t id, int32_t value)
    {
        auto& object = *self->object;
        object.host.record (*self, 4, describe (object.host, id, value));
        // Adding an id that is already present replaces its value.
        object.properties[id] = value;
        return resultOf<int32_t> (object, 4);
    }

    int32_t removeProperty (Interface* self, int32_t id)
    {
        auto& object = *self->object;
        object.host.record (*self, 5, describe (object.host, id));
        // Removing an absent id is accepted and does nothing.
        object.properties.erase (id);
        return resultOf<int32_t> (object, 5);
    }

    uint8_t getPointerProperty (Interface* self, int32_t id, const void** value)
    {
        auto& object = *self->object;
        object.host.record (*self, 8, describe (object.host, id, (const void*) value));
        const auto found = object.pointerProperties.find (id);

        // Same rule as getProperty, for pointer values at slots 8 and 9.
        if (found == object.pointerProperties.end())
            return 0;

        if (value != nullptr)
            *value = found->second;

        return 1;
    }

    int32_t addPointerProperty (Interface* self, int32_t id, const void* value)
    {
        auto& object = *self->object;
        object.host.record (*self, 9, describe (object.host, id, value));
        object.pointerProperties[id] = value;
        return resultOf<int32_t> (object, 9);
    }

    // Components remember the context fields they are given.
    template <int Slot>
    int32_t addContextField (Interface* self, int32_t field)
    {
        auto& object = *self->object;
        object.host.record (*self, Slot, describe (object.host, field));

        // The slot number picks the field: 5 stores audio input, 6 stores audio output, 7 stores
        // buffer length.
        if constexpr (Slot == 5)   object.fields.audioIn = field;
        if constexpr (Slot == 6)   object.fields.audioOut = field;
        if constexpr (Slot == 7)   object.fields.bufferLength = field;

        return resultOf<int32_t> (object, Slot);
    }

    int32_t addDataInPort (Interface* self, int32_t field, uint32_t size, int32_t buffered)
    {
        auto& object = *self->object;
        object.host.record (*self, 11, describe (object.host, field, size, buffered));
        // Keyed by field, so a second port on the same field replaces the recorded size.
        object.fields.dataInPorts[field] = size;
        return resultOf<int32_t> (object, 11);
    }

    int32_t addPrivateData (Interface* self, int32_t field, int32_t size, int32_t option)
    {
        auto& object = *self->object;
        object.host.record (*self, 13, describe (object.host, field, size, option));
        object.fields.privateData[field] = uint32_t (size);
        return resultOf<int32_t> (object, 13);
    }

    int32_t addMidiNode (Interface* self, int32_t field, int32_t type, const char* name, uint32_t mask)
    {
        auto& object = *self->object;
        object.host.record (*self, 15, describe (object.host, field, type, name, mask));
        // A null name is stored as an empty string.
        object.fields.midiNodes[field] = name != nullptr ? name : "";
        return resultOf<int32_t> (object, 15);
    }

    // Components hand out an id for each registered procedure.
    int32_t addNativeProcedure (Interface* self, void* procedure, void* map, const void* init, const void* background, uint32_t* newID)
    {
        auto& object = *self->object;
        object.host.record (*self, 16, describe (object.host, (const void*) procedure, (const void*) map, init, background, newID));
        // Only the latest native procedure is kept.
        object.fields.nativeProcedure = procedure;

        // Native and TI procedures share one counter, so their ids are distinct and increase by
        // one per call that passes a non-null newID.
        if (newID != nullptr)
            *newID = object.host.nextProcedureID++;

        return resultOf<int32_t> (object, 16);
    }

    int32_t addTIProcedure (Interface* self, const char* dll, const char* procedure, void* map, const char* init, const char* background, uint32_t* newID)
    {
        auto& object = *self->object;
        object.host.record (*self, 17, describe (object.host, dll, procedure, (const void*) map, init, background, newID));

        if (newID != nullptr)
            *newID = object.host.nextProcedureID++;

        return resultOf<int32_t> (object, 17);
    }

    // Effect descriptors keep the creation procedures they are given.
    int32_t addProcedure (Interface* self, void* procedure, uint32_t kind)
    {
        auto& object = *self->object;
        object.host.record (*self, 7, describe (object.host, (const void*) procedure, kind));
        // Host-wide and keyed by kind, so a later procedure of the same kind replaces the earlier
        // one.
        object.host.procedures[kind] = procedure;
        return resultOf<int32_t> (object, 7);
    }

    // Controllers keep the packets posted to them.
    int32_t postPacket (Interface* self, uint32_t port, const void* data, uint32_t size)
    {
        auto& object = *self->object;
        object.host.record (*self, 12, describe (object.host, port, data, size));

        const auto* bytes = static_cast<const uint8_t*> (data);
        // Copies exactly size bytes, so later changes to the caller's buffer do not affect the
        // log.
        object.host.postedPackets.emplace_back (bytes, bytes + size);
        // Keeps only the most recent packet for each port; postedPackets keeps them all in order.
        object.host.latestPacketByPort[port] = object.host.postedPackets.back();
        return resultOf<int32_t> (object, 12);
    }

    // The automation delegate answers a requested value as the host is told to.
    int32_t requestValueChange (Interface* self, const char* id, double value)
    {
        auto& host = self->object->host;
        host.record (*self, 5, describe (host, id, value));

        // In echo mode the request is passed on to slot 29 of automationTarget at once, inside
        // this call. In deferred mode it waits for deliverDeferredUpdates. In dropping mode it is
        // ignored.
        switch (host.automation)
        {
            case Host::Automation::echo:
                if (host.automationTarget != nullptr)
                    callSlot<int32_t> (host.automationTarget, 29, id, value, int32_t (0));
                break;

            case Host::Automation::deferred:
                host.deferredUpdates.emplace_back (id != nullptr ? id : "", value);
                break;

            case Host::Automation::dropping:
                break;
        }

        return resultOf<int32_t> (*self->object, 5);
    }

    //==============================================================================
    // Interface tables, slot by slot.
    template <int... Slots>
    std::vector<const void*> unlistedTable (std::integer_sequence<int, Slots...>)
    {
        // One recording function per slot index, each with its own index, so a call to any
        // unlisted slot logs which slot was hit.
        return { reinterpret_cast<const void*> (&unlisted<Slots>)... };
    }

    std::vector<Entry> entriesOf (Table table)
    {
        using G = const Guid*;
        using P = void*;
        using CP = const void*;
        using S = const char*;

        switch (table)
        {
            // Only slots 0 to 2 are answered; tableFor fills those in for every table.
            case Table::Unknown:            return {};
            case Table::ComponentFactory:   return { custom (3, reinterpret_cast<const void*> (&createInstance)) };

            case Table::HostServicesV1:     return { slot<3, int32_t>(), slot<4, int32_t, uint32_t, S>() };
            // Each later version extends the earlier list, so a second-version table also answers
            // all first-version slots at the same indices.
            case Table::HostServicesV2:     { auto e = entriesOf (Table::HostServicesV1); e.push_back (slot<5, int32_t, uint32_t, uint32_t, S>()); return e; }
            case Table::HostServicesV3:     { auto e = entriesOf (Table::HostServicesV2); e.push_back (slot<6, int32_t, S, int32_t, S, int32_t>()); return e; }

            case Table::Collection:
                return { slot<3, int32_t>(), slot<4, int32_t>(), slot<5, int32_t>(), slot<6, int32_t>(),
                         slot<7, int32_t, S, P>(), slot<8, int32_t, S>(), slot<9, int32_t, S>(),
                         slot<10, int32_t, uint32_t>(), slot<11, int32_t, P>() };

            case Table::DescriptionHost:    return { slot<3, int32_t, G, P*>() };
            case Table::FeatureInfo:        return { slot<3, int32_t, int32_t*>(), slot<4, int32_t, P*>() };

            case Table::EffectDescriptorV1:
                return { slot<3, int32_t, P>(), slot<4, int32_t, S>(), slot<5, int32_t, uint32_t>(), slot<6, int32_t>(),
                         custom (7, reinterpret_cast<const void*> (&addProcedure)), slot<8, int32_t, P>(), slot<9, int32_t>(),
                         slot<10, int32_t, uint32_t, S, P>() };
            case Table::EffectDescriptorV2: { auto e = entriesOf (Table::EffectDescriptorV1); e.push_back (slot<11, int32_t>()); return e; }

            case Table::ComponentV1:
                return { slot<3, int32_t>(), slot<4, int32_t>(),
                         custom (5, reinterpret_cast<const void*> (&addContextField<5>)),
                         custom (6, reinterpret_cast<const void*> (&addContextField<6>)),
                         custom (7, reinterpret_cast<const void*> (&addContextField<7>)),
                         slot<8, int32_t>(), slot<9, int32_t>(), slot<10, int32_t, int32_t>(),
                         custom (11, reinterpret_cast<const void*> (&addDataInPort)), slot<12, int32_t, int32_t, int32_t, S>(),
                         custom (13, reinterpret_cast<const void*> (&addPrivateData)), slot<14, int32_t>(),
                         custom (15, reinterpret_cast<const void*> (&addMidiNode)),
                         custom (16, reinterpret_cast<const void*> (&addNativeProcedure)),
                         custom (17, reinterpret_cast<const void*> (&addTIProcedure)),
                         slot<18, int32_t, int32_t, const uint32_t*, uint32_t>() };
            case Table::ComponentV2:        { auto e = entriesOf (Table::ComponentV1); e.push_back (slot<19, int32_t>()); return e; }
            case Table::ComponentV3:        { auto e = entriesOf (Table::ComponentV2); e.push_back (slot<20, int32_t, P, uint32_t*, int32_t>()); return e; }

            case Table::PropertyMapV1:
                return { custom (3, reinterpret_cast<const void*> (&getProperty)),
                         custom (4, reinterpret_cast<const void*> (&addProperty)),
                         custom (5, reinterpret_cast<const void*> (&removeProperty)) };
            case Table::PropertyMapV2:      { auto e = entriesOf (Table::PropertyMapV1); e.push_back (slot<6, int32_t>()); e.push_back (slot<7, uint8_t>()); return e; }
            case Table::PropertyMapV3:
            {
                auto e = entriesOf (Table::PropertyMapV2);
                e.push_back (custom (8, reinterpret_cast<const void*> (&getPointerProperty)));
                e.push_back (custom (9, reinterpret_cast<const void*> (&addPointerProperty)));
                return e;
            }

            case Table::ControllerV1:
                return { slot<3, int32_t>(), slot<4, int32_t, float*>(), slot<5, int32_t, int32_t*>(), slot<6, int32_t, int32_t*>(),
                         slot<7, int32_t>(), slot<8, int32_t>(), slot<9, int32_t>(), slot<10, int32_t, int32_t>(), slot<11, int32_t>(),
                         custom (12, reinterpret_cast<const void*> (&postPacket)),
                         slot<13, int32_t>(), slot<14, int32_t>(), slot<15, int32_t>(), slot<16, int32_t>(),
                         slot<17, int32_t>(), slot<18, int32_t>(), slot<19, int32_t>() };
            case Table::ControllerV2:
            {
                auto e = entriesOf (Table::ControllerV1);
                e.insert (e.end(), { slot<20, int32_t, uint32_t, uint32_t, uint32_t>(), slot<21, int32_t>(),
                                     slot<22, int32_t, int64_t*>(), slot<23, int32_t>() });
                return e;
            }
            case Table::ControllerV3:       { auto e = entriesOf (Table::ControllerV2); e.insert (e.end(), { slot<24, int32_t>(), slot<25, int32_t, uint8_t*>() }); return e; }
            // The fourth and fifth controller versions start again at slot 3 and do not include
            // the first three versions' slots.
            case Table::ControllerV4:
                return { slot<3, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, P>(),
                         slot<4, int32_t, uint64_t, uint64_t, uint32_t, uint32_t, P>() };
            case Table::ControllerV5:
            {
                auto e = entriesOf (Table::ControllerV4);
                e.insert (e.end(), { slot<5, int32_t, uint64_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, P>(),
                                     slot<6, int32_t, uint64_t, uint32_t, uint64_t, uint32_t, uint32_t, P>() });
                return e;
            }

            case Table::TransportV1:
                return { slot<3, int32_t, double*>(), slot<4, int32_t, int32_t*, int32_t*>(), slot<5, int32_t, bool*>(),
                         slot<6, int32_t, int64_t*>(), slot<7, int32_t, bool*, int64_t*, int64_t*>(), slot<8, int32_t, int64_t*>(),
                         slot<9, int32_t, int64_t*, int64_t>(), slot<10, int32_t, int32_t*, int32_t*, int64_t*, int64_t>(),
                         slot<11, int32_t>(), slot<12, int32_t>() };
            case Table::TransportV2:
            {
                auto e = entriesOf (Table::TransportV1);
                e.insert (e.end(), { slot<13, int32_t, int64_t*>(), slot<14, int32_t, int32_t*, int64_t*>(), slot<15, int32_t>(), slot<16, int32_t>() });
                return e;
            }
            case Table::TransportV3:        { auto e = entriesOf (Table::TransportV2); e.push_back (slot<17, int32_t>()); return e; }

            case Table::AutomationDelegate:
                return { slot<3, int32_t, S>(), slot<4, int32_t, S>(), custom (5, reinterpret_cast<const void*> (&requestValueChange)),
                         slot<6, int32_t, S, double>(),
                         slot<7, int32_t, S>(), slot<8, int32_t, S>(), slot<9, int32_t>() };

            case Table::ViewContainerV1:
                return { slot<3, int32_t>(), slot<4, void*>(), slot<5, int32_t, uint32_t*>(), slot<6, int32_t, const float*>(),
                         slot<7, int32_t, S, uint32_t>(), slot<8, int32_t, S, uint32_t>(), slot<9, int32_t, S, uint32_t>() };
            case Table::ViewContainerV2:
            {
                auto e = entriesOf (Table::ViewContainerV1);
                e.insert (e.end(), { slot<10, int32_t>(), slot<11, int32_t>(), slot<12, int32_t>() });
                return e;
            }

            case Table::PageTableV1:
                return { slot<3, int32_t>(), slot<4, int32_t>(), slot<5, int32_t>(), slot<6, int32_t>(), slot<7, int32_t>(),
                         slot<8, int32_t>(), slot<9, int32_t>(), slot<10, int32_t>(), slot<11, int32_t>() };
            case Table::PageTableV2:
            {
                auto e = entriesOf (Table::PageTableV1);
                e.insert (e.end(), { slot<12, int32_t>(), slot<13, int32_t>(), slot<14, int32_t>(), slot<15, int32_t>(),
                                     slot<16, int32_t>(), slot<17, int32_t>(), slot<18, int32_t>(), slot<19, int32_t>() });
                return e;
            }
        }

        // Reached only for a value not handled in the switch; such a table gets just slots 0 to 2.
        return {};
    }

    const void* const* tableFor (Table table)
    {
        // Built once per Table kind and kept for the whole run. Map nodes do not move and the
        // vector is never resized after filling, so the returned pointer stays valid for each
        // interface.
        static std::map<Table, std::vector<const void*>> tables;
        auto& entries = tables[table];

        if (entries.empty())
        {
            // Start with an unlisted function in every slot, then set the three common slots, then
            // overlay the listed entries.
            entries = unlistedTable (std::make_integer_sequence<int, kMaxSlots>());
            entries[0] = reinterpret_cast<const void*> (&queryInterface);
            entries[1] = reinterpret_cast<const void*> (&addRef);
            entries[2] = reinterpret_cast<const void*> (&release);

            for (const auto& [index, function] : entriesOf (table))
                entries[size_t (index)] = function;
        }

        return entries.data();
    }
}

//==============================================================================
Object::Object (Host& h, std::string n) : host (h), name (std::move (n)) {}

Interface& Object::offer (const Guid& iid, Table table, const std::string& suffix)
{
    // The table pointer is the Interface's first member, so the Interface's address can be handed
    // to the plug-in as an interface. The name is the object's name, a dot and the suffix.
    interfaces.push_back (std::make_unique<Interface> (Interface { tableFor (table), this, name + "." + suffix }));
    auto& interface = *interfaces.back();
    // Lets describe print this interface by name when it is passed as an argument.
    host.interfaceNames[&interface] = interface.name;

    Answer answer;
    answer.interface = &interface;
    // query takes the first matching answer, so offering the same iid again does not replace the
    // earlier answer.
    answers.emplace_back (iid, answer);
    return interface;
}

void Object::offerPointer (const Guid& iid, void* pluginInterface)
{
    Answer answer;
    // The answer hands out a plug-in object; query adds a reference to it through that object's
    // own slot 1.
    answer.pluginPointer = pluginInterface;
    answers.emplace_back (iid, answer);
}

void Object::answerWithNull (const Guid& iid, int32_t result)
{
    Answer answer;
    // Makes queries for this iid fail with the given result and a null output, ahead of any later
    // answer for the same iid.
    answer.nullResult = result;
    answers.emplace_back (iid, answer);
}

int32_t Object::query (const Guid& iid, void** out)
{
    for (auto& [id, answer] : answers)
    {
        if (! (id == iid))
            continue;

        if (answer.nullResult.has_value())
        {
            *out = nullptr;
            // Checked first, so a forced failure wins even if the answer also names an interface.
            return *answer.nullResult;
        }

        if (answer.interface != nullptr)
        {
            // Each successful query adds one reference to the object. For example, the controller
            // wrapper's six queries on the root leave it at 6.
            ++references;
            *out = answer.interface;
        }
        else
        {
            callSlot<uint32_t> (answer.pluginPointer, 1);
            *out = answer.pluginPointer;
        }

        return 0;
    }

    *out = nullptr;
    // No answer matches: the output is set to null and kNoInterface is returned.
    return kNoInterface;
}

void* Object::pointer (const Guid& iid)
{
    // Looks up the answer like query but adds no reference and logs nothing, so a test can pass
    // the pointer on without changing counts.
    for (auto& [id, answer] : answers)
        if (id == iid)
            return answer.interface != nullptr ? static_cast<void*> (answer.interface) : answer.pluginPointer;

    return nullptr;
}

Host::Host()
{
    // makeObject keeps the name "host" unnumbered, so root interfaces log as "host.<suffix>".
    rootObject = &makeObject ("host");
    rootUnknown = &rootObject->offer (ids::unknown, Table::Unknown, "unknown");

    classNames = { { ids::hostServicesClass, "services" }, { ids::collectionClass, "collection" },
                   { ids::effectDescriptorClass, "effect" }, { ids::componentClass, "component" },
                   { ids::propertyMapClass, "map" }, { ids::pageTableClass, "pageTable" } };

    // Each recipe offers a class's versioned interfaces on the new object, so an instance answers
    // all of them. A created page table, for example, answers both v1 and v2.
    classes[ids::hostServicesClass] = [] (Object& o)
    {
        o.offer (ids::hostServicesV1, Table::HostServicesV1, "v1");
        o.offer (ids::hostServicesV2, Table::HostServicesV2, "v2");
        o.offer (ids::hostServicesV3, Table::HostServicesV3, "v3");
    };
    classes[ids::collectionClass] = [] (Object& o)
    {
        o.offer (ids::collection, Table::Collection, "collection");
        o.offer (ids::pluginDefinition, Table::Unknown, "definition");
    };
    classes[ids::effectDescriptorClass] = [] (Object& o)
    {
        o.offer (ids::effectDescriptorV1, Table::EffectDescriptorV1, "v1");
        o.offer (ids::effectDescriptorV2, Table::EffectDescriptorV2, "v2");
    };
    classes[ids::componentClass] = [] (Object& o)
    {
        o.offer (ids::componentV1, Table::ComponentV1, "v1");
        o.offer (ids::componentV2, Table::ComponentV2, "v2");
        o.offer (ids::componentV3, Table::ComponentV3, "v3");
    };
    classes[ids::propertyMapClass] = [] (Object& o)
    {
        o.offer (ids::propertyMapV1, Table::PropertyMapV1, "v1");
        o.offer (ids::propertyMapV2, Table::PropertyMapV2, "v2");
        o.offer (ids::propertyMapV3, Table::PropertyMapV3, "v3");
    };
    classes[ids::pageTableClass] = [] (Object& o)
    {
        o.offer (ids::pageTableV1, Table::PageTableV1, "v1");
        o.offer (ids::pageTableV2, Table::PageTableV2, "v2");
    };
}

Host::~Host() = default;

Object& Host::makeObject (const std::string& name)
{
    // Counts per name from 1, so repeated names give "pages1", "pages2" and so on. "host" is
    // counted too but keeps its name.
    const auto number = ++namesGiven[name];
    objects.push_back (std::make_unique<Object> (*this, name == "host" ? name : name + std::to_string (number)));
    return *objects.back();
}

Interface& Host::offerFactory()
{
    // Tests call this only when they want page tables or other created classes; without it the
    // root has no factory answer.
    return rootObject->offer (ids::componentFactory, Table::ComponentFactory, "factory");
}

std::vector<const Object*> Host::allObjects() const
{
    std::vector<const Object*> all;

    for (const auto& object : objects)
        all.push_back (object.get());

    return all;
}

size_t Host::deliverDeferredUpdates()
{
    // The queue is emptied before delivery, so updates queued during delivery wait for the next
    // call. The return value counts only what was delivered now.
    const auto updates = std::exchange (deferredUpdates, {});

    for (const auto& [id, value] : updates)
        callSlot<int32_t> (automationTarget, 29, id.c_str(), value, int32_t (0));

    return updates.size();
}

std::vector<std::string> Host::callTexts (const std::string& prefix) const
{
    std::vector<std::string> texts;

    for (const auto& call : calls)
        if (auto text = call.text(); text.compare (0, prefix.size(), prefix) == 0)
            texts.push_back (std::move (text));

    return texts;
}

void Host::record (const Interface& self, int slot, std::string arguments)
{
    calls.push_back ({ self.name, slot, std::move (arguments) });

    // Called after the push, so the hook sees the call already in the log.
    if (onCall)
        onCall (calls.back());
}

std::string Host::describe (const void* pointer) const
{
    if (pointer == nullptr)
        return "null";

    const auto found = interfaceNames.find (pointer);
    // Pointers that are not interfaces of this host log as "ptr".
    return found != interfaceNames.end() ? found->second : "ptr";
}

//==============================================================================
HostString::HostString() : HostString (std::string()) {}

namespace
{
    // Slot 0 as a host's compiler lays it out: one deleting destructor (this, flags).
    // The plug-in never owns a host string, so a call is only recorded.
    void* stringDestructor (HostString* s, uint32_t)          { s->operations.push_back ("destructor"); return s; }
    // These functions take the HostString as their first argument in place of the interface
    // pointer, the same way the recording slots take an Interface.
    uint32_t stringLength (const HostString* s)               { return uint32_t (s->text.size()); }
    uint32_t stringMaxLength (const HostString*)              { return 0xFFFFFFFEu; }
    const char* stringGet (const HostString* s)               { return s->text.c_str(); }
    void stringSet (HostString* s, const char* text)          { s->text = text; s->operations.push_back ("Set"); }
    void* stringAssignText (HostString* s, const char* text)  { s->text = text; s->operations.push_back ("AssignText"); return s; }

    // The other string is a plug-in AAX_IString with the same table: its Get is slot 3.
    void* stringAssign (HostString* s, const void* other)
    {
        // The other string's text is copied at once, so it may be destroyed after Assign returns.
        s->text = callSlot<const char*> (other, 3);
        s->operations.push_back ("Assign");
        return s;
    }

    // The order must match the library's string table: destructor, Length, MaxLength, Get, Set,
    // AssignText, Assign.
    const void* const stringTable[] = {
        reinterpret_cast<const void*> (&stringDestructor),
        reinterpret_cast<const void*> (&stringLength), reinterpret_cast<const void*> (&stringMaxLength),
        reinterpret_cast<const void*> (&stringGet), reinterpret_cast<const void*> (&stringSet),
        reinterpret_cast<const void*> (&stringAssignText), reinterpret_cast<const void*> (&stringAssign)
    };
}

// The table comes first, so the object's address can be handed out as an AAX_IString.
HostString::HostString (const std::string& initial) : table (stringTable), text (initial) {}

} // namespace aaxhost
