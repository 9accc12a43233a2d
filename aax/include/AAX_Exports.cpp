// The module's exports, compiled into the one translation unit of the module that
// includes this file (JUCE's AAX wrapper does). That unit also defines
// GetEffectDescriptions, the plug-in's description callback.

#include "AAX_ACFModule.h"
#include "AAX_Errors.h"
#include "AAX_Exception.h"
#include "AAX_Trace.h"
#include "AAX_VCollection.h"
#include "AAX_VHostServices.h"
#include "AAX_Version.h"

#include <exception>

class AAX_ICollection;

/** Describes every effect of the plug-in through the collection; 0 on success. */
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);

/** Runs the description callback on a collection of the host and hands back the host's plug-in definition. */
static AAX_Result AAXRegisterPlugin (IACFUnknown* host, IACFUnknown** pluginDefinition)
{
    // The host never finds a stale pointer in its out-pointer after a failure.
    if (pluginDefinition != nullptr)
        *pluginDefinition = nullptr;

    try
    {
        AAX_VCollection collection (host);

        // Without the host's collection nothing can be described, and description code
        // would be handed property maps that do not exist.
        AAX_CheckedResult result = collection.GetIACFCollection() != nullptr ? GetEffectDescriptions (&collection)
                                                                             : AAX_ERROR_NULL_OBJECT;

        if (pluginDefinition == nullptr)
        {
            result = AAX_ERROR_NULL_OBJECT;
        }
        else
        {
            auto* hostCollection = collection.GetIACFCollection();

            if (hostCollection->QueryInterface (pluginDefinitionID, reinterpret_cast<void**> (pluginDefinition)) != ACF_OK)
            {
                // A refusing host may still have written something there.
                *pluginDefinition = nullptr;
                result = AAX_ERROR_NULL_OBJECT;
            }
        }

        return AAX_SUCCESS;
    }
    catch (const AAX::Exception::ResultError& error)
    {
        AAX_Trace (AAX_eTracePriority_Error, "AAXRegisterPlugin exception caught: %s", error.What().c_str());
        return error.Result();
    }
    catch (const AAX::Exception::Any& error)
    {
        AAX_Trace (AAX_eTracePriority_Error, "AAXRegisterPlugin exception caught: %s", error.What().c_str());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (const std::exception& error)
    {
        AAX_Trace (AAX_eTracePriority_Error, "AAXRegisterPlugin exception caught: %s", error.what());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (...)
    {
        AAX_Trace (AAX_eTracePriority_Error, "AAXRegisterPlugin exception caught: unknown");
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}

#define AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))

AAX_EXPORT ACFRESULT ACFRegisterPlugin (IACFUnknown* host, IACFUnknown** pluginDefinition)
{
    try { return AAXRegisterPlugin (host, pluginDefinition); }
    catch (...) { return ACF_E_UNEXPECTED; }
}

AAX_EXPORT ACFRESULT ACFRegisterComponent (IACFUnknown*, const acfCLSID*, IACFUnknown** component)
{
    try
    {
        if (component != nullptr)
            *component = nullptr;

        return ACF_OK;
    }
    catch (...) { return ACF_E_UNEXPECTED; }
}

AAX_EXPORT ACFRESULT ACFGetClassFactory (IACFUnknown*, const acfCLSID*, const acfIID*, void** factory)
{
    try
    {
        if (factory != nullptr)
            *factory = nullptr;

        return AAX_ERROR_UNIMPLEMENTED;
    }
    catch (...) { return ACF_E_UNEXPECTED; }
}

AAX_EXPORT ACFRESULT ACFCanUnloadNow()
{
    try { return AAX::liveObjectCount.load (std::memory_order_relaxed); }
    catch (...) { return ACF_E_UNEXPECTED; }
}

AAX_EXPORT ACFRESULT ACFStartup (IACFUnknown* host)
{
    try
    {
        StartupHostServices (host);
        return ACF_OK;
    }
    catch (...) { return ACF_E_UNEXPECTED; }
}

AAX_EXPORT ACFRESULT ACFShutdown (IACFUnknown*)
{
    try
    {
        StartupHostServices (nullptr);
        return ACF_OK;
    }
    catch (...) { return ACF_E_UNEXPECTED; }
}

AAX_EXPORT ACFRESULT ACFGetSDKVersion (uint64_t* version)
{
    try
    {
        if (version == nullptr)
            return AAX_ERROR_NULL_ARGUMENT;

        *version = (uint64_t (AAX_SDK_VERSION) << 32) | uint64_t (AAX_SDK_CURRENT_REVISION);
        return ACF_OK;
    }
    catch (...) { return ACF_E_UNEXPECTED; }
}

#undef AAX_EXPORT
