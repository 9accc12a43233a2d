#pragma once

#include "AAX_IString.h"

#include <string>

/** The library's string: an owned, growable byte string behind AAX_IString. */
class AAX_CString : public AAX_IString
{
public:
    AAX_CString() = default;
    AAX_CString (const char* text);
    AAX_CString (const AAX_CString& other) = default;
    explicit AAX_CString (const AAX_IString& other);
    ~AAX_CString() override = default;

    AAX_CString& operator= (const AAX_CString& other) = default;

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
