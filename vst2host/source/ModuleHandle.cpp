/*
 * Loads effect libraries and keeps one handle per file, shared through reference-counted pointers.
 * findOrLoadModule returns an open handle whose file matches, or creates one; a new handle adds
 * itself to the static openModules list and removes itself on destruction, so a handle that fails
 * loadModule is dropped, unregistered and closed. The file-scope counters hold the requested shell
 * UID and how deeply the message thread is inside effect calls.
 */
#include <vst2host/EffectText.h>
#include <vst2host/ModuleHandle.h>

#include <platform/DynamicLibrary.h>
#include <platform/FloatingPoint.h>

#include <juce_events/juce_events.h>

namespace platform = glimmerlath::platform;

int32_t requestedShellUid = 0;
int32_t effectCallDepth = 0;

// Counts only on the message thread, so other threads leave effectCallDepth alone; the destructor
// undoes exactly what the constructor did.
CallbackNestingGuard::CallbackNestingGuard() noexcept
    : counted (juce::MessageManager::existsAndIsCurrentThread())
{
    if (counted)
        ++effectCallDepth;
}

CallbackNestingGuard::~CallbackNestingGuard()
{
    if (counted)
        --effectCallDepth;
}

//==============================================================================
ModuleHandle::ModuleHandle (const juce::File& f)
    : file (f),
      folderPath (f.getParentDirectory().getFullPathName()),
      moduleHandle (std::make_unique<platform::DynamicLibrary>())
{
    openModules().add (this);
}

ModuleHandle::~ModuleHandle()
{
    openModules().removeFirstMatchingValue (this);
    platform::resetFloatingPointState();
    moduleHandle->close();
}

juce::Array<ModuleHandle*>& ModuleHandle::openModules()
{
    static juce::Array<ModuleHandle*> modules;
    return modules;
}

ModuleHandle::Ptr ModuleHandle::findOrLoadModule (const juce::File& file)
{
    // Paths compare as the system compares file names: ignoring letter case on
    // Windows, exactly on the case-sensitive POSIX file systems.
    const auto path = file.getFullPathName();

    for (auto* module : openModules())
        if (module->file == file)
            return Ptr (module);

    const CallbackNestingGuard guard;
    // Cleared so the new library's entry point sees no shell UID left from an earlier load.
    requestedShellUid = 0;
    platform::resetFloatingPointState();
    juce::Logger::writeToLog ("Attempting to load VST: " + path);

    Ptr module (new ModuleHandle (file));

    if (! module->loadModule())
        return {};

    platform::resetFloatingPointState();
    return module;
}

juce::String ModuleHandle::nameWithoutExtension (const juce::File& f)
{
    const auto name = f.getFileName();
    // lastDot > 0 keeps a name that only begins with a dot whole.
    const auto lastDot = name.lastIndexOfChar ('.');
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

bool ModuleHandle::loadModule()
{
    // A handle already holding an entry point counts as loaded, so a second call changes nothing.
    if (entryPoint != nullptr)
        return true;

    pluginName = nameWithoutExtension (file);

    moduleHandle->close();

    if (! moduleHandle->open (file))
        return false;

    auto* entry = moduleHandle->findSymbol (vst2::entryPointName);

    if (entry == nullptr)
        entry = moduleHandle->findSymbol (vst2::legacyEntryPointName);

    if (entry == nullptr)
        return false;

    // The entry point is stored here but not called.
    entryPoint = reinterpret_cast<vst2::PluginEntryProc> (entry);

    // The parameter description: a file beside the library, else its resource.
    parameterXml = juce::XmlDocument::parse (file.withFileExtension ("vstxml"));

    // Without a readable side file the XML comes from the library's VSTXML resource, passed
    // through textFromEffectBytes so invalid UTF-8 never reaches the parser; with neither, an
    // empty text is parsed.
    if (parameterXml == nullptr)
    {
        juce::MemoryBlock resource;
        juce::String text;

        if (platform::readLibraryResource (file, "VSTXML", 1, resource))
            text = textFromEffectBytes (resource.getData(), resource.getSize());

        parameterXml = juce::XmlDocument::parse (text);
    }

    return true;
}
