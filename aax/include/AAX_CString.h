#pragma once

#include "AAX_IString.h"

#include <string>

/** The library's string: an owned, growable byte string behind AAX_IString.
    Final, since it is deleted through its own type only (its destructor is not in the table).
*/
class AAX_CString final : public AAX_IString
{
public:
    AAX_CString() = default;
    AAX_CString (const char* text);
    AAX_CString (const AAX_CString& other) = default;
    explicit AAX_CString (const AAX_IString& other);
    ~AAX_CString() = default;

    AAX_CString& operator= (const AAX_CString& other) = default;

    /** Leaves the string as it is and returns it: a host never owns a library string. */
    void* DestructorSlot (uint32_t flags) override;

    uint32_t Length() const override;
    uint32_t MaxLength() const override;
    const char* Get() const override;
    void Set (const char* text) override;
    AAX_IString& AssignText (const char* text) override;
    AAX_IString& Assign (const AAX_IString& other) override;

    /** Removes up to count bytes from position; throws std::out_of_range past the end. */
    void Erase (uint32_t position, uint32_t count);

    /** Appends the value in fixed notation with 3 decimals. */
    void AppendNumber (double value);

    /** Reads a number from the start of the text; 0.0 and false when none is there. */
    bool ParseNumber (double* value) const;

    const std::string& StdString() const noexcept   { return mText; }

private:
    std::string mText;
};
