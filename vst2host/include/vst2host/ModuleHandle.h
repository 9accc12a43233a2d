#pragma once

#include <vst2host/VstInterface.h>

#include <juce_core/juce_core.h>

#include <memory>

namespace glimmerlath::platform
{
    class DynamicLibrary;
}

//==============================================================================
/** Uid of the sub-plug-in being created; the answer to audioMasterCurrentId.
    Used on the message thread only.
*/
extern int32_t requestedShellUid;

/** Number of effect calls in progress on the message thread. */
extern int32_t effectCallDepth;

/** Counts an effect call in effectCallDepth while it runs on the message thread,
    so that idle requests made from inside it can be told apart.
*/
class CallbackNestingGuard
{
public:
    CallbackNestingGuard() noexcept;
    ~CallbackNestingGuard();

private:
    const bool counted;

    JUCE_DECLARE_NON_COPYABLE (CallbackNestingGuard)
};

//==============================================================================
/** One loaded effect library, shared by every instance made from its file.

    Created and destroyed on the message thread; the last reference unloads the
    library.
*/
class ModuleHandle : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ModuleHandle>;

    /** Registers the handle in openModules; nothing is loaded yet. */
    explicit ModuleHandle (const juce::File& file);

    /** Unregisters the handle and frees the library. */
    ~ModuleHandle() override;

    /** Every handle alive, in the order they were made. Holds no references. */
    static juce::Array<ModuleHandle*>& openModules();

    /** The handle of an already loaded library with exactly this path, or a
        freshly loaded one; null when the library cannot be loaded.
    */
    static Ptr findOrLoadModule (const juce::File& file);

    /** Loads the library, finds its entry point and reads its parameter description. */
    bool loadModule();

    /** The file name up to its last dot; a name whose only dot leads it stays whole. */
    static juce::String nameWithoutExtension (const juce::File& file);

    const juce::File file;
    vst2::PluginEntryProc entryPoint = nullptr;
    juce::String pluginName;
    std::unique_ptr<juce::XmlElement> parameterXml;
    const juce::String folderPath;

private:
    std::unique_ptr<glimmerlath::platform::DynamicLibrary> moduleHandle;

    // No leak detector: a handle is deliberately kept alive when its effect
    // could not be closed.
    JUCE_DECLARE_NON_COPYABLE (ModuleHandle)
};
