// What a module file carries as the system sees it: its exported names and its
// version block, read with binutils on Linux and through the loader and the
// version API on Windows.

#include "ModuleTestSupport.h"

#include <algorithm>

#if JUCE_WINDOWS
 #include "../windows/PeExports.h"
#endif

namespace aaxmodule
{

#if JUCE_WINDOWS
// On Windows the module is loaded and its export table is read; a module that fails to load gives
// an empty list.
Texts exportedNames (const juce::File& module)
{
    const auto loaded = LoadLibraryW (module.getFullPathName().toWideCharPointer());

    if (loaded == nullptr)
        return {};

    auto names = readExportNames (loaded);
    // The library is freed after the names are read, whether or not any were found.
    FreeLibrary (loaded);
    return names;
}

Texts versionEntries (const juce::File& module)
{
    const auto path = module.getFullPathName();
    DWORD ignored = 0;
    // The size query returns 0 for a file without a version resource, which leaves block empty and
    // the function returning no entries.
    std::vector<unsigned char> block (GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored));

    if (block.empty() || ! GetFileVersionInfoW (path.toWideCharPointer(), 0, (DWORD) block.size(), block.data()))
        return {};

    Texts entries;
    void* value = nullptr;
    UINT length = 0;

    const auto dotted = [] (DWORD high, DWORD low)
    {
        return std::to_string (HIWORD (high)) + "." + std::to_string (LOWORD (high)) + "."
             + std::to_string (HIWORD (low)) + "." + std::to_string (LOWORD (low));
    };

    // "\\" is the root block, which holds VS_FIXEDFILEINFO; the length check rejects a block too
    // short for that struct.
    if (VerQueryValueW (block.data(), L"\\", &value, &length) && length >= sizeof (VS_FIXEDFILEINFO))
    {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*> (value);
        entries.push_back ("FixedFileVersion=" + dotted (fixed->dwFileVersionMS, fixed->dwFileVersionLS));
        entries.push_back ("FixedProductVersion=" + dotted (fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    }

    // Translation holds language and code page pairs, and only the first pair is used; without it,
    // only the fixed entries are returned.
    if (! VerQueryValueW (block.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return entries;

    const auto* translation = static_cast<const WORD*> (value);
    // Language and code page as four hex digits each name the string table; 0x0409 and 0x04b0 give
    // "040904b0".
    const auto table = juce::String::toHexString ((int) translation[0]).paddedLeft ('0', 4)
                     + juce::String::toHexString ((int) translation[1]).paddedLeft ('0', 4);

    // The names the version API defines for a string table.
    for (const auto* key : { "Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
                             "LegalTrademarks", "OriginalFilename", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild" })
    {
        const auto query = "\\StringFileInfo\\" + table + "\\" + key;

        // Keys missing from the table or with empty values are skipped.
        if (VerQueryValueW (block.data(), query.toWideCharPointer(), &value, &length) && length > 0)
            entries.push_back (std::string (key) + "=" + juce::String (static_cast<const wchar_t*> (value)).toStdString());
    }

    return entries;
}

#else
namespace
{
    // Runs the command and splits its whole output into lines; a command that fails to start gives
    // no lines.
    juce::StringArray outputLines (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return juce::StringArray::fromLines (process.start (command) ? process.readAllProcessOutput() : juce::String());
    }
}

// Each nm line ends with the symbol name after its last space; the names are sorted so tests can
// compare against an alphabetical list.
Texts exportedNames (const juce::File& module)
{
    Texts names;

    for (const auto& line : outputLines ({ "nm", "-D", "--defined-only", module.getFullPathName() }))
        if (line.trim().isNotEmpty())
            names.push_back (line.fromLastOccurrenceOf (" ", false, false).toStdString());

    std::sort (names.begin(), names.end());
    return names;
}

// readelf -p dumps the section's strings one per line; the text after the first "]" is kept, and
// header lines without a leading "[" are skipped.
Texts versionEntries (const juce::File& module)
{
    Texts entries;

    // Lines read "  [    1a]  CompanyName=QZLW".
    for (const auto& line : outputLines ({ "readelf", "-p", ".glimmerlath_version", module.getFullPathName() }))
        if (line.trim().startsWithChar ('[') && line.contains ("]"))
            entries.push_back (line.fromFirstOccurrenceOf ("]", false, false).trim().toStdString());

    return entries;
}
#endif

} // namespace aaxmodule
