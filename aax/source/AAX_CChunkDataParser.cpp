/*
 * Serializes named, typed values into a plug-in chunk and reads them back. Records are appended
 * with the Add methods in call order. GetChunkSize measures them, and GetChunkData writes them
 * into a caller's chunk, whose data must hold that many bytes. The layout is a 4-byte header, then
 * for each record a two-character type prefix, the name and a NUL padded to 4 bytes, then the
 * big-endian value padded to 4. LoadChunk replaces the records with those parsed from a chunk. The
 * Find methods look records up by name and type through a search cursor that moves on with each
 * hit.
 */
#include "AAX_CChunkDataParser.h"
#include "AAX_Errors.h"
#include "AAX_Trace.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
    constexpr uint8_t kHeader[4] = { 1, 1, 1, 1 };
    constexpr size_t kMaxNameField = 255;

    // Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
    constexpr int32_t roundUpTo4 (int64_t value)   { return int32_t ((value + 3) & ~int64_t (3)); }

    // The prefix written before each name; an unknown type gives null, which makes GetChunkData
    // fail.
    const char* typePrefix (uint32_t type)
    {
        switch (type)
        {
            case AAX_CChunkDataParser::kFloat:   return "f_";
            case AAX_CChunkDataParser::kInt32:   return "l_";
            case AAX_CChunkDataParser::kDouble:  return "d_";
            case AAX_CChunkDataParser::kInt16:   return "s_";
            case AAX_CChunkDataParser::kString:  return "r_";
            default:                             return nullptr;
        }
    }

    // Bytes the value takes in the data, padding included.
    int64_t paddedValueWidth (const AAX_CChunkDataParser::DataValue& record)
    {
        switch (record.mType)
        {
            case AAX_CChunkDataParser::kDouble:  return 8;
            // The text plus its NUL, padded: "abc" takes 4 bytes, "abcd" takes 8.
            case AAX_CChunkDataParser::kString:  return roundUpTo4 (int64_t (record.mStringValue.Length()) + 1);
            default:                             return 4;
        }
    }

    // Bytes the value itself takes, without the padding after it.
    int64_t valueWidth (const AAX_CChunkDataParser::DataValue& record)
    {
        switch (record.mType)
        {
            case AAX_CChunkDataParser::kDouble:  return 8;
            // A 16-bit value fills 2 bytes here but 4 in the padded width, so two zero bytes
            // follow it.
            case AAX_CChunkDataParser::kInt16:   return 2;
            case AAX_CChunkDataParser::kString:  return int64_t (record.mStringValue.Length()) + 1;
            default:                             return 4;
        }
    }

    // Writes the low `bytes` bytes of the value, most significant first: 0x0102 over 2 bytes gives
    // 01 02.
    void writeBigEndian (uint8_t* destination, uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            destination[i] = uint8_t (value >> (8 * (bytes - 1 - i)));
    }

    // Inverse of writeBigEndian: the first byte read ends up most significant.
    uint64_t readBigEndian (const uint8_t* source, int bytes)
    {
        uint64_t value = 0;

        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | source[i];

        return value;
    }

    // Copies the IEEE bits through memcpy so doubles travel in the integer field of a record
    // unchanged.
    uint64_t bitsOf (double value)    { uint64_t bits; std::memcpy (&bits, &value, 8); return bits; }
    double doubleOf (uint64_t bits)   { double value; std::memcpy (&value, &bits, 8); return value; }

    // Address of the chunk's data bytes, taken from the field offset.
    uint8_t* dataOf (AAX_SPlugInChunk* chunk)               { return reinterpret_cast<uint8_t*> (chunk) + offsetof (AAX_SPlugInChunk, fData); }
    const uint8_t* dataOf (const AAX_SPlugInChunk* chunk)   { return reinterpret_cast<const uint8_t*> (chunk) + offsetof (AAX_SPlugInChunk, fData); }
}

// A version of -1 marks that no chunk has been loaded; the cursor restarts the next search from
// the first record.
void AAX_CChunkDataParser::Clear()
{
    mDataValues.clear();
    mLastFoundIndex = -1;
    mChunkVersion = -1;
}

// Stores the double's bit pattern; records with the same name are kept side by side.
void AAX_CChunkDataParser::AddDouble (AAX_CParamID name, double value)
{
    DataValue record;
    record.mType = kDouble;
    record.mName = AAX_CString (name);
    record.mValue = bitsOf (value);
    mDataValues.push_back (record);
}

