#pragma once

#include "AAX.h"

/** The text interface every text between host and plug-in goes through.

    Text outputs of the effect's host operations are written through this table
    on the host's own object, so the order of operations is part of the host contract.
*/
class AAX_IString
{
public:
    virtual ~AAX_IString() {}

    /** The number of bytes. */
    virtual uint32_t Length() const = 0;
    /** The largest length the string can hold. */
    virtual uint32_t MaxLength() const = 0;
    /** The NUL-terminated text, valid until the next change. */
    virtual const char* Get() const = 0;
    /** Replaces the text with the bytes up to the argument's NUL. */
    virtual void Set (const char* text) = 0;
    /** Replaces the text; returns this string. */
    virtual AAX_IString& AssignText (const char* text) = 0;
    /** Replaces the text with the other string's; returns this string. */
    virtual AAX_IString& Assign (const AAX_IString& other) = 0;
};

/** Compares a string's text with a NUL-terminated text, byte for byte. */
bool operator== (const AAX_IString& string, const char* text);
inline bool operator!= (const AAX_IString& string, const char* text)   { return ! (string == text); }
