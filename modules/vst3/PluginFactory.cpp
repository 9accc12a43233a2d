// The module's factory: JUCE's component and controller classes with the
// compatibility class between them.

#include "CompatibilityJson.h"
#include "PluginCompatibility.h"

#include "adapter/ModuleIdentity.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <atomic>
#include <cstring>

using namespace Steinberg;

// JUCE's own factory, compiled under this name.
extern "C" IPluginFactory* PLUGIN_API JuceGetPluginFactory();

// Defines the storage for the interface id declared in PluginCompatibility.h, so this file is the
// one place that id lives.
DEF_CLASS_IID (IPluginCompatibility)

namespace
{

// The first two words are fixed and the last two are the manufacturer and plug-in codes, so each
// plug-in built from this code gets its own compatibility class id.
const TUID compatibilityClassId = INLINE_UID (0xABCDEF01, 0xECA24036,
                                              glimmerlath::identity::manufacturerCodeValue,
                                              glimmerlath::identity::pluginCodeValue);

// Compares the full 16 bytes of two ids; a null pointer on either side counts as a mismatch, so a
// null iid or cid never selects a class or interface.
bool sameId (const void* a, const void* b) noexcept
{
    return a != nullptr && b != nullptr && std::memcmp (a, b, sizeof (TUID)) == 0;
}

// FUID::toString writes 32 hex digits plus a terminator, which exactly fills the 33-character
// buffer and gives the form makeCompatibilityJson expects.
std::string classIdText (const TUID id)
{
    char8 text[33] = {};
    FUID::fromTUID (id).toString (text);
    return text;
}

//==============================================================================
/** A full JUCE component that also answers IPluginCompatibility. */
class CompatibilityComponent : public IPluginCompatibility
{
public:
    // Takes over one reference to the component, which the destructor gives back. The JSON is
    // built once here, so getCompatibilityJSON only writes stored bytes; building it can throw,
    // which createCompatibilityInstance handles.
    CompatibilityComponent (FUnknown* componentToOwn, const TUID componentClassId)
        : component (componentToOwn), json (makeCompatibilityJson (classIdText (componentClassId)))
    {
    }

    virtual ~CompatibilityComponent()
    {
        component->release();
    }

    // Writes the whole JSON in one call with no terminator; a stream that reports fewer bytes than
    // asked makes the call answer kResultFalse.
    tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) override
    {
        if (stream == nullptr)
            return kInvalidArgument;

        int32 written = 0;
        const auto size = (int32) json.size();

        if (stream->write (json.data(), size, &written) != kResultOk || written != size)
            return kResultFalse;

        return kResultOk;
    }

    // Only the compatibility interface and FUnknown are answered by this object. Every other iid,
    // IComponent among them, is passed to the wrapped component, so for those the caller receives
    // the component's own pointer and reference.
    tresult PLUGIN_API queryInterface (const TUID queryIid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        if (sameId (queryIid, IPluginCompatibility::iid) || sameId (queryIid, FUnknown::iid))
        {
            addRef();
            *obj = static_cast<IPluginCompatibility*> (this);
            return kResultOk;
        }

        return component->queryInterface (queryIid, obj);
    }

    // The count starts at 1, the reference held by whoever called new.
    uint32 PLUGIN_API addRef() override     { return (uint32) ++refCount; }

    // The last release deletes the object, and the destructor then releases the wrapped component.
    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
            delete this;

        return (uint32) remaining;
    }

private:
    std::atomic<int32> refCount { 1 };
    FUnknown* component;
    std::string json;
};

//==============================================================================
/** Presents JUCE's classes in the module's order: component, compatibility, controller. */
class PluginFactory : public IPluginFactory3
{
public:
    // Takes over one reference to JUCE's factory. The compatibility class info is a copy of the
    // component's info at index 0 with only the cid and category replaced. Clearing the category
    // before strncpy with one byte less keeps it NUL-terminated.
    explicit PluginFactory (IPluginFactory3* juceFactoryToOwn)
        : juceFactory (juceFactoryToOwn)
    {
        PClassInfo2 componentInfo;
        PClassInfoW componentInfoW;
        juceFactory->getClassInfo2 (componentIndex, &componentInfo);
        juceFactory->getClassInfoUnicode (componentIndex, &componentInfoW);
        // Kept so createCompatibilityInstance can ask JUCE's factory for a fresh component of this
        // class.
        std::memcpy (componentClassId, componentInfo.cid, sizeof (TUID));

        compatibilityInfo = componentInfo;
        std::memcpy (compatibilityInfo.cid, compatibilityClassId, sizeof (TUID));
        std::memset (compatibilityInfo.category, 0, sizeof (compatibilityInfo.category));
        std::strncpy (compatibilityInfo.category, kPluginCompatibilityClass, sizeof (compatibilityInfo.category) - 1);

        compatibilityInfoW = componentInfoW;
        std::memcpy (compatibilityInfoW.cid, compatibilityClassId, sizeof (TUID));
        std::memset (compatibilityInfoW.category, 0, sizeof (compatibilityInfoW.category));
        std::strncpy (compatibilityInfoW.category, kPluginCompatibilityClass, sizeof (compatibilityInfoW.category) - 1);
    }

    // Clearing the shared pointer here makes the next GetPluginFactory call build a new factory
    // instead of handing out a deleted one.
    virtual ~PluginFactory()
    {
        if (instance == this)
            instance = nullptr;

        juceFactory->release();
    }

