#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>

/** A 16-byte interface or class identifier in the standard GUID memory layout. */
struct acfUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t  Data4[8];
};

static_assert (sizeof (acfUID) == 16);

using acfIID   = acfUID;
using acfCLSID = acfUID;

/** Identifiers are equal when all 16 bytes are. */
inline bool operator== (const acfUID& a, const acfUID& b) noexcept   { return std::memcmp (&a, &b, sizeof (acfUID)) == 0; }
inline bool operator!= (const acfUID& a, const acfUID& b) noexcept   { return ! (a == b); }

namespace acf_detail
{
    constexpr uint32_t hexValue (const char* text, int digits)
    {
        uint32_t value = 0;

        for (int i = 0; i < digits; ++i)
        {
            const char c = text[i];
            const uint32_t digit = (c >= '0' && c <= '9') ? uint32_t (c - '0')
                                 : (c >= 'A' && c <= 'F') ? uint32_t (c - 'A' + 10)
                                 : (c >= 'a' && c <= 'f') ? uint32_t (c - 'a' + 10)
                                 : throw std::invalid_argument ("not a hex digit");
            value = (value << 4) | digit;
        }

        return value;
    }
}

/** The identifier written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". */
constexpr acfUID acfMakeUID (const char (&text)[39])
{
    using acf_detail::hexValue;
    return { hexValue (text + 1, 8),
             uint16_t (hexValue (text + 10, 4)),
             uint16_t (hexValue (text + 15, 4)),
             { uint8_t (hexValue (text + 20, 2)), uint8_t (hexValue (text + 22, 2)),
               uint8_t (hexValue (text + 25, 2)), uint8_t (hexValue (text + 27, 2)),
               uint8_t (hexValue (text + 29, 2)), uint8_t (hexValue (text + 31, 2)),
               uint8_t (hexValue (text + 33, 2)), uint8_t (hexValue (text + 35, 2)) } };
}

/** Result of the component framework's calls: 0 is success. */
using ACFRESULT = int32_t;

constexpr ACFRESULT ACF_OK             = 0;
constexpr ACFRESULT ACF_E_NOINTERFACE  = (ACFRESULT) 0x80000004;   // interface not supported
constexpr ACFRESULT ACF_E_POINTER      = (ACFRESULT) 0x80000005;   // thrown when a host hands back a null object
constexpr ACFRESULT ACF_E_UNEXPECTED   = (ACFRESULT) 0x8000FFFF;   // an exception reached an export

/** The root of every host-facing interface: identity lookup and reference counting.

    Host-facing interfaces declare no virtual destructor and no overloads, so
    slot k of the table is the k-th operation declared along the chain.
*/
class IACFUnknown
{
public:
    /** 0: the interface with this identifier, with a reference taken; ACF_E_NOINTERFACE and null otherwise. */
    virtual ACFRESULT QueryInterface (const acfIID& iid, void** interfaceOut) = 0;
    /** 1: takes a reference; returns the new count. */
    virtual uint32_t AddRef() = 0;
    /** 2: gives a reference back; returns the new count (0 destroys the object). */
    virtual uint32_t Release() = 0;

protected:
    ~IACFUnknown() = default;
};

inline constexpr acfIID IID_IACFUnknown = acfMakeUID ("{00000000-0000-0000-C000-000000000046}");
