/*
 * Loads a Windows DLL, looks up its exported symbols and keeps a readable message for a failed
 * load. Two separate helpers copy a resource out of a library file and find the file of the module
 * holding a given address.
 */
#include "platform/DynamicLibrary.h"

#include "Win32Headers.h"

namespace glimmerlath::platform
{

namespace
{
    juce::String describeLastError()
    {
        // Read first, before another call can overwrite the thread's last error code.
        const auto code = GetLastError();
        wchar_t* text = nullptr;

        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, code, 0, (LPWSTR) &text, 0, nullptr);

        // Gives "Windows error <code>: <system text>", or only the first part when there is no
        // text; trim drops surrounding spaces and line breaks.
        juce::String message ("Windows error " + juce::String ((juce::uint32) code));

        if (length > 0 && text != nullptr)
            message << ": " << juce::String (text, (size_t) length).trim();

        if (text != nullptr)
            LocalFree (text);

        return message;
    }
}

bool DynamicLibrary::open (const juce::File& file)
{
    close();
    handle = (void*) LoadLibraryW (file.getFullPathName().toWideCharPointer());

    // lastError is set only on failure; a later success leaves the old text in place.
    if (handle == nullptr)
        lastError = describeLastError();

    return handle != nullptr;
}

void DynamicLibrary::close()
{
    if (auto* h = std::exchange (handle, nullptr))
        FreeLibrary ((HMODULE) h);
}

void* DynamicLibrary::findSymbol (const char* name) const
{
    if (handle == nullptr || name == nullptr)
        return nullptr;

    return (void*) GetProcAddress ((HMODULE) handle, name);
}

bool readLibraryResource (const juce::File& library, const char* type, int id, juce::MemoryBlock& result)
{
    if (type == nullptr)
        return false;

    // Loaded separately from any open DynamicLibrary and freed again before returning.
    const auto module = LoadLibraryW (library.getFullPathName().toWideCharPointer());

    if (module == nullptr)
        return false;

    bool found = false;

    if (auto* resource = FindResourceW (module, MAKEINTRESOURCEW (id), juce::String (type).toWideCharPointer()))
    {
        auto* loaded = LoadResource (module, resource);

        if (auto* bytes = loaded != nullptr ? LockResource (loaded) : nullptr)
        {
            // The bytes belong to the loaded module, so they are copied out before FreeLibrary; on
            // any failure result is left unchanged.
            result.replaceAll (bytes, (size_t) SizeofResource (module, resource));
            found = true;
        }
    }

    FreeLibrary (module);
    return found;
}

juce::File getModuleFileContaining (const void* address)
{
    HMODULE module = nullptr;

    // The handle is taken without a reference, so no FreeLibrary follows.
    if (! GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              (LPCWSTR) address, &module))
        return {};

    // Long paths do not fit MAX_PATH; grow until the name is not cut.
    for (DWORD capacity = MAX_PATH; capacity <= 32768; capacity *= 2)
    {
        juce::HeapBlock<wchar_t> name (capacity);
        const auto length = GetModuleFileNameW (module, name, capacity);

        if (length == 0)
            return {};

        // A length equal to the capacity means the name was cut; the buffer doubles from 260, and
        // the last try holds 16640 characters.
        if (length < capacity)
            return juce::File (juce::String (name.get(), (size_t) length));
    }

    return {};
}

} // namespace glimmerlath::platform
