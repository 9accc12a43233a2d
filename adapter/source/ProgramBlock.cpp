/*
 * Fills a record from a state chunk, zeroing it first and then copying only as many bytes as both
 * sizes allow.
 */
#include "adapter/ProgramBlock.h"

#include <cstring>

void ProgramBlock::readFromChunk (const void* chunk, juce::int64 reportedSize) noexcept
{
    std::memset (this, 0, sizeof (*this));

    if (chunk == nullptr || reportedSize <= 0)
        return;

    std::memcpy (this, chunk, (size_t) juce::jmin (reportedSize, (juce::int64) sizeof (*this)));
}
