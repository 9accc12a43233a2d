/*
 * readExportNames walks the in-memory image of an already loaded module from the DOS header to the
 * 64-bit NT headers, then to the export directory and its array of name offsets, copying each name
 * into a string. It expects a 64-bit image that has an export directory.
 */
#pragma once

// The names a loaded DLL exports, read from its export directory.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

inline std::vector<std::string> readExportNames (HMODULE module)
{
    const auto* base = reinterpret_cast<const unsigned char*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos->e_lfanew);
    const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*> (base + entry.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*> (base + exports->AddressOfNames);

    std::vector<std::string> result;

    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        result.emplace_back (reinterpret_cast<const char*> (base + names[i]));

    // Sorting makes the result independent of the image's own order, so callers compare it with a
    // sorted list.
    std::sort (result.begin(), result.end());
    return result;
}
