// What a plug-in scanner asks of the VST2 format: search locations, the walk
// through folders for candidate files, describing every plug-in of a file
// (shell libraries included), and whether a described plug-in has changed.

#include <vst2host/EffectText.h>
#include <vst2host/VSTPluginFormat.h>
#include <vst2host/VSTPluginInstance.h>

#include <platform/FileAttributes.h>
#include <platform/PluginSearchLocations.h>

#include <cstring>
#include <filesystem>
#include <set>

namespace platform = glimmerlath::platform;
using namespace vst2;

namespace
{
    constexpr double scanSampleRate = 44100.0;
    constexpr int scanBlockSize = 512;
    constexpr size_t shellNameBufferSize = 256;

    // A shell whose list never reaches 0 is cut off after this many answers.
    constexpr int maxShellListLength = 4096;

    // A relative path names a file in the current directory, without JUCE's assertion.
    juce::File fileFromPath (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // The file's last-write time as fillInPluginDescription records it: 0 when unreadable.
    juce::int64 modificationTimeOf (const juce::String& path)
    {
        if (path.isEmpty())
            return 0;

        const auto attributes = platform::getFileAttributes (fileFromPath (path));
        return attributes.exists ? attributes.modificationTimeMs : 0;
    }

    // Creates an instance of the description synchronously and describes it into
    // the description; null when nothing could be made.
    std::unique_ptr<VSTPluginInstance> createAndDescribe (VSTPluginFormat& format, juce::PluginDescription& description)
    {
        juce::String error;
        auto created = format.createInstanceFromDescription (description, scanSampleRate, scanBlockSize, error);

        std::unique_ptr<VSTPluginInstance> instance (dynamic_cast<VSTPluginInstance*> (created.get()));

        if (instance == nullptr)
            return {};

        created.release();
        instance->fillInPluginDescription (description);
        return instance;
    }

    bool containsSamePlugin (const juce::OwnedArray<juce::PluginDescription>& results, const juce::PluginDescription& description)
    {
        for (const auto* d : results)
            if (d->fileOrIdentifier == description.fileOrIdentifier
                 && d->deprecatedUid == description.deprecatedUid
                 && d->uniqueId == description.uniqueId)
                return true;

        return false;
    }

    // The folder with every link resolved; empty when that cannot be worked out.
    std::filesystem::path folderIdentity (const juce::File& folder)
    {
        std::error_code error;
        auto resolved = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);
        return error ? std::filesystem::path() : resolved;
    }

    // Each folder is walked once per search, so a link back into a folder already
    // walked (a loop, or a second way to the same folder) ends the descent there.
    void searchFolder (VSTPluginFormat& format, juce::StringArray& results, const juce::File& folder,
                       bool recursive, std::set<std::filesystem::path>& walkedFolders)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto path = entry.getFile().getFullPathName();

            if (format.fileMightContainThisPluginType (path))
            {
                results.add (path);
            }
            else if (recursive)
            {
                const auto attributes = platform::getFileAttributes (entry.getFile());

                if (! (attributes.exists && attributes.isDirectory))
                    continue;

                const auto identity = folderIdentity (entry.getFile());

                if (! identity.empty() && walkedFolders.insert (identity).second)
                    searchFolder (format, results, entry.getFile(), true, walkedFolders);
            }
        }
    }
}

//==============================================================================
juce::String VSTPluginFormat::getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier)
{
    return fileOrIdentifier;
}

bool VSTPluginFormat::pluginNeedsRescanning (const juce::PluginDescription& description)
{
    return description.lastFileModTime.toMilliseconds() != modificationTimeOf (description.fileOrIdentifier);
}

bool VSTPluginFormat::doesPluginStillExist (const juce::PluginDescription& description)
{
    return description.fileOrIdentifier.isNotEmpty()
        && platform::getFileAttributes (fileFromPath (description.fileOrIdentifier)).exists;
}

bool VSTPluginFormat::canScanForPlugins() const
{
    return true;
}

bool VSTPluginFormat::isTrivialToScan() const
{
    return false;
}

//==============================================================================
juce::FileSearchPath VSTPluginFormat::getDefaultLocationsToSearch()
{
    juce::FileSearchPath paths;

    for (const auto& folder : platform::readVstPluginsPath())
        paths.add (folder);

    for (const auto& folder : platform::getDefaultVstPluginFolders())
        paths.addIfNotAlreadyThere (folder);

    paths.removeRedundantPaths();
    return paths;
}

juce::StringArray VSTPluginFormat::searchPathsForPlugins (const juce::FileSearchPath& directoriesToSearch, bool recursive, bool)
{
    juce::StringArray results;

    for (int i = 0; i < directoriesToSearch.getNumPaths(); ++i)
        recursiveFileSearch (results, directoriesToSearch[i], recursive);

    return results;
}

void VSTPluginFormat::recursiveFileSearch (juce::StringArray& results, const juce::File& folder, bool recursive)
{
    std::set<std::filesystem::path> walkedFolders;

    if (const auto identity = folderIdentity (folder); ! identity.empty())
        walkedFolders.insert (identity);

    searchFolder (*this, results, folder, recursive, walkedFolders);
}

//==============================================================================
void VSTPluginFormat::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                           const juce::String& fileOrIdentifier)
{
    if (! fileMightContainThisPluginType (fileOrIdentifier))
        return;

    juce::PluginDescription description;
    description.fileOrIdentifier = fileOrIdentifier;
    description.uniqueId = description.deprecatedUid = 0;

    auto instance = createAndDescribe (*this, description);

    if (instance == nullptr)
        return;

    if ((int32_t) instance->dispatchOpcode (effGetPlugCategory, 0, 0, nullptr, 0.0f) == kPlugCategShell)
    {
        // Each listed uid is made once: a list that comes round again, or never
        // ends, is cut off without making the same sub-plug-in over and over.
        std::set<int32_t> listedUids;
        char shellName[shellNameBufferSize];

        for (int answers = 0; answers < maxShellListLength; ++answers)
        {
            std::memset (shellName, 0, sizeof (shellName));
            const auto uid = (int32_t) instance->dispatchOpcode (effShellGetNextPlugin, 0, 0, shellName, 0.0f);

            if (uid == 0)
                break;

            if (! listedUids.insert (uid).second)
                continue;

            const auto name = textFromEffectBytes (shellName, sizeof (shellName));

            description.uniqueId = description.deprecatedUid = uid;
            description.name = name;

            if (const auto subInstance = createAndDescribe (*this, description))
            {
                description.hasSharedContainer = true;
                description.name = name;

                if (! containsSamePlugin (results, description))
                    results.add (new juce::PluginDescription (description));
            }
        }
    }
    else
    {
        results.add (new juce::PluginDescription (description));
        instance->dispatchOpcode (effOpen, 0, 0, nullptr, 0.0f);
    }

    instance.reset();
}