void AAX_CChunkDataParser::AddInt32 (AAX_CParamID name, int32_t value)
{
    DataValue record;
    record.mType = kInt32;
    record.mName = AAX_CString (name);
    record.mValue = uint32_t (value);
    mDataValues.push_back (record);
}

void AAX_CChunkDataParser::AddString (AAX_CParamID name, AAX_CString text)
{
    DataValue record;
    record.mType = kString;
    record.mName = AAX_CString (name);
    record.mStringValue = text;
    mDataValues.push_back (record);
}

// Header plus each record's name field and padded value. For example, "gain" as a double takes
// roundUpTo4(4 + 3) = 8 (prefix, name, NUL) plus 8, so the total is 4 + 16 = 20.
int32_t AAX_CChunkDataParser::GetChunkSize() const
{
    int64_t size = 4;

    for (const auto& record : mDataValues)
        size += roundUpTo4 (int64_t (record.mName.Length()) + 3) + paddedValueWidth (record);

    return int32_t (size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData (AAX_SPlugInChunk* chunk) const
{
    const int32_t size = GetChunkSize();

    // A missing chunk or a size below the header is refused before anything is written.
    if (size < 4 || chunk == nullptr)
        return kWriteFailed;

    try
    {
        auto* data = dataOf (chunk);
        // The whole region is zeroed first, so every padding byte ends up 0.
        std::memset (data, 0, size_t (size));
        std::memcpy (data, kHeader, 4);
        int64_t position = 4;

        for (const auto& record : mDataValues)
        {
            const auto nameLength = int64_t (record.mName.Length());
            const char* prefix = typePrefix (record.mType);

            // Checks that the unpadded name field and value fit before writing; the exception is
            // caught below and turns into kWriteFailed.
            if (prefix == nullptr || position + 2 + nameLength + 1 + valueWidth (record) > size)
                throw std::out_of_range ("aborting: chunk data will overflow buffer");

            std::memcpy (data + position, prefix, 2);
            std::memcpy (data + position + 2, record.mName.Get(), size_t (nameLength) + 1);
            // The name field is padded to 4 bytes, so every value starts on a multiple of 4 from
            // the data start.
            position = roundUpTo4 (position + 2 + nameLength + 1);

            switch (record.mType)
            {
                case kFloat:
                case kInt32:   writeBigEndian (data + position, record.mValue, 4); position += 4; break;
                case kDouble:  writeBigEndian (data + position, record.mValue, 8); position += 8; break;
                // Advances 4 after a 2-byte write, matching paddedValueWidth.
                case kInt16:   writeBigEndian (data + position, record.mValue, 2); position += 4; break;
                case kString:
                    std::memcpy (data + position, record.mStringValue.Get(), size_t (record.mStringValue.Length()) + 1);
                    position = roundUpTo4 (position + int64_t (record.mStringValue.Length()) + 1);
                    break;
                default: break;
            }
        }

        // The size is set only when every record was written.
        chunk->fSize = size;
        return AAX_SUCCESS;
    }
    catch (const std::exception& error)
    {
        AAX_Trace (AAX_eTracePriority_Error, "AAX_CChunkDataParser::GetChunkData ERROR: %s", error.what());
    }
    catch (...)
    {
    }

    return kWriteFailed;
}

// Replaces all records. Parsing stops at the first record that does not fit, and the records read
// before it are kept.
void AAX_CChunkDataParser::LoadChunk (const AAX_SPlugInChunk* chunk)
{
    Clear();

    if (chunk == nullptr)
        return;

    // The version is taken even when the data below turns out empty or without the header.
    mChunkVersion = chunk->fVersion;

    const int64_t size = chunk->fSize;
    const auto* data = dataOf (chunk);

    // A chunk holding just the header, or a different header, yields no records.
    if (size <= 4 || std::memcmp (data, kHeader, 4) != 0)
        return;

    // Every read stays inside the data; a record that does not fit ends the reading.
    int64_t position = 4;

    while (position < size)
    {
        const auto* nameStart = data + position;
        // The name field is searched for its NUL within at most 255 bytes or what remains; without
        // a NUL, reading ends.
        const auto available = size_t (std::min<int64_t> (size - position, int64_t (kMaxNameField)));
        const auto* nul = static_cast<const uint8_t*> (std::memchr (nameStart, 0, available));

        if (nul == nullptr)
            return;

        // The length counts the prefix and the NUL: "d_gain" gives 7, so the value starts at
        // position + 8.
        const auto fieldLength = int64_t (nul - nameStart) + 1;
        position = roundUpTo4 (position + fieldLength);

        DataValue record;
        // Reads `bytes` bytes if they fit, then advances by `advance`, which can exceed `bytes`,
        // as for 16-bit values, so padding is skipped.
        const auto readValue = [&] (int bytes, int64_t advance)
        {
            if (position + bytes > size)
                return false;

            record.mValue = readBigEndian (data + position, bytes);
            position += advance;
            return true;
        };

        bool complete = true;

        // The type is chosen by the prefix's first character alone.
        switch (nameStart[0])
        {
            case 'd':   record.mType = kDouble; complete = readValue (8, 8); break;
            case 'f':   record.mType = kFloat;  complete = readValue (4, 4); break;
            case 'l':   record.mType = kInt32;  complete = readValue (4, 4); break;
            case 's':   record.mType = kInt16;  complete = readValue (2, 4); break;

            case 'r':
            {
                record.mType = kString;
                // A string value runs to the next NUL inside the data; an unterminated one ends
                // reading.
                const auto* textEnd = position < size ? static_cast<const uint8_t*> (std::memchr (data + position, 0, size_t (size - position)))
                                                      : nullptr;

                if (textEnd == nullptr)
                {
                    complete = false;
                    break;
                }

                const auto textLength = int64_t (textEnd - (data + position));
                record.mStringValue = AAX_CString (reinterpret_cast<const char*> (data + position));
                position = roundUpTo4 (position + textLength + 1);
                break;
            }

            default:
                // An unknown prefix is still kept as a record with no value; the next bytes are
                // parsed as the next name field.
                record.mType = kNone;
                break;
        }

        if (! complete)
            return;

        // Skips the two prefix characters; a field of 3 bytes or fewer leaves no name, so the name
        // is empty.
        record.mName = AAX_CString (fieldLength > 3 ? reinterpret_cast<const char*> (nameStart) + 2 : "");
        mDataValues.push_back (record);
    }
}

// Searches from just after the last hit, wrapping to the start. With names [a, b, a], finding a
// returns 0, then 2, then 0 again, so repeated names come back in turn.
int32_t AAX_CChunkDataParser::FindName (const AAX_IString& name)
{
    const auto count = int32_t (mDataValues.size());

    // A cursor at the last record or beyond, as after the list shrinks, restarts the search at 0.
    if (mLastFoundIndex >= count - 1)
        mLastFoundIndex = -1;

    const auto last = mLastFoundIndex;

    if (last < -1)
        return -1;

    const auto matches = [&] (int32_t index)
    {
        return std::strcmp (mDataValues[size_t (index)].mName.Get(), name.Get()) == 0;
    };

    for (int32_t i = last + 1; i < count; ++i)
        if (matches (i))
            return mLastFoundIndex = i;

    // A search that began at 0 has already covered every record.
    if (last < 0)
        return -1;

    // The wrap includes the last hit itself, so a lone match is found again.
    for (int32_t i = 0; i <= last; ++i)
        if (matches (i))
            return mLastFoundIndex = i;

    return -1;
}

// A null name is looked up as empty. A name found with another type gives null, though the cursor
// has already moved to it.
const AAX_CChunkDataParser::DataValue* AAX_CChunkDataParser::FindTyped (AAX_CParamID name, uint32_t type)
{
    const auto index = FindName (AAX_CString (name != nullptr ? name : ""));

    if (index < 0 || mDataValues[size_t (index)].mType != type)
        return nullptr;

    return &mDataValues[size_t (index)];
}

// The output is written only on success.
bool AAX_CChunkDataParser::FindDouble (AAX_CParamID name, double* value)
{
    const auto* record = FindTyped (name, kDouble);

    if (record == nullptr)
        return false;

    *value = doubleOf (record->mValue);
    return true;
}

// The low 32 bits are read back as signed, undoing AddInt32's conversion; the output is untouched
// on failure.
bool AAX_CChunkDataParser::FindInt32 (AAX_CParamID name, int32_t* value)
{
    const auto* record = FindTyped (name, kInt32);

    if (record == nullptr)
        return false;

    *value = int32_t (uint32_t (record->mValue));
    return true;
}

bool AAX_CChunkDataParser::FindString (AAX_CParamID name, AAX_IString* value)
{
    const auto* record = FindTyped (name, kString);

    if (record == nullptr)
        return false;

    // The output receives a copy of the stored text.
    value->Assign (record->mStringValue);
    return true;
}
