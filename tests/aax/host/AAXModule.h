#pragma once

// An AAX module loaded as the host loads one: by file, its seven exports found by name.

#include "platform/DynamicLibrary.h"

#include <cstdint>

namespace aaxhost
{

class Module
{
public:
    using Register      = int32_t (*) (void* host, void** definition);
    using Component     = int32_t (*) (void* host, const void* classID, void** component);
    using ClassFactory  = int32_t (*) (void* host, const void* classID, const void* iid, void** factory);
    using CanUnload     = int32_t (*)();
    using Startup       = int32_t (*) (void* host);
    using Shutdown      = int32_t (*) (void* host);
    using SDKVersion    = int32_t (*) (uint64_t* version);

    /** Loads the module; isLoaded tells whether the file loaded and had all seven exports. */
    explicit Module (const juce::File& file);

    bool isLoaded() const noexcept   { return registerPlugin != nullptr && registerComponent != nullptr && getClassFactory != nullptr
                                           && canUnloadNow != nullptr && startup != nullptr && shutdown != nullptr && getSDKVersion != nullptr; }

    Register registerPlugin = nullptr;          // ACFRegisterPlugin
    Component registerComponent = nullptr;      // ACFRegisterComponent
    ClassFactory getClassFactory = nullptr;     // ACFGetClassFactory
    CanUnload canUnloadNow = nullptr;           // ACFCanUnloadNow
    Startup startup = nullptr;                  // ACFStartup
    Shutdown shutdown = nullptr;                // ACFShutdown
    SDKVersion getSDKVersion = nullptr;         // ACFGetSDKVersion

    glimmerlath::platform::DynamicLibrary library;
};

} // namespace aaxhost
