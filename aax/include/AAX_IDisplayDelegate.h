#pragma once

#include "AAX.h"

class AAX_CString;

/** Base of every display delegate. */
class AAX_IDisplayDelegateBase
{
public:
    virtual ~AAX_IDisplayDelegateBase() {}
};

/** Turns a parameter's real values into text and text back into real values. */
template <typename T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
    /** A new copy, owned by the caller. */
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    /** The text of a value, at most maxChars long. */
    virtual bool ValueToStringOfLength (T value, int32_t maxChars, AAX_CString* text) const = 0;
    /** The text of a value. */
    virtual bool ValueToString (T value, AAX_CString* text) const = 0;
    /** The value a text stands for; false (and 0) when it stands for none. */
    virtual bool StringToValue (const AAX_CString& text, T* value) const = 0;
};
