#pragma once

// Bank and program images of an effect, as hosts save them. Every number in
// an image is stored most significant byte first, whatever the machine, so
// the fields are byte arrays read and written through get/set. The records
// have alignment 1: they may be laid over any position of a block of bytes.
// Each record below is the fixed head of its image; the variable part
// (parameter values, program slots or chunk bytes) follows it directly.

#include <vst2host/VstInterface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vst2
{

/** A 32-bit integer stored big-endian. */
struct BigEndianInt32
{
    uint8_t bytes[4];

    int32_t get() const noexcept
    {
        return (int32_t) (((uint32_t) bytes[0] << 24) | ((uint32_t) bytes[1] << 16)
                        | ((uint32_t) bytes[2] << 8)  |  (uint32_t) bytes[3]);
    }

    void set (int32_t value) noexcept
    {
        const auto v = (uint32_t) value;
        bytes[0] = (uint8_t) (v >> 24);
        bytes[1] = (uint8_t) (v >> 16);
        bytes[2] = (uint8_t) (v >> 8);
        bytes[3] = (uint8_t) v;
    }
};

/** An IEEE 754 32-bit float stored big-endian. */
struct BigEndianFloat32
{
    BigEndianInt32 bits;

    float get() const noexcept
    {
        const auto raw = (uint32_t) bits.get();
        float value;
        std::memcpy (&value, &raw, sizeof (value));
        return value;
    }

    void set (float value) noexcept
    {
        uint32_t raw;
        std::memcpy (&raw, &value, sizeof (raw));
        bits.set ((int32_t) raw);
    }
};

static_assert (sizeof (BigEndianInt32) == 4 && alignof (BigEndianInt32) == 1);
static_assert (sizeof (BigEndianFloat32) == 4 && alignof (BigEndianFloat32) == 1);

//==============================================================================
constexpr int32_t kFxChunkMagic        = fourCharCode ("CcnK");   // every image
constexpr int32_t kFxProgramMagic      = fourCharCode ("FxCk");   // FxProgramRecord
constexpr int32_t kFxBankMagic         = fourCharCode ("FxBk");   // FxBankRecord
constexpr int32_t kFxBankChunkMagic    = fourCharCode ("FBCh");   // FxBankChunkRecord
constexpr int32_t kFxProgramChunkMagic = fourCharCode ("FPCh");   // FxProgramChunkRecord

/** The version written; a reader refuses a greater one. */
constexpr int32_t kFxVersion = 1;

/** The largest effect chunk taken into an image (128 MiB). */
constexpr int64_t kFxMaxChunkSize = 0x8000000;

/** A magic as read from an image matches when its four bytes are as written or reversed. */
constexpr bool fxMagicMatches (int32_t field, int32_t magic) noexcept
{
    const auto v = (uint32_t) magic;
    const auto reversed = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    return field == magic || (uint32_t) field == reversed;
}

static_assert (fxMagicMatches (fourCharCode ("KncC"), kFxChunkMagic));
static_assert (fxMagicMatches (fourCharCode ("kCxF"), kFxProgramMagic));
static_assert (! fxMagicMatches (fourCharCode ("FxBk"), kFxProgramMagic));

//==============================================================================
/** The header that every image starts with. */
struct FxRecordHeader
{
    BigEndianInt32 chunkMagic;      // "CcnK" (read also reversed)
    BigEndianInt32 byteSize;        // written 0, ignored on reading
    BigEndianInt32 fxMagic;         // the kind of image
    BigEndianInt32 version;         // kFxVersion; readers refuse a greater one
    BigEndianInt32 fxID;            // the effect's unique id
    BigEndianInt32 fxVersion;       // the effect's version
};

static_assert (sizeof (FxRecordHeader) == 24);
static_assert (offsetof (FxRecordHeader, chunkMagic) == 0);
static_assert (offsetof (FxRecordHeader, byteSize) == 4);
static_assert (offsetof (FxRecordHeader, fxMagic) == 8);
static_assert (offsetof (FxRecordHeader, version) == 12);
static_assert (offsetof (FxRecordHeader, fxID) == 16);
static_assert (offsetof (FxRecordHeader, fxVersion) == 20);

/** "FxCk": one program; numParams BigEndianFloat32 values follow. */
struct FxProgramRecord
{
    FxRecordHeader header;
    BigEndianInt32 numParams;
    char prgName[28];               // UTF-8, zero-terminated within the field
};

static_assert (sizeof (FxProgramRecord) == 56);
static_assert (offsetof (FxProgramRecord, numParams) == 24);
static_assert (offsetof (FxProgramRecord, prgName) == 28);

/** "FxBk": all programs; max (1, numPrograms) FxProgramRecord slots follow, each
    56 + 4 × numParams bytes long.
*/
struct FxBankRecord
{
    FxRecordHeader header;
    BigEndianInt32 numPrograms;
    uint8_t future[128];            // zero
};

static_assert (sizeof (FxBankRecord) == 156);
static_assert (offsetof (FxBankRecord, numPrograms) == 24);
static_assert (offsetof (FxBankRecord, future) == 28);

/** "FBCh": the effect's opaque bank state; chunkSize bytes follow. */
struct FxBankChunkRecord
{
    FxRecordHeader header;
    BigEndianInt32 numPrograms;
    uint8_t future[128];            // zero
    BigEndianInt32 chunkSize;
};

static_assert (sizeof (FxBankChunkRecord) == 160);
static_assert (offsetof (FxBankChunkRecord, numPrograms) == 24);
static_assert (offsetof (FxBankChunkRecord, future) == 28);
static_assert (offsetof (FxBankChunkRecord, chunkSize) == 156);

/** "FPCh": the effect's opaque program state; chunkSize bytes follow. */
struct FxProgramChunkRecord
{
    FxRecordHeader header;
    BigEndianInt32 numPrograms;
    char prgName[28];               // as in FxProgramRecord
    BigEndianInt32 chunkSize;
};

static_assert (sizeof (FxProgramChunkRecord) == 60);
static_assert (offsetof (FxProgramChunkRecord, numPrograms) == 24);
static_assert (offsetof (FxProgramChunkRecord, prgName) == 28);
static_assert (offsetof (FxProgramChunkRecord, chunkSize) == 56);

//==============================================================================
/** Bytes of a program record with this many values (a negative count holds none). */
constexpr int64_t fxProgramRecordSize (int64_t numParams) noexcept
{
    return (int64_t) sizeof (FxProgramRecord) + 4 * (numParams > 0 ? numParams : 0);
}

/** Bytes of a bank record: one slot even without programs. */
constexpr int64_t fxBankRecordSize (int64_t numPrograms, int64_t numParams) noexcept
{
    return (int64_t) sizeof (FxBankRecord) + (numPrograms > 1 ? numPrograms : 1) * fxProgramRecordSize (numParams);
}

static_assert (fxProgramRecordSize (3) == 68);
static_assert (fxBankRecordSize (0, 3) == 224);

/** The values that follow a program record. */
inline BigEndianFloat32* fxProgramValues (FxProgramRecord& record) noexcept
{
    return reinterpret_cast<BigEndianFloat32*> (reinterpret_cast<uint8_t*> (&record) + sizeof (FxProgramRecord));
}

inline const BigEndianFloat32* fxProgramValues (const FxProgramRecord& record) noexcept
{
    return reinterpret_cast<const BigEndianFloat32*> (reinterpret_cast<const uint8_t*> (&record) + sizeof (FxProgramRecord));
}

} // namespace vst2
