// libFuzzer target over the adapter's state reader and the AAX block. The
// first two bytes choose the wrapper, the engine's counts and a frame to put
// around the rest (a tag in front, a wrapper header, a program suffix), so
// that random input reaches every form; the rest is the state, kept in a heap
// block of exactly its size.

#include <adapter/StateFormats.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// The target links no JUCE library: only header code of juce_core is used, so
// its check for mixed build modes is answered here.
namespace juce
{
   #if JUCE_DEBUG
    this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_debug_mode::
        this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_debug_mode() noexcept {}
   #else
    this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode::
        this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode() noexcept {}
   #endif
}

namespace
{
    void require (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    std::vector<uint8_t> frame (int kind, const uint8_t* data, size_t size)
    {
        std::vector<uint8_t> state;
        const auto put = [&state] (const char* text, size_t n) { state.insert (state.end(), text, text + n); };

        switch (kind)
        {
            case 1:  put ("wlzq", 4); break;
            case 2:  put ("VstW", 4); break;
            case 3:  put ("\0\0\0\0FxCk", 8); break;
            default: break;
        }

        state.insert (state.end(), data, data + size);

        if (kind == 4 || kind == 5)
            put ("QZLW", 4);

        if (kind == 5)
        {
            // A wrapped VST3 image: the whole of it behind a wrapper header.
            std::vector<uint8_t> wrapped = { 'V', 's', 't', 'W', 0, 0, 0, 0 };
            wrapped.resize (8 + 156, 0);
            const auto n = (uint32_t) state.size();
            const uint8_t chunkSize[] = { (uint8_t) (n >> 24), (uint8_t) (n >> 16), (uint8_t) (n >> 8), (uint8_t) n };
            wrapped.insert (wrapped.end(), chunkSize, chunkSize + 4);
            wrapped.insert (wrapped.end(), state.begin(), state.end());
            state.swap (wrapped);
        }

        return state;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* input, size_t inputSize)
{
    if (inputSize < 2)
        return 0;

    static constexpr int parameterCounts[] = { 0, 1, 8, 128, 300, -1, 20000, 3 };
    static constexpr int programCounts[] = { 0, 1, 4, -1 };

    AdapterStateReader reader;
    reader.isAAX = (input[0] & 3) == 1;
    reader.isVST3 = (input[0] & 3) == 2;
    reader.numParameters = parameterCounts[(input[1] >> 2) & 7];
    reader.numPrograms = programCounts[input[1] & 3];

    const auto framed = frame ((input[0] >> 2) % 6, input + 2, inputSize - 2);
    const auto size = framed.size();
    const std::unique_ptr<uint8_t[]> state (size > 0 ? new uint8_t[size] : nullptr);
    if (size > 0)
        std::memcpy (state.get(), framed.data(), size);

    ProgramBlock record;
    std::memset (&record, 0xA5, sizeof (record));
    const auto before = record;

    const auto restore = reader.read (state.get(), (int64_t) size, record);

    using Kind = StateRestore::Kind;

    // What goes on to the engine lies inside the state; touch every byte of it.
    if (restore.kind == Kind::bankImage || restore.kind == Kind::rawChunk)
    {
        const auto* begin = static_cast<const uint8_t*> (restore.data);
        require (begin >= state.get() && restore.size >= 0);
        require (restore.size <= (int64_t) size - (begin - state.get()));
        require (restore.kind == Kind::bankImage || restore.size > 0);

        volatile uint8_t sum = 0;
        for (int64_t i = 0; i < restore.size; ++i)
            sum = (uint8_t) (sum + begin[i]);
    }

    // Only the two forms that carry a record may change it, and its name always ends.
    const auto changed = std::memcmp (&record, &before, sizeof (record)) != 0;
    require (! changed || restore.programBlockFilled);
    require (! restore.programBlockFilled || restore.kind == Kind::aaxBlock || restore.kind == Kind::programImage);
    require (! restore.programBlockFilled || std::memchr (record.name, 0, sizeof (record.name)) != nullptr);

    // A record that was read is written and read back unchanged.
    if (restore.programBlockFilled)
    {
        std::vector<uint8_t> block ((size_t) AAXStateBlock::getSize (ProgramBlock::numParameterValues, 1));
        AAXStateBlock::write (block.data(), restore.program, ProgramBlock::numParameterValues, 1, record);

        ProgramBlock again;
        std::memset (&again, 0, sizeof (again));
        int32_t program = 0;
        bool filled = false;
        require (AAXStateBlock::read (block.data(), (int64_t) block.size(), again, program, filled));
        require (filled && program == restore.program);
        require (std::memcmp (&again, &record, sizeof (record)) == 0);
    }

    return 0;
}
