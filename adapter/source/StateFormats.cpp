/*
 * Reads and writes the byte layouts in which the adapter's state travels, with every int and float
 * stored byte-swapped from the machine's order. AAXStateBlock writes a tagged header followed by
 * one named entry per program, and reads such a block back. ProgramSuffix puts a program number
 * and a tag at the end of a chunk. AdapterStateReader sorts an incoming chunk into an AAX block, a
 * VST2 program image, a wrapped bank (unwrapped once), a bank image with a suffix, or a raw chunk.
 * Only program 0's name and values are ever copied into the ProgramBlock.
 */
#include "adapter/StateFormats.h"

#include <cstring>
#include <limits>

namespace
{
    using juce::int32;
    using juce::int64;
    using juce::uint8;

    // A VST2 program file without its first four bytes.
    constexpr int64 programImageMagicOffset = 4;
    constexpr int64 programImageNameOffset = 24;
    constexpr int64 programImageNameSize = 28;
    // The values follow the name field directly: 24 + 28 = 52.
    constexpr int64 programImageValuesOffset = 52;

    // A wrapped VST2 bank: "VstW", k, k bytes, then a bank image with an opaque chunk.
    constexpr int64 wrapperHeaderSize = 8;
    constexpr int64 bankChunkSizeOffset = 156;
    // Both offsets count from the start of the bank image, and the chunk begins right after its
    // four-byte size field.
    constexpr int64 bankChunkOffset = 160;

    constexpr char programImageMagic[4] = { 'F', 'x', 'C', 'k' };
    constexpr char wrappedBankMagic[4] = { 'V', 's', 't', 'W' };

    // The caller must make sure four bytes are readable at at.
    bool hasBytes (const uint8* at, const char (&expected)[4]) noexcept
    {
        return std::memcmp (at, expected, sizeof (expected)) == 0;
    }

    // memcpy reads from any alignment, since the fields sit at arbitrary offsets inside a byte
    // buffer.
    int32 readInt (const uint8* at) noexcept
    {
        int32 value;
        std::memcpy (&value, at, sizeof (value));
        return byteSwapInt (value);
    }

    float readFloat (const uint8* at) noexcept
    {
        float value;
        std::memcpy (&value, at, sizeof (value));
        return byteSwapFloat (value);
    }

    void writeInt (uint8* at, int32 value) noexcept
    {
        value = byteSwapInt (value);
        std::memcpy (at, &value, sizeof (value));
    }

    void writeFloat (uint8* at, float value) noexcept
    {
        value = byteSwapFloat (value);
        std::memcpy (at, &value, sizeof (value));
    }

    /** Copies a name of at most fieldSize bytes (up to its first zero) into the
        record's name, cut at a whole UTF-8 character so it ends in a zero byte.
    */
    void copyName (char (&name)[ProgramBlock::nameSize], const uint8* field, size_t fieldSize) noexcept
    {
        const auto* end = static_cast<const uint8*> (std::memchr (field, 0, fieldSize));
        auto length = end != nullptr ? (size_t) (end - field) : fieldSize;

        // The copy is cut to leave room for a terminating zero. If the first byte left out is a
        // UTF-8 continuation byte (10xxxxxx), the character it belongs to straddles the cut, so
        // the cut moves back until that whole character is dropped.
        if (length >= sizeof (name))
        {
            length = sizeof (name) - 1;

            while (length > 0 && (field[length] & 0xc0) == 0x80)
                --length;
        }

        // Zeroing the whole name first gives the terminator and also clears any earlier, longer
        // name.
        std::memset (name, 0, sizeof (name));
        std::memcpy (name, field, length);
    }
}

//==============================================================================
juce::int32 byteSwapInt (juce::int32 value) noexcept
{
    // The swap is unconditional, so the stored order is the reverse of whatever the host uses.
    return (juce::int32) juce::ByteOrder::swap ((juce::uint32) value);
}

