#pragma once

#include "AAX.h"

/** The text interface every text between host and plug-in goes through.

    Text outputs of the effect's host operations are written through this table
    on the host's own object, so the order of operations is part of the host contract.
    A host's compiler gives the destructor one slot, the first; a virtual destructor
    here would take two (Itanium), so the first slot is an ordinary operation and a
    string is deleted only by its owner, through its own type.
*/
class AAX_IString
{
public:
    /** 0: where a host's compiler calls the deleting destructor (flags bit 0: free the memory). */
    virtual void* DestructorSlot (uint32_t flags) = 0;
    /** 1: the number of bytes. */
    virtual uint32_t Length() const = 0;
    /** 2: the largest length the string can hold. */
    virtual uint32_t MaxLength() const = 0;
    /** 3: the NUL-terminated text, valid until the next change. */
    virtual const char* Get() const = 0;
    /** 4: replaces the text with the bytes up to the argument's NUL. */
    virtual void Set (const char* text) = 0;
    /** 5: replaces the text; returns this string. */
    virtual AAX_IString& AssignText (const char* text) = 0;
    /** 6: replaces the text with the other string's; returns this string. */
    virtual AAX_IString& Assign (const AAX_IString& other) = 0;

protected:
    ~AAX_IString() = default;
};

/** Compares a string's text with a NUL-terminated text, byte for byte. */
bool operator== (const AAX_IString& string, const char* text);
inline bool operator!= (const AAX_IString& string, const char* text)   { return ! (string == text); }
