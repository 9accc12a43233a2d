#pragma once

#include "AAX_IDisplayDelegate.h"
#include "AAX_CString.h"

#include <type_traits>

/** Shows a value as a number with 3 decimals. Only that form (Precision 3, no space after) exists. */
template <typename T, int32_t Precision = 3, int32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
    static_assert (std::is_same_v<T, float> && Precision == 3 && SpaceAfter == 0, "only the 3-decimal float display exists");

public:
    AAX_CNumberDisplayDelegate* Clone() const override   { return new AAX_CNumberDisplayDelegate (*this); }

    bool ValueToString (T value, AAX_CString* text) const override
    {
        text->Set ("");
        text->AppendNumber (double (value));
        return true;
    }

    // The text is cut to maxChars; a cut that ends on the decimal point drops the point too.
    bool ValueToStringOfLength (T value, int32_t maxChars, AAX_CString* text) const override
    {
        ValueToString (value, text);

        const uint32_t limit = maxChars > 0 ? uint32_t (maxChars) : 0u;

        if (text->Length() > limit)
            text->Erase (limit, text->Length() - limit);

        if (limit > 0 && text->Length() == limit && text->Get()[limit - 1] == '.')
            text->Erase (limit - 1, 1);

        return true;
    }

    bool StringToValue (const AAX_CString& text, T* value) const override
    {
        double number = 0.0;
        const bool ok = text.ParseNumber (&number);
        *value = ok ? T (number) : T (0);
        return ok;
    }
};
