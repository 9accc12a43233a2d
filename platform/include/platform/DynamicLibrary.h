#pragma once

#include <juce_core/juce_core.h>

namespace glimmerlath::platform
{

/** One loaded shared library (LoadLibraryW / GetProcAddress / FreeLibrary).

    Libraries are loaded with their symbols kept local, so two copies of the
    same framework inside different libraries never bind to each other.
*/
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();

    DynamicLibrary (DynamicLibrary&&) noexcept;
    DynamicLibrary& operator= (DynamicLibrary&&) noexcept;

    /** Loads the library at this path; any library held before is released first. */
    bool open (const juce::File& file);

    /** Releases the library (a no-op when none is held). */
    void close();

    bool isOpen() const noexcept                        { return handle != nullptr; }

    /** The address of an exported function or datum, or nullptr. */
    void* findSymbol (const char* name) const;

    /** The loader's text for the last failed open; for logs only. */
    const juce::String& getLastError() const noexcept   { return lastError; }

private:
    void* handle = nullptr;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (DynamicLibrary)
};

/** Reads the bytes of a library's resource of the given type and numeric id.
    The library is loaded for the read and released afterwards. Returns false
    when the library cannot be loaded or holds no such resource.
*/
bool readLibraryResource (const juce::File& library, const char* type, int id, juce::MemoryBlock& result);

/** The file of the loaded module that contains this code or data address. */
juce::File getModuleFileContaining (const void* address);

} // namespace glimmerlath::platform
