#pragma once

// Pieces shared by the fuzz targets: JUCE's message thread on the fuzzer's own
// thread, inputs copied into heap blocks of exactly their size (so a read past
// the end is a sanitizer finding), and seed files written from the real writers.

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fuzzsupport
{

using Bytes = std::vector<uint8_t>;

/** A heap copy of exactly size bytes (null for none). */
struct ExactCopy
{
    ExactCopy (const uint8_t* data, size_t size)
        : bytes (size > 0 ? new uint8_t[size] : nullptr), length (size)
    {
        if (size > 0)
            std::memcpy (bytes.get(), data, size);
    }

    std::unique_ptr<uint8_t[]> bytes;
    size_t length;
};

/** One input for a set of objects that keep a state: the first byte picks the
    object (its top bit also writes the state back out afterwards), the rest is
    handed to apply (object, bytes, size) as a block of exactly its size.
*/
template <typename Object, typename Apply>
void applyInput (const uint8_t* data, size_t size, Object* const* objects, int numObjects, Apply&& apply)
{
    if (size < 1 || size - 1 > (size_t) std::numeric_limits<int>::max())
        return;

    auto& object = *objects[(data[0] & 0x7f) % numObjects];
    const ExactCopy input (data + 1, size - 1);

    apply (object, input.bytes.get(), (int) input.length);

    if ((data[0] & 0x80) != 0)
    {
        juce::MemoryBlock saved;
        object.getStateInformation (saved);
    }
}

/** JUCE's message manager for the fuzzer's thread, which runs every input.
    Kept to the end of the process: the objects the targets keep need it.
*/
inline void initialiseMessageThread()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

/** Lets posted messages and timers run now and then, so nothing piles up. */
inline void pumpNowAndThen()
{
    static uint32_t count = 0;

    if ((++count & 255) == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** The folder seeds go to when GLIMMERLATH_FUZZ_WRITE_SEEDS names one, else empty. */
inline juce::File seedFolder()
{
    const auto* folder = std::getenv ("GLIMMERLATH_FUZZ_WRITE_SEEDS");
    return folder != nullptr && *folder != 0 ? juce::File (juce::String::fromUTF8 (folder)) : juce::File();
}

/** Writes one seed: the selector byte, then the state. */
inline void writeSeed (const juce::File& folder, const std::string& name, uint8_t selector, const Bytes& state)
{
    Bytes seed { selector };
    seed.insert (seed.end(), state.begin(), state.end());
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (seed.data(), seed.size());
}

inline Bytes bytesOf (const juce::MemoryBlock& block)
{
    return Bytes (block.begin(), block.end());
}

} // namespace fuzzsupport
