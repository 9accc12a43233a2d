/*
 * Implements DynamicLibrary with dlopen, dlsym and dlclose, and reads resources as pairs of
 * exported symbols. open resolves all symbols at load time and keeps them local. Because open
 * first calls close, a held library is replaced.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace glimmerlath::platform
{

bool DynamicLibrary::open (const juce::File& file)
{
    close();
    handle = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        // dlerror is read right after the failed dlopen so the text belongs to that call.
        const char* error = dlerror();
        lastError = error != nullptr ? juce::String::fromUTF8 (error) : juce::String();
    }

    return handle != nullptr;
}

void DynamicLibrary::close()
{
    if (auto* h = std::exchange (handle, nullptr))
        dlclose (h);
}

void* DynamicLibrary::findSymbol (const char* name) const
{
    return handle != nullptr && name != nullptr ? dlsym (handle, name) : nullptr;
}

// A resource is an exported byte array "<type>_<id>" beside an int64 "<type>_<id>_size".
bool readLibraryResource (const juce::File& library, const char* type, int id, juce::MemoryBlock& result)
{
    DynamicLibrary lib;

    if (! lib.open (library))
        return false;

    const auto name = juce::String (type) + "_" + juce::String (id);
    auto* bytes = static_cast<const char*> (lib.findSymbol (name.toRawUTF8()));
    auto* size  = static_cast<const juce::int64*> (lib.findSymbol ((name + "_size").toRawUTF8()));

    // A missing symbol, a negative size or a size above the int maximum means no resource.
    if (bytes == nullptr || size == nullptr || *size < 0 || *size > (juce::int64) std::numeric_limits<int>::max())
        return false;

    // The bytes are copied before lib goes out of scope and dlclose may unmap them.
    result.replaceAll (bytes, (size_t) *size);
    return true;
}

juce::File getModuleFileContaining (const void* address)
{
    Dl_info info {};

    // dladdr reports the path of the loaded object whose mapping holds the address; an unknown
    // address gives an empty File.
    if (dladdr (address, &info) != 0 && info.dli_fname != nullptr)
        return juce::File (juce::String::fromUTF8 (info.dli_fname));

    return {};
}

} // namespace glimmerlath::platform