    //==============================================================================
    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        return juceFactory->getFactoryInfo (info);
    }

    // Three classes: JUCE's two with the compatibility class inserted at index 1.
    int32 PLUGIN_API countClasses() override
    {
        return numClasses;
    }

    // Index 1 is served from the stored info; the others go to JUCE through toJuceIndex. An index
    // outside 0 to 2 or a null info gives kInvalidArgument.
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        if (info == nullptr || ! isClassIndex (index))
            return kInvalidArgument;

        if (index == compatibilityIndex)
        {
            // PClassInfo2 begins with the fields of PClassInfo, in the same layout.
            std::memcpy (static_cast<void*> (info), &compatibilityInfo, sizeof (PClassInfo));
            return kResultOk;
        }

        return juceFactory->getClassInfo (toJuceIndex (index), info);
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        if (info == nullptr || ! isClassIndex (index))
            return kInvalidArgument;

        if (index == compatibilityIndex)
        {
            *info = compatibilityInfo;
            return kResultOk;
        }

        return juceFactory->getClassInfo2 (toJuceIndex (index), info);
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        if (info == nullptr || ! isClassIndex (index))
            return kInvalidArgument;

        if (index == compatibilityIndex)
        {
            *info = compatibilityInfoW;
            return kResultOk;
        }

        return juceFactory->getClassInfoUnicode (toJuceIndex (index), info);
    }

    // obj is cleared before the other checks, so every failing path leaves the caller with a null
    // pointer.
    tresult PLUGIN_API createInstance (FIDString cid, FIDString instanceIid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        if (cid == nullptr || instanceIid == nullptr)
            return kInvalidArgument;

        // Nothing thrown while a component is made may reach the host.
        try
        {
            // Any class other than the compatibility class is created by JUCE's factory unchanged.
            if (! sameId (cid, compatibilityClassId))
                return juceFactory->createInstance (cid, instanceIid, obj);

            return createCompatibilityInstance (instanceIid, obj);
        }
        catch (...)
        {
            *obj = nullptr;
            return kInternalError;
        }
    }

    // Only JUCE's factory receives the host context; the compatibility class does not use it.
    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        return juceFactory->setHostContext (context);
    }

    //==============================================================================
    tresult PLUGIN_API queryInterface (const TUID queryIid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        // IPluginFactory3 derives from IPluginFactory2, which derives from IPluginFactory, so the
        // same pointer serves all four interfaces.
        if (sameId (queryIid, IPluginFactory3::iid) || sameId (queryIid, IPluginFactory2::iid)
            || sameId (queryIid, IPluginFactory::iid) || sameId (queryIid, FUnknown::iid))
        {
            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override     { return (uint32) ++refCount; }

    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
            delete this;

        return (uint32) remaining;
    }

    // The factory handed to hosts; while it lives, GetPluginFactory hands it out again with one
    // more reference.
    static PluginFactory* instance;

private:
    // Makes a new JUCE component asking for IComponent and wraps it. Any failure to get one is
    // reported as kNoInterface.
    tresult createCompatibilityInstance (FIDString instanceIid, void** obj)
    {
        void* component = nullptr;

        if (juceFactory->createInstance (reinterpret_cast<const char*> (componentClassId),
                                         Vst::IComponent::iid, &component) != kResultOk
            || component == nullptr)
            return kNoInterface;

        auto* componentObject = static_cast<Vst::IComponent*> (component);
        CompatibilityComponent* compatibility = nullptr;

        try
        {
            // On success the wrapper owns the component's reference. If construction throws, that
            // reference is released here and the exception goes on to createInstance, which
            // answers kInternalError.
            compatibility = new CompatibilityComponent (componentObject, componentClassId);
        }
        catch (...)
        {
            componentObject->release();
            throw;
        }

        // A successful queryInterface adds the caller's reference, for example taking the count
        // from 1 to 2. The release then drops the creator's reference, taking it back to 1. On
        // failure the count falls to 0 and the wrapper deletes itself together with the component.
        const auto result = compatibility->queryInterface (reinterpret_cast<const char*> (instanceIid), obj);
        compatibility->release();
        return result;
    }

    static constexpr int32 componentIndex = 0;
    static constexpr int32 compatibilityIndex = 1;
    static constexpr int32 numClasses = 3;

    static bool isClassIndex (int32 index) noexcept       { return index >= 0 && index < numClasses; }
    // Maps factory indices past the compatibility class down by one. Index 0 goes to JUCE's 0, and
    // index 2 goes to JUCE's 1.
    static int32 toJuceIndex (int32 index) noexcept       { return index < compatibilityIndex ? index : index - 1; }

    std::atomic<int32> refCount { 1 };
    IPluginFactory3* juceFactory;
    TUID componentClassId {};
    PClassInfo2 compatibilityInfo;
    PClassInfoW compatibilityInfoW;
};

PluginFactory* PluginFactory::instance = nullptr;

} // namespace

//==============================================================================
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Each call returns a reference that the caller must release.
    if (PluginFactory::instance != nullptr)
    {
        PluginFactory::instance->addRef();
        return PluginFactory::instance;
    }

    auto* juceFactory = JuceGetPluginFactory();

    if (juceFactory == nullptr)
        return nullptr;

    IPluginFactory3* juceFactory3 = nullptr;
    // The query adds its own reference, so the one returned by JuceGetPluginFactory is released
    // straight after and only the IPluginFactory3 reference is kept.
    const auto found = juceFactory->queryInterface (IPluginFactory3::iid, (void**) &juceFactory3);
    juceFactory->release();

    if (found != kResultOk || juceFactory3 == nullptr)
        return nullptr;

    try
    {
        // If allocation throws, the kept JUCE reference is released and the host gets null.
        PluginFactory::instance = new PluginFactory (juceFactory3);
    }
    catch (...)
    {
        juceFactory3->release();
        return nullptr;
    }

    // The new object's initial count of 1 is the reference returned to the caller.
    return PluginFactory::instance;
}
