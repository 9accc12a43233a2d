#pragma once

// Building saved states byte by byte: big-endian numbers, fixed text fields,
// zero runs, and the VST2 forms the VST3 reader takes over.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace statetest
{

using Bytes = std::vector<uint8_t>;

inline Bytes be32 (uint32_t value)
{
    return { (uint8_t) (value >> 24), (uint8_t) (value >> 16), (uint8_t) (value >> 8), (uint8_t) value };
}

inline Bytes beFloat (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return be32 (bits);
}

inline Bytes text (const std::string& s)
{
    return Bytes (s.begin(), s.end());
}

/** The text in a zero-filled field of fieldSize bytes (cut when longer). */
inline Bytes field (const std::string& s, size_t fieldSize)
{
    Bytes result (fieldSize, 0);
    std::copy_n (s.begin(), std::min (s.size(), fieldSize), result.begin());
    return result;
}

inline Bytes zeros (size_t count)
{
    return Bytes (count, 0);
}

inline Bytes cat (std::initializer_list<Bytes> parts)
{
    Bytes result;

    for (const auto& part : parts)
        result.insert (result.end(), part.begin(), part.end());

    return result;
}

/** A VST2 program image without its first four bytes ("FxCk", name, values). */
inline Bytes programImage (const std::string& name, const std::vector<float>& values)
{
    auto image = cat ({ be32 (0), text ("FxCk"), be32 (1), text ("VKTN"), be32 (1), be32 ((uint32_t) values.size()),
                        field (name, 28) });

    for (auto v : values)
        image = cat ({ image, beFloat (v) });

    return image;
}

/** A wrapped VST2 bank: "VstW", k, k bytes, a 156-byte bank header, the chunk size, the chunk. */
inline Bytes wrappedBank (int32_t k, int32_t chunkSize, const Bytes& chunk)
{
    const auto skipped = k > 0 ? (size_t) k : 0;
    return cat ({ text ("VstW"), be32 ((uint32_t) k), Bytes (skipped, 0xEE),
                  text ("CcnK"), be32 (0), text ("FBCh"), zeros (156 - 12),
                  be32 ((uint32_t) chunkSize), chunk });
}

/** The VST3 image's closing eight bytes. */
inline Bytes suffix (int32_t program)
{
    return cat ({ be32 ((uint32_t) program), text ("QZLW") });
}

} // namespace statetest
