#pragma once

#include <cstddef>
#include <string>

namespace glimmerlath::platform
{

/** Size of the buffer the user's "VST Path" is read into; a value that does
    not fit in it together with its terminator counts as absent.
*/
constexpr size_t userVstPathBufferSize = 256;

/** Reads the current user's "VST Path" setting of the product, which names the
    maker's plug-in folder, into buffer as NUL-terminated text.

    Returns false and leaves buffer[0] = 0 when the setting is missing,
    unreadable or too long for the buffer. An empty value reads as empty.
*/
bool readUserVstPath (char* buffer, size_t bufferSize);

/** The text that readUserVstPath read, as UTF-8. The registry hands it over in
    the system's ANSI code page; the settings file holds UTF-8 already.
*/
std::string userVstPathAsUtf8 (const char* text);

/** The maker's plug-in folder used when the user has named none. */
const char* getDefaultMakerFolder() noexcept;

/** The file extension of a loadable library, dot included. */
const char* getLibraryExtension() noexcept;

} // namespace glimmerlath::platform
