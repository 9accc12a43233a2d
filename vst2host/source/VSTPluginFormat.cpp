/*
 * Decides whether a path names a plug-in library of this format, and creates instances from
 * descriptions. createPluginInstance checks the file, makes the library's folder the current
 * directory while the module is found or loaded, records which shell uid to ask for, then
 * instantiates the effect and wraps it in a VSTPluginInstance. Only an instance with
 * platform-specific data gets its pointer stored in the effect record's resvd2 and is initialised.
 * The callback is called at the end with either the instance and an empty error, or null and a
 * translated message.
 */
#include <vst2host/VSTPluginFormat.h>
#include <vst2host/VSTPluginInstance.h>

#include <platform/CurrentDirectory.h>
#include <platform/EngineLocation.h>
#include <platform/FileAttributes.h>

namespace platform = glimmerlath::platform;

namespace
{
    // A relative path names a file in the current directory, without JUCE's assertion.
    juce::File fileFromPath (const juce::String& path)
    {
        // getChildFile keeps an absolute path as it is, so only relative paths are resolved
        // against the working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
}

bool VSTPluginFormat::fileMightContainThisPluginType (const juce::String& fileOrIdentifier)
{
    // An empty string would otherwise resolve to the working directory itself.
    if (fileOrIdentifier.isEmpty())
        return false;

    const auto attributes = platform::getFileAttributes (fileFromPath (fileOrIdentifier));
    // The extension is compared without case, so "Synth.DLL" matches ".dll".
    return attributes.exists && ! attributes.isDirectory && fileOrIdentifier.endsWithIgnoreCase (platform::getLibraryExtension());
}

void VSTPluginFormat::createPluginInstance (const juce::PluginDescription& description,
                                            double initialSampleRate,
                                            int initialBufferSize,
                                            PluginCreationCallback callback)
{
    std::unique_ptr<VSTPluginInstance> instance;

    if (fileMightContainThisPluginType (description.fileOrIdentifier))
    {
        const auto file = fileFromPath (description.fileOrIdentifier);

        // Declared first, so the directory is put back after the module reference is dropped.
        const platform::ScopedCurrentDirectory currentDirectory (file.getParentDirectory());

        if (auto module = ModuleHandle::findOrLoadModule (file))
        {
            // This is set before instantiateEffect runs, so it is in place while the effect is
            // being created. uniqueId wins, and deprecatedUid is used only when uniqueId is 0.
            requestedShellUid = description.uniqueId != 0 ? description.uniqueId : description.deprecatedUid;

            if (auto* effect = VSTPluginInstance::instantiateEffect (*module))
            {
                try
                {
                    instance = VSTPluginInstance::createFromEffect (module, initialSampleRate, initialBufferSize, effect);

                    if (instance != nullptr && instance->getPlatformSpecificData() != nullptr)
                    {
                        // The instance pointer goes into the effect record only once the instance
                        // exists, right before initialiseEffect makes its dispatcher calls.
                        effect->resvd2 = reinterpret_cast<vst2::IntPtr> (instance.get());
                        instance->initialiseEffect (initialSampleRate, initialBufferSize);
                    }
                    else
                    {
                        // An instance without platform-specific data counts as a failed load.
                        instance.reset();
                    }
                }
                catch (...)
                {
                    // The effect threw outside the protected dispatcher calls: the load fails.
                    // An instance that exists closes its effect as it goes.
                    effect->resvd2 = 0;
                    instance.reset();
                }
            }
        }
    }

    // The error text is filled in only when no instance was made.
    const auto error = instance != nullptr ? juce::String()
                                           : juce::translate ("Unable to load XXX plug-in file").replace ("XXX", "VST-2");

    callback (std::move (instance), error);
}
