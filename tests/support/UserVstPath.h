#pragma once

// The current user's "VST Path" setting as tests write it: the registry value
// under HKEY_CURRENT_USER on Windows (shared by every program in the Wine
// prefix: tests that construct an adapter take the ctest RESOURCE_LOCK
// glimmerlath_user_vst_path), the settings file below XDG_CONFIG_HOME elsewhere
// (the test mains point it at a private folder).

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace testsupport
{

#if JUCE_WINDOWS
inline const juce::String userSettingsKey ("HKEY_CURRENT_USER\\SOFTWARE\\Quillmoor\\Glimmerlath");

inline void writeUserVstPath (const juce::String& value)
{
    juce::WindowsRegistry::setValue (userSettingsKey + "\\VST Path", value);
}

inline void removeUserVstPath()
{
    juce::WindowsRegistry::deleteKey (userSettingsKey);
}

/** The registry value is shared: a program starts and ends without it, so
    nothing a test left behind (a crashed one, say) reaches another program.
*/
class PrivateUserSettings
{
public:
    PrivateUserSettings()   { removeUserVstPath(); }
    ~PrivateUserSettings()  { removeUserVstPath(); }
};

#else
inline juce::File getConfigHome()
{
    return juce::File (juce::String::fromUTF8 (std::getenv ("XDG_CONFIG_HOME")));
}

inline juce::File getUserSettingsFile()
{
    return getConfigHome().getChildFile ("Quillmoor").getChildFile ("Glimmerlath.conf");
}

inline void writeUserVstPath (const juce::String& value)
{
    const auto file = getUserSettingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("VST Path=" + value + "\n");
}

inline void removeUserVstPath()
{
    getConfigHome().getChildFile ("Quillmoor").deleteRecursively();
}

/** Points XDG_CONFIG_HOME at a private folder for the life of the object. */
class PrivateUserSettings
{
public:
    PrivateUserSettings()   { ::setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1); }
    ~PrivateUserSettings()  { folder.getFile().deleteRecursively(); }

private:
    juce::TemporaryFile folder;
};
#endif

} // namespace testsupport
