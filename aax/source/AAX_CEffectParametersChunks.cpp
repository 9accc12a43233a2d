// The controls-state chunk 'elck' of AAX_CEffectParameters.

#include "AAX_CEffectParameters.h"
#include "AAX_Assert.h"
#include "AAX_CString.h"

#include <cstring>

namespace
{
    const char* const kControlsChunkName = "Complete Controls State";
}

// Refills the parser from scratch with one entry per unfiltered parameter, keyed by its
// identifier. The first accessor that succeeds picks the stored form: floats are widened to
// double, bools become int32 0 or 1, and strings are kept as text. A parameter that no accessor
// answers is left out.
void AAX_CEffectParameters::BuildChunkData() const
{
    // Without clearing, entries from an earlier build would remain and the size would no longer
    // match the current state.
    mChunkParser.Clear();

    int32_t count = 0;
    CountParameters (&count);

    for (int32_t index = 0; index < count; ++index)
    {
        auto* parameter = mParameterManager.GetParameter (index);
        AAX_Assert (parameter != nullptr, "aax_ceffectparameters", 815, "NULL != parameter");

        // Filtered IDs are skipped here and in SetChunk and CompareChunkWithState alike, so they
        // are neither saved, restored nor compared.
        if (parameter == nullptr || filteredParameterIDs.count (parameter->Identifier()) != 0)
            continue;

        bool boolValue = false;
        float floatValue = 0.0f;
        int32_t intValue = 0;
        double doubleValue = 0.0;
        // Wraps a system mutex and records which thread holds it. Lock from the holding thread
        // returns false at once instead of waiting. Unlock from any other thread does nothing.
        AAX_CString text;

        // SetChunk and CompareChunkWithState test the accessors in this same order, so each
        // parameter is looked up with the Find call that matches how it was added. For example, a
        // float of 0.25f is written as the double 0.25, read back by FindDouble and then narrowed
        // to float again.
        if (parameter->ValueAsFloat (&floatValue))          mChunkParser.AddDouble (parameter->Identifier(), double (floatValue));
        else if (parameter->ValueAsInt32 (&intValue))       mChunkParser.AddInt32 (parameter->Identifier(), intValue);
        else if (parameter->ValueAsBool (&boolValue))       mChunkParser.AddInt32 (parameter->Identifier(), boolValue ? 1 : 0);
        else if (parameter->ValueAsDouble (&doubleValue))   mChunkParser.AddDouble (parameter->Identifier(), doubleValue);
        else if (parameter->ValueAsString (&text))          mChunkParser.AddString (parameter->Identifier(), text);
    }
}

