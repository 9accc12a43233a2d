#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The engine's bank chunk as the adapter takes it (effGetChunk / effSetChunk,
    index 0): one record of 128 parameter values and a program name.
*/
struct ProgramBlock
{
    static constexpr int numParameterValues = 128;
    static constexpr int nameSize = 32;

    float parameterValues[numParameterValues] {};   // native byte order
    char name[nameSize] {};                         // NUL-terminated, at most 31 characters

    /** Takes the record from the chunk the engine handed out. Only the bytes the
        engine reported are read; whatever the chunk lacks is zero, and a null
        chunk gives an all-zero record.
    */
    void readFromChunk (const void* chunk, juce::int64 reportedSize) noexcept;
};

static_assert (sizeof (ProgramBlock) == 544);
static_assert (offsetof (ProgramBlock, parameterValues) == 0);
static_assert (offsetof (ProgramBlock, name) == 512);
