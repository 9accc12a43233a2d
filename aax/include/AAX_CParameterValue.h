#pragma once

#include "AAX_IParameterValue.h"

#include <type_traits>

/** Longest identifier plus its NUL. */
constexpr int32_t eParemeterDefaultMaxIdentifierSize = 32;

/** A float parameter's identifier (at most 31 characters) and current real value. */
template <typename T>
class AAX_CParameterValue : public AAX_IParameterValue
{
    static_assert (std::is_same_v<T, float>, "only float parameter values exist");

public:
    /** Keeps the identifier, cut to 31 characters (an assertion reports the cut). */
    AAX_CParameterValue (AAX_CParamID identifier, T value);

    AAX_CParameterValue* Clone() const override;
    AAX_CParamID Identifier() const override;
    bool GetValueAsBool (bool* value) const override;
    bool GetValueAsInt32 (int32_t* value) const override;
    bool GetValueAsFloat (float* value) const override;
    bool GetValueAsDouble (double* value) const override;
    bool GetValueAsString (AAX_IString* value) const override;

    T Get() const noexcept               { return mValue; }
    void Set (T value) noexcept          { mValue = value; }

private:
    void SetIdentifier (AAX_CParamID identifier);

    char mIdentifier[eParemeterDefaultMaxIdentifierSize] {};
    T mValue;
};

extern template class AAX_CParameterValue<float>;