// There is exactly one chunk, the controls state, so index 0 is the only valid index.
AAX_Result AAX_CEffectParameters::GetNumberOfChunks (int32_t* count) const
{
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) const
{
    if (index != 0)
    {
        *chunkID = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }

    *chunkID = kControlsChunkID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) const
{
    if (chunkID != kControlsChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }

    // Builds afresh and caches the size, so GetChunk can tell whether the state changed between
    // the two calls.
    BuildChunkData();
    cachedChunkSize = mChunkParser.GetChunkSize();

    // A negative size from the parser is reported as an error instead of being cast to a huge
    // unsigned size.
    if (cachedChunkSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    *size = uint32_t (cachedChunkSize);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
    if (chunkID != kControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;

    // The host sized the record from the last size query; a different size now would overrun it.
    BuildChunkData();

    // A cached size of zero also refuses, so no chunk is written while the last size query
    // reported nothing.
    if (mChunkParser.GetChunkSize() != cachedChunkSize || cachedChunkSize == 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    chunk->fVersion = mChunkParser.GetChunkVersion();
    // The name field is zeroed first and copied with one byte held back, so a long name is cut and
    // the field always ends in a terminator.
    std::memset (chunk->fName, 0, sizeof (chunk->fName));
    std::strncpy (chunk->fName, kControlsChunkName, sizeof (chunk->fName) - 1);

    return mChunkParser.GetChunkData (chunk);
}

AAX_Result AAX_CEffectParameters::ApplyChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    // The size field is all there is to bound the data by: a negative one bounds nothing.
    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;

    if (chunk->fSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;

    return SetChunk (chunkID, chunk);
}

AAX_Result AAX_CEffectParameters::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunkID != kControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;

    // Restores only the values the chunk holds. A parameter whose ID the Find call does not return
    // keeps its current value, and the call still succeeds.
    mChunkParser.LoadChunk (chunk);

    int32_t count = 0;
    CountParameters (&count);

    for (int32_t index = 0; index < count; ++index)
    {
        auto* parameter = mParameterManager.GetParameter (index);

        if (parameter == nullptr || filteredParameterIDs.count (parameter->Identifier()) != 0)
            continue;

        const auto id = parameter->Identifier();
        bool boolValue = false;
        float floatValue = 0.0f;
        int32_t intValue = 0;
        double doubleValue = 0.0;
        AAX_CString text;

        if (parameter->ValueAsFloat (&floatValue))
        {
            // The stored double is narrowed back to float, undoing the widening in BuildChunkData.
            if (mChunkParser.FindDouble (id, &doubleValue))
                parameter->SetValueWithFloat (float (doubleValue));
        }
        else if (parameter->ValueAsInt32 (&intValue))
        {
            if (mChunkParser.FindInt32 (id, &intValue))
                parameter->SetValueWithInt32 (intValue);
        }
        else if (parameter->ValueAsBool (&boolValue))
        {
            // Bools come back from the int32 entry, and any nonzero value counts as true.
            if (mChunkParser.FindInt32 (id, &intValue))
                parameter->SetValueWithBool (intValue != 0);
        }
        else if (parameter->ValueAsDouble (&doubleValue))
        {
            if (mChunkParser.FindDouble (id, &doubleValue))
                parameter->SetValueWithDouble (doubleValue);
        }
        else if (parameter->ValueAsString (&text))
        {
            if (mChunkParser.FindString (id, &text))
                parameter->SetValueWithString (text);
        }
    }

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareChunkWithState (const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const
{
    // Chunks with any other ID are reported equal, so only the controls chunk can mark the state
    // as changed.
    if (chunk->fChunkID != kControlsChunkID)
    {
        *isEqual = true;
        return AAX_SUCCESS;
    }

    *isEqual = false;
    // isEqual is already false at this point, so the early return on the first mismatch leaves it
    // false.
    mChunkParser.LoadChunk (chunk);

    int32_t count = 0;
    CountParameters (&count);

    // With no parameters there is nothing to differ, so the state counts as equal.
    if (count < 1)
    {
        *isEqual = true;
        return AAX_SUCCESS;
    }

    for (int32_t index = 0; index < count; ++index)
    {
        auto* parameter = mParameterManager.GetParameter (index);
        AAX_Assert (parameter != nullptr, "aax_ceffectparameters", 667, "NULL != parameter");

        if (parameter == nullptr || filteredParameterIDs.count (parameter->Identifier()) != 0)
            continue;

        const auto id = parameter->Identifier();
        bool boolValue = false;
        float floatValue = 0.0f;
        int32_t intValue = 0;
        double doubleValue = 0.0;
        AAX_CString text;
        bool matches = true;

        if (parameter->ValueAsFloat (&floatValue))
        {
            double stored = 0.0;
            // The stored double is narrowed before the comparison, the same way SetChunk would
            // restore it. An ID missing from the chunk counts as a mismatch.
            matches = mChunkParser.FindDouble (id, &stored) && floatValue == float (stored);
        }
        else if (parameter->ValueAsInt32 (&intValue))
        {
            int32_t stored = 0;
            matches = mChunkParser.FindInt32 (id, &stored) && intValue == stored;
        }
        else if (parameter->ValueAsBool (&boolValue))
        {
            int32_t stored = 0;
            matches = mChunkParser.FindInt32 (id, &stored) && (stored != 0) == boolValue;
        }
        else if (parameter->ValueAsDouble (&doubleValue))
        {
            double stored = 0.0;
            // Doubles are compared at float precision, so 1.0 and 1.00000001 count as equal.
            matches = mChunkParser.FindDouble (id, &stored) && float (doubleValue) == float (stored);
        }
        else if (parameter->ValueAsString (&text))
        {
            AAX_CString stored;
            matches = mChunkParser.FindString (id, &stored) && std::strcmp (text.Get(), stored.Get()) == 0;
        }

        // One mismatch decides the answer, so the remaining parameters are not checked.
        if (! matches)
            return AAX_SUCCESS;
    }

    *isEqual = true;
    return AAX_SUCCESS;
}
