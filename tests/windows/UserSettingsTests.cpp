/*
 * Checks readUserVstPath against the current user's registry value. For each case the key is
 * deleted, the value is stored if the case has one, and a buffer pre-filled with 'x' is read into.
 * Both the returned flag and the text up to the first zero must then match the case. The cases
 * cover a missing key, ordinary and empty strings, the 255/256-character limit and raw bytes with
 * no terminator.
 */
#include "platform/EngineLocation.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>

using namespace glimmerlath::platform;

namespace
{
    const juce::String settingsKey ("HKEY_CURRENT_USER\\SOFTWARE\\Quillmoor\\Glimmerlath");
    // JUCE takes the last path component as the value name, so this names the value 'VST Path'
    // under settingsKey.
    const juce::String vstPathValue (settingsKey + "\\VST Path");

    struct Stored
    {
        const char* what;
        std::function<bool()> store;    // writes the value; nullptr leaves the key away
        // The result readUserVstPath must return for this case; expected is the text the buffer
        // must then hold.
        bool readable;
        std::string expected;
    };

    // Copies only the characters, without a terminating zero, so the stored value is raw bytes
    // that the reader has to terminate itself.
    juce::MemoryBlock bytes (const std::string& text)
    {
        return { text.data(), text.size() };
    }
}

// The value is read with the 256-byte buffer rule: text and terminator must fit.
TEST (UserVstPath, ReadsTheRegistryValueWithinTheBuffer)
{
    // 255 characters plus the terminator fill a 256-byte buffer exactly; 256 characters would need
    // 257 bytes and must be refused.
    const std::string longest (255, 'p');
    const std::string tooLong (256, 'p');

    const Stored cases[] = {
        { "no key",                  nullptr,                                                                false, "" },
        { "string",                  [] { return juce::WindowsRegistry::setValue (vstPathValue, "D:\\Audio\\Quillmoor\\Effects"); },
                                                                                                             true,  "D:\\Audio\\Quillmoor\\Effects" },
        { "empty string",            [] { return juce::WindowsRegistry::setValue (vstPathValue, juce::String()); },
                                                                                                             true,  "" },
        { "255 characters",          [&] { return juce::WindowsRegistry::setValue (vstPathValue, juce::String (longest)); },
                                                                                                             true,  longest },
        { "256 characters",          [&] { return juce::WindowsRegistry::setValue (vstPathValue, juce::String (tooLong)); },
                                                                                                             false, "" },
        { "unterminated data",       [] { return juce::WindowsRegistry::setValue (vstPathValue, bytes ("C:\\VST")); },
                                                                                                             true,  "C:\\VST" },
        { "unterminated 256 bytes",  [&] { return juce::WindowsRegistry::setValue (vstPathValue, bytes (tooLong)); },
                                                                                                             false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Deleting first keeps a value stored by an earlier case out of this one.
        juce::WindowsRegistry::deleteKey (settingsKey);

        if (c.store != nullptr)
            ASSERT_TRUE (c.store());

        char buffer[userVstPathBufferSize];
        // Filling with 'x' makes any byte the reader leaves untouched visible; strnlen is bounded
        // by the buffer size, so even an unterminated buffer compares, as a run of 'x's.
        std::memset (buffer, 'x', sizeof (buffer));

        EXPECT_EQ (readUserVstPath (buffer, sizeof (buffer)), c.readable);
        EXPECT_EQ (std::string (buffer, strnlen (buffer, sizeof (buffer))), c.expected);
    }

    juce::WindowsRegistry::deleteKey (settingsKey);
}