float byteSwapFloat (float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    bits = juce::ByteOrder::swap (bits);
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

//==============================================================================
juce::int64 AAXStateBlock::getSize (juce::int64 numParameters, juce::int64 numPrograms) noexcept
{
    constexpr auto fixedSize = (int64) sizeof (AAXStateBlock) + reservedSize;

    // Limiting numParameters to the int32 range keeps 4 * numParameters far below the int64 limit.
    if (numParameters < 0 || numPrograms < 0 || numParameters > std::numeric_limits<int32>::max())
        return -1;

    const auto entrySize = entryNameSize + 4 * numParameters;

    // This guard keeps fixedSize + numPrograms * entrySize within int64; -1 tells callers that no
    // such block can be built.
    if (numPrograms > 0 && entrySize > (std::numeric_limits<int64>::max() - fixedSize) / numPrograms)
        return -1;

    return fixedSize + numPrograms * entrySize;
}

// dest must hold getSize (numParameters, numPrograms) bytes. Nothing is written when that size is
// invalid.
void AAXStateBlock::write (void* dest, juce::int32 currentProgram, juce::int32 numParameters,
                           juce::int32 numPrograms, const ProgramBlock& record) noexcept
{
    const auto size = getSize (numParameters, numPrograms);

    if (size < 0)
        return;

    auto* bytes = static_cast<uint8*> (dest);
    // Zeroing leaves every entry after the first, every unused value, and the reserved tail as
    // zeros.
    std::memset (bytes, 0, (size_t) size);

    std::memcpy (bytes, tagBytes, sizeof (tagBytes));
    writeInt (bytes + offsetof (AAXStateBlock, currentProgram), currentProgram);
    writeInt (bytes + offsetof (AAXStateBlock, numParameters), numParameters);
    writeInt (bytes + offsetof (AAXStateBlock, numPrograms), numPrograms);

    if (numPrograms <= 0)
        return;

    // Entry 0 from the record; the record may lack a terminator, the slot never does.
    auto* entry = bytes + sizeof (AAXStateBlock);
    const auto* nameEnd = static_cast<const char*> (std::memchr (record.name, 0, sizeof (record.name)));
    std::memcpy (entry, record.name, nameEnd != nullptr ? (size_t) (nameEnd - record.name) : sizeof (record.name));

    // Values beyond the record's capacity are not written, so their slots stay zero.
    const auto numValues = juce::jmin ((int) numParameters, ProgramBlock::numParameterValues);

    for (int j = 0; j < numValues; ++j)
        writeFloat (entry + entryNameSize + 4 * j, record.parameterValues[j]);
}

bool AAXStateBlock::read (const void* data, juce::int64 size, ProgramBlock& record,
                          juce::int32& currentProgram, bool& filled) noexcept
{
    // At least the fixed header must be present. The reserved tail is not required.
    if (data == nullptr || size < (int64) sizeof (AAXStateBlock))
        return false;

    const auto* bytes = static_cast<const uint8*> (data);

    if (! hasBytes (bytes, tagBytes))
        return false;

    const auto program = readInt (bytes + offsetof (AAXStateBlock, currentProgram));
    const auto numParameters = readInt (bytes + offsetof (AAXStateBlock, numParameters));
    const auto numPrograms = readInt (bytes + offsetof (AAXStateBlock, numPrograms));

    if (numParameters < 0 || numPrograms < 0)
        return false;

    // The reserved tail is not needed; every entry is.
    const auto entrySize = entryNameSize + 4 * (int64) numParameters;

    // Dividing instead of multiplying avoids overflow. For example, with 100 bytes after the
    // header and 40-byte entries, at most 2 programs are accepted.
    if ((int64) numPrograms > (size - (int64) sizeof (AAXStateBlock)) / entrySize)
        return false;

    if (numPrograms > 0)
    {
        const auto* entry = bytes + sizeof (AAXStateBlock);
        copyName (record.name, entry, entryNameSize);

        const auto numValues = juce::jmin ((int) numParameters, ProgramBlock::numParameterValues);

        for (int j = 0; j < numValues; ++j)
            record.parameterValues[j] = readFloat (entry + entryNameSize + 4 * j);
    }

    // The outputs are set only on success. With zero programs the record is left untouched and
    // filled is false.
    filled = numPrograms > 0;
    currentProgram = program;
    return true;
}

//==============================================================================
void ProgramSuffix::write (void* dest, juce::int32 program) noexcept
{
    auto* bytes = static_cast<uint8*> (dest);
    writeInt (bytes, program);
    // Layout: the program number first, then the tag at its offset, so a reader finds both at the
    // chunk's end.
    std::memcpy (bytes + offsetof (ProgramSuffix, tag), tagBytes, sizeof (tagBytes));
}

bool ProgramSuffix::read (const void* data, juce::int64 size, juce::int32& program) noexcept
{
    if (data == nullptr || size < (int64) sizeof (ProgramSuffix))
        return false;

    // The suffix is the last sizeof (ProgramSuffix) bytes of the chunk.
    const auto* suffix = static_cast<const uint8*> (data) + size - sizeof (ProgramSuffix);

    if (! hasBytes (suffix + offsetof (ProgramSuffix, tag), tagBytes))
        return false;

    program = readInt (suffix);
    return true;
}

//==============================================================================
StateRestore AdapterStateReader::read (const void* data, juce::int64 size, ProgramBlock& programBlock) const
{
    // A call from outside may unwrap one wrapper layer.
    return read (static_cast<const uint8*> (data), size, programBlock, true);
}

StateRestore AdapterStateReader::read (const uint8* data, juce::int64 size, ProgramBlock& programBlock, bool mayUnwrap) const
{
    StateRestore restore;

    // An empty state is no state: the engine is never handed a chunk of nothing.
    if (data == nullptr || size <= 0)
        return restore;

    if (isAAX)
    {
        // Reading into a copy means a rejected block leaves the caller's record unchanged.
        auto record = programBlock;

        if (AAXStateBlock::read (data, size, record, restore.program, restore.programBlockFilled))
        {
            programBlock = record;
            restore.kind = StateRestore::Kind::aaxBlock;
        }

        return restore;
    }

    // Under VST3, a chunk with "FxCk" at offset 4 is taken as a program image, even if reading it
    // then fails.
    if (isVST3 && size >= programImageMagicOffset + 4 && hasBytes (data + programImageMagicOffset, programImageMagic))
    {
        if (readProgramImage (data, size, programBlock, restore.programBlockFilled))
            restore.kind = StateRestore::Kind::programImage;

        return restore;
    }

    if (isVST3 && mayUnwrap && size >= 4 && hasBytes (data, wrappedBankMagic))
    {
        if (size < wrapperHeaderSize)
            return restore;

        // The bank image begins after the 8-byte header and the k bytes it announces; for example,
        // k = 20 gives 28. The next test also requires the bank's header, through its chunk
        // offset, to fit inside size.
        const auto bankStart = (int64) readInt (data + 4) + wrapperHeaderSize;

        if (bankStart < 0 || bankStart > size - bankChunkOffset)
            return restore;

        const auto chunkSize = (int64) readInt (data + bankStart + bankChunkSizeOffset);
        // The announced chunk size is clamped to the bytes actually present. A negative size makes
        // the nested read return an empty restore.
        const auto chunkBytes = juce::jmin (chunkSize, size - bankStart - bankChunkOffset);

        // The unwrapped chunk is read once more, but never unwrapped again.
        return read (data + bankStart + bankChunkOffset, chunkBytes, programBlock, false);
    }

    // A chunk that ends in the suffix is passed on as a bank image, with the suffix trimmed off.
    if (ProgramSuffix::read (data, size, restore.program))
    {
        restore.kind = StateRestore::Kind::bankImage;
        restore.data = data;
        restore.size = size - (int64) sizeof (ProgramSuffix);
        return restore;
    }

    // Anything else goes through whole. data points into the caller's buffer, so it stays valid
    // only as long as that buffer does.
    restore.kind = StateRestore::Kind::rawChunk;
    restore.data = data;
    restore.size = size;
    return restore;
}

bool AdapterStateReader::readProgramImage (const uint8* data, juce::int64 size, ProgramBlock& programBlock, bool& filled) const
{
    // The image must reach at least the start of the values.
    if (size < programImageValuesOffset)
        return false;

    // One record: program 0 takes the name and the values that have a place in
    // it; the values of later programs would follow and are not read.
    if (numPrograms <= 0)
        return true;

    filled = true;

    copyName (programBlock.name, data + programImageNameOffset, (size_t) programImageNameSize);

    // Counts the whole floats present; for example, a 60-byte image holds (60 - 52) / 4 = 2.
    const auto valuesInData = (size - programImageValuesOffset) / 4;
    // The number read is the smallest of the parameter count (negative counts as 0), the record's
    // capacity, and the floats present.
    const auto numValues = (int) juce::jmin ((int64) juce::jmax (0, numParameters),
                                             (int64) ProgramBlock::numParameterValues,
                                             valuesInData);

    for (int j = 0; j < numValues; ++j)
        programBlock.parameterValues[j] = readFloat (data + programImageValuesOffset + 4 * j);

    return true;
}
