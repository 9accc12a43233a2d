#pragma once

#include "AAX.h"

class AAX_IString;

/** A parameter's identifier with its current value, probed by value type. */
class AAX_IParameterValue
{
public:
    virtual ~AAX_IParameterValue() {}

    /** A new copy, owned by the caller. */
    virtual AAX_IParameterValue* Clone() const = 0;
    virtual AAX_CParamID Identifier() const = 0;
    /** The value in one type; false, with nothing written, when the value is not of that type. */
    virtual bool GetValueAsBool (bool* value) const = 0;
    virtual bool GetValueAsInt32 (int32_t* value) const = 0;
    virtual bool GetValueAsFloat (float* value) const = 0;
    virtual bool GetValueAsDouble (double* value) const = 0;
    virtual bool GetValueAsString (AAX_IString* value) const = 0;
};
