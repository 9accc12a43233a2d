#pragma once

#include "AAX_CString.h"

#include <vector>

/** Builds and reads the controls data of an 'elck' chunk.

    Data: the header 01 01 01 01, then records aligned to 4 bytes, each a two-letter
    type prefix ("f_", "l_", "d_", "s_", "r_"), the identifier with its NUL, zero
    padding, and the value, big-endian.
*/
class AAX_CChunkDataParser
{
public:
    /** Result of GetChunkData when the data cannot be written. */
    static constexpr AAX_Result kWriteFailed = -333;

    /** Record types. */
    enum ValueType : uint32_t { kNone = 0, kFloat = 1, kInt32 = 2, kDouble = 3, kInt16 = 4, kString = 5 };

    /** One record. */
    struct DataValue
    {
        uint32_t mType = kNone;
        AAX_CString mName;
        uint64_t mValue = 0;      // the double for kDouble, else the value's bits zero-extended
        AAX_CString mStringValue; // kString only
    };

    AAX_CChunkDataParser() = default;
    virtual ~AAX_CChunkDataParser() = default;

    void Clear();
    void AddDouble (AAX_CParamID name, double value);
    void AddInt32 (AAX_CParamID name, int32_t value);
    void AddString (AAX_CParamID name, AAX_CString text);

    /** The number of data bytes the records take. */
    int32_t GetChunkSize() const;
    /** Writes the data into the chunk record and sets its size; 0, or kWriteFailed. */
    AAX_Result GetChunkData (AAX_SPlugInChunk* chunk) const;
    /** Replaces the records with those read from the chunk record. */
    void LoadChunk (const AAX_SPlugInChunk* chunk);

    /** The index of the record of this name, searching on from the last hit; -1 when none. */
    int32_t FindName (const AAX_IString& name);
    bool FindDouble (AAX_CParamID name, double* value);
    bool FindInt32 (AAX_CParamID name, int32_t* value);
    bool FindString (AAX_CParamID name, AAX_IString* value);

    int32_t GetChunkVersion() const noexcept                   { return mChunkVersion; }
    const std::vector<DataValue>& GetRecords() const noexcept  { return mDataValues; }

private:
    const DataValue* FindTyped (AAX_CParamID name, uint32_t type);

    int32_t mLastFoundIndex = -1;
    int32_t mChunkVersion = -1;
    std::vector<DataValue> mDataValues;
};
