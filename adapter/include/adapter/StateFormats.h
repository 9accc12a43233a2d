#pragma once

// The adapter's saved-state formats: the AAX state block, the program suffix of
// the VST3 state image, and the reader that tells which form some data holds.
// Every number in them is stored big-endian. Nothing here talks to the engine:
// the processor applies what the reader finds.

#include "adapter/ProgramBlock.h"

#include <juce_core/juce_core.h>

#if ! JUCE_LITTLE_ENDIAN
 #error "The state formats convert between big-endian data and a little-endian machine"
#endif

/** Reverse the four bytes: between the stored big-endian form and the machine's own. */
juce::int32 byteSwapInt (juce::int32 value) noexcept;
float byteSwapFloat (float value) noexcept;

//==============================================================================
/** The adapter's state under AAX (the chunk 'vLLv'). The header is followed by
    numPrograms entries, each a 64-byte NUL-terminated name and numParameters
    float values, then 64 reserved zero bytes.

    The adapter holds one ProgramBlock, so entry 0 with values 0 to 127 is all
    that carries data: the writer leaves every other byte zero and the reader
    steps over it.
*/
struct AAXStateBlock
{
    char tag[4];                        // "wlzq"
    juce::int32 currentProgram;
    juce::int32 numParameters;
    juce::int32 numPrograms;

    static constexpr char tagBytes[4] = { 'w', 'l', 'z', 'q' };
    static constexpr int entryNameSize = 64;
    static constexpr int reservedSize = 64;

    /** Bytes of a block, 4 × numPrograms × (numParameters + 16) + 80; -1 for a
        negative count or a size beyond 64 bits.
    */
    static juce::int64 getSize (juce::int64 numParameters, juce::int64 numPrograms) noexcept;

    /** Writes a block of getSize bytes into dest, which must hold that many. */
    static void write (void* dest, juce::int32 currentProgram, juce::int32 numParameters,
                       juce::int32 numPrograms, const ProgramBlock& record) noexcept;

    /** Takes entry 0 of a block, if it has one, into record (filled is then
        set), values beyond the block's count left as they were. False, with
        nothing changed, when the data is not a whole block: wrong tag, a
        negative count, or fewer bytes than the header's counts need.
    */
    static bool read (const void* data, juce::int64 size, ProgramBlock& record,
                      juce::int32& currentProgram, bool& filled) noexcept;
};

static_assert (sizeof (AAXStateBlock) == 16);

//==============================================================================
/** The last eight bytes of the VST3 state image: the engine's current program. */
struct ProgramSuffix
{
    juce::int32 program;
    char tag[4];                        // "QZLW"

    static constexpr char tagBytes[4] = { 'Q', 'Z', 'L', 'W' };

    static void write (void* dest, juce::int32 program) noexcept;

    /** True when the data ends in a suffix; program is then its number. */
    static bool read (const void* data, juce::int64 size, juce::int32& program) noexcept;
};

static_assert (sizeof (ProgramSuffix) == 8);

//==============================================================================
/** What restoring some data asks of the engine. */
struct StateRestore
{
    enum class Kind
    {
        nothing,        // refused: the engine keeps its state
        aaxBlock,       // send the program block, then select program
        programImage,   // send the program block
        bankImage,      // load data as the engine's bank image (when size > 0), then select program if in range
        rawChunk        // hand data to the engine as its bank chunk
    };

    Kind kind = Kind::nothing;
    const void* data = nullptr;         // inside the data that was read
    juce::int64 size = 0;
    juce::int32 program = 0;
    bool programBlockFilled = false;    // the data held a record for the program block
};

/** Tells which saved form some data holds, in this order: the AAX block (under
    AAX, and nothing else there), a VST2 program image, a wrapped VST2 bank
    (unwrapped once, then read again), the VST3 state image with its program
    suffix, and otherwise the engine's raw chunk. No byte outside the data is read.
*/
struct AdapterStateReader
{
    bool isAAX = false;
    bool isVST3 = false;
    int numPrograms = 0;                // the engine's, for a program image
    int numParameters = 0;

    /** Fills programBlock for an AAX block or program image, else leaves it alone. */
    StateRestore read (const void* data, juce::int64 size, ProgramBlock& programBlock) const;

private:
    StateRestore read (const juce::uint8* data, juce::int64 size, ProgramBlock& programBlock, bool mayUnwrap) const;
    bool readProgramImage (const juce::uint8* data, juce::int64 size, ProgramBlock& programBlock, bool& filled) const;
};
