#pragma once

// An effect-parameters subclass for tests, and a host that initialises it.

#include "AAXTestHost.h"

#include <AAX_CEffectParameters.h>
#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>

#include <functional>

namespace aaxtest
{

/** A float parameter on a 0..1 linear taper with the 3-decimal display. */
inline AAX_CParameter<float>* makeFloatParameter (const char* id, const char* name, float defaultValue = 0.5f)
{
    return new AAX_CParameter<float> (id, AAX_CString (name), defaultValue, AAX_CLinearTaperDelegate<float, 0>(),
                                      AAX_CNumberDisplayDelegate<float, 3>(), true);
}

/** The effect as JUCE's subclass uses the base: parameters made in EffectInit. */
struct TestEffect : AAX_CEffectParameters
{
    std::function<AAX_Result (TestEffect&)> onInit;

    AAX_Result EffectInit() override                    { return onInit ? onInit (*this) : AAX_SUCCESS; }

    void add (AAX_IParameter* parameter)                { mParameterManager.AddParameter (parameter); }
    AAX_IParameter* parameter (const char* id) const    { return mParameterManager.GetParameterByID (id); }
    AAX_CPacketDispatcher& dispatcher()                 { return mPacketDispatcher; }
    const std::set<std::string>& filtered() const       { return filteredParameterIDs; }
    int32_t chunked() const                             { return mNumChunkedParameters; }
    int32_t changes() const                             { return changeCounter; }

    /** Adds float parameters with these identifiers (names are the identifiers). */
    static std::function<AAX_Result (TestEffect&)> withParameters (std::vector<const char*> ids)
    {
        return [ids] (TestEffect& effect)
        {
            for (auto* id : ids)
                effect.add (makeFloatParameter (id, id));

            return AAX_SUCCESS;
        };
    }
};

/** A host offering controller, transport and automation delegate; holds one effect by its host interface. */
struct EffectHost
{
    explicit EffectHost (std::function<AAX_Result (TestEffect&)> onInit = {}, bool withAutomation = true)
    {
        host.offerFactory();
        host.root().offer (aaxhost::ids::controllerV1, aaxhost::Table::ControllerV1, "controller");
        host.root().offer (aaxhost::ids::transportV1, aaxhost::Table::TransportV1, "transport");

        if (withAutomation)
            host.root().offer (aaxhost::ids::automationDelegate, aaxhost::Table::AutomationDelegate, "automation");

        effect = new TestEffect();
        effect->onInit = std::move (onInit);

        // As the host does it: a query for the interface, then Initialize, both through the table.
        void* hostInterface = nullptr;
        aaxhost::callSlot<int32_t> (table(), 0, &aaxhost::ids::effectParametersV1, &hostInterface);
        initializeResult = aaxhost::callSlot<int32_t> (table(), 3, host.unknown());
    }

    ~EffectHost()
    {
        if (effect != nullptr)
            effect->Release();
    }

    /** The effect's host-visible interface, as the host calls it. */
    void* table() const   { return static_cast<AAX_IACFEffectParameters*> (effect); }

    aaxhost::Host host;
    TestEffect* effect = nullptr;
    AAX_Result initializeResult = -1;
};

} // namespace aaxtest
