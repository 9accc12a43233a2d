#include "AAX_CString.h"

#include <iomanip>
#include <sstream>
#include <stdexcept>

AAX_CString::AAX_CString (const char* text)
    : mText (text != nullptr ? text : "")
{
}

AAX_CString::AAX_CString (const AAX_IString& other)
    : mText (other.Get())
{
}

// Library strings live on the library's stack or inside its objects and are deleted by
// the library alone, so a host that calls this as a deleting destructor frees nothing.
void* AAX_CString::DestructorSlot (uint32_t)   { return this; }

uint32_t AAX_CString::Length() const           { return uint32_t (mText.size()); }
uint32_t AAX_CString::MaxLength() const        { return 0xFFFFFFFEu; }
const char* AAX_CString::Get() const           { return mText.c_str(); }
void AAX_CString::Set (const char* text)       { mText = text != nullptr ? text : ""; }

AAX_IString& AAX_CString::AssignText (const char* text)
{
    Set (text);
    return *this;
}

AAX_IString& AAX_CString::Assign (const AAX_IString& other)
{
    // Up to the other text's first NUL, which also copes with other being this string.
    mText = std::string (other.Get());
    return *this;
}

void AAX_CString::Erase (uint32_t position, uint32_t count)
{
    if (position > mText.size())
        throw std::out_of_range ("invalid string position");

    mText.erase (position, count);
}

void AAX_CString::AppendNumber (double value)
{
    std::ostringstream stream;
    stream << std::fixed << std::setprecision (3) << value;
    mText += stream.str();
}

bool AAX_CString::ParseNumber (double* value) const
{
    std::istringstream stream (mText);
    double number = 0.0;

    if (stream >> number)
    {
        *value = number;
        return true;
    }

    *value = 0.0;
    return false;
}

bool operator== (const AAX_IString& string, const char* text)
{
    return std::string (string.Get()) == (text != nullptr ? text : "");
}
