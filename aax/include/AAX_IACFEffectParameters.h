#pragma once

#include "AAX_Enums.h"
#include "IACFUnknown.h"

class AAX_IString;
class AAX_IParameter;

/** The effect-parameters interface the host drives, first version (slots 3 to 40).

    Per-parameter operations look the parameter up by its identifier; an unknown one
    gives AAX_ERROR_INVALID_PARAMETER_ID unless stated otherwise.
*/
class AAX_IACFEffectParameters : public IACFUnknown
{
public:
    /** 3: builds the host wrappers and the parameters. */
    virtual AAX_Result Initialize (IACFUnknown* host) = 0;
    /** 4: removes the parameters and the host wrappers. */
    virtual AAX_Result Uninitialize() = 0;
    /** 5: a notification of a type with its data. */
    virtual AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size) = 0;
    /** 6: the number of parameters. */
    virtual AAX_Result CountParameters (int32_t* count) const = 0;
    /** 7: the master-bypass parameter's identifier, or "". */
    virtual AAX_Result FindMasterBypassID (AAX_IString* id) const = 0;
    /** 8: whether the parameter can be automated. */
    virtual AAX_Result QueryParameterAutomatable (AAX_CParamID id, AAX_CBoolean* automatable) const = 0;
    /** 9: the parameter's number of steps. */
    virtual AAX_Result QueryParameterStepCount (AAX_CParamID id, int32_t* steps) const = 0;
    /** 10: the parameter's full name ("" for an unknown one). */
    virtual AAX_Result GetParameterName (AAX_CParamID id, AAX_IString* name) const = 0;
    /** 11: the parameter's name shortened to a length. */
    virtual AAX_Result GetParameterNameOfLength (AAX_CParamID id, AAX_IString* name, int32_t length) const = 0;
    /** 12: the normalized default. */
    virtual AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID id, double* value) const = 0;
    /** 13: sets the normalized default. */
    virtual AAX_Result ChangeParameterDefaultNormalized (AAX_CParamID id, double value) = 0;
    /** 14: the parameter's type. */
    virtual AAX_Result QueryParameterType (AAX_CParamID id, int32_t* type) const = 0;
    /** 15: the parameter's display orientation. */
    virtual AAX_Result QueryParameterOrientation (AAX_CParamID id, int32_t* orientation) const = 0;
    /** 16: the parameter object itself (still owned by the effect). */
    virtual AAX_Result LookUpParameter (AAX_CParamID id, AAX_IParameter** parameter) const = 0;
    /** 17: the parameter's index. */
    virtual AAX_Result QueryParameterIndex (AAX_CParamID id, int32_t* index) const = 0;
    /** 18: the identifier of the parameter at an index. */
    virtual AAX_Result QueryParameterIDFromIndex (int32_t index, AAX_IString* id) const = 0;
    /** 19: extra value information; not provided. */
    virtual AAX_Result QueryParameterValueInfo (AAX_CParamID id, int32_t selector, int32_t* value) const = 0;
    /** 20: the normalized value a text stands for. */
    virtual AAX_Result GetParameterValueFromString (AAX_CParamID id, double* value, const AAX_IString& text) const = 0;
    /** 21: the text of a normalized value, at most maxChars long. */
    virtual AAX_Result GetParameterStringFromValue (AAX_CParamID id, double value, AAX_IString* text, int32_t maxChars) const = 0;
    /** 22: the text of the current value. */
    virtual AAX_Result QueryParameterValueString (AAX_CParamID id, AAX_IString* text, int32_t maxChars) const = 0;
    /** 23: the current normalized value. */
    virtual AAX_Result GetParameterNormalizedValue (AAX_CParamID id, double* value) const = 0;
    /** 24: asks for a new normalized value. */
    virtual AAX_Result ChangeParameterNormalized (AAX_CParamID id, double value) = 0;
    /** 25: asks for the current value moved by a delta, kept within 0 to 1. */
    virtual AAX_Result ChangeParameterNormalizedRelative (AAX_CParamID id, double delta) = 0;
    /** 26: the host's touch gesture on the parameter. */
    virtual AAX_Result TouchParameter (AAX_CParamID id) = 0;
    /** 27: the end of the gesture. */
    virtual AAX_Result ReleaseParameter (AAX_CParamID id) = 0;
    /** 28: reserved. */
    virtual AAX_Result ReservedOperation28() = 0;
    /** 29: the host confirms a normalized value. */
    virtual AAX_Result UpdateParameterNormalized (AAX_CParamID id, double value, AAX_EUpdateSource source) = 0;
    /** 30: the host confirms the current value moved by a delta. */
    virtual AAX_Result UpdateParameterNormalizedRelative (AAX_CParamID id, double delta) = 0;
    /** 31: posts the packets of every changed parameter. */
    virtual AAX_Result DispatchPackets() = 0;
    /** 32: initial contents of a private data field. */
    virtual AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) const = 0;
    /** 33: the number of state chunks. */
    virtual AAX_Result GetNumberOfChunks (int32_t* count) const = 0;
    /** 34: the id of the chunk at an index. */
    virtual AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) const = 0;
    /** 35: the data size of a chunk. */
    virtual AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) const = 0;
    /** 36: fills a chunk record. */
    virtual AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const = 0;
    /** 37: applies a chunk record. */
    virtual AAX_Result ApplyChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
    /** 38: whether a chunk record matches the current state. */
    virtual AAX_Result CompareChunkWithState (const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const = 0;
    /** 39: the number of changes so far. */
    virtual AAX_Result GetNumberOfChanges (int32_t* count) const = 0;
    /** 40: reserved. */
    virtual AAX_Result ReservedOperation40() = 0;

protected:
    ~AAX_IACFEffectParameters() = default;
};

inline constexpr acfIID IID_IAAXEffectParametersV1 = acfMakeUID ("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
