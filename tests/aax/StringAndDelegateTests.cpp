// Text and its table as hosts call it, taper and display conversions.

#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>
#include <AAX_CString.h>

#include "AAXHostStandIn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <stdexcept>

using Taper = AAX_CLinearTaperDelegate<float, 0>;
using Display = AAX_CNumberDisplayDelegate<float, 3>;
using Texts = std::vector<std::string>;

namespace
{
    // Under the Itanium C++ ABI (g++ and MinGW-w64 alike) a pointer to a virtual member
    // function holds 1 + the byte offset of its slot in the table; -1 means not virtual.
    template <typename Member>
    int slotOf (Member member)
    {
        struct Representation { std::ptrdiff_t pointer, adjustment; };
        // Guards the layout assumption. A member pointer must be exactly two words wide, or the
        // copy below would read the wrong bytes.
        static_assert (sizeof (Member) == sizeof (Representation));

        Representation r;
        std::memcpy (&r, &member, sizeof (r));

        if ((r.pointer & 1) == 0)
            return -1;

        // With 8-byte pointers, a stored value of 25 gives (25 - 1) / 8 = 3, the fourth slot.
        return int ((r.pointer - 1) / std::ptrdiff_t (sizeof (void*)));
    }
}

TEST (String, BasicsAndErase)
{
    EXPECT_STREQ (AAX_CString (nullptr).Get(), "");
    // A default-constructed string reports this maximum length.
    EXPECT_EQ (AAX_CString().MaxLength(), 0xFFFFFFFEu);

    AAX_CString text ("Glimmerlath");
    EXPECT_EQ (text.Length(), 11u);

    text.Erase (4, 100);                 // fewer bytes than asked remain
    EXPECT_STREQ (text.Get(), "Glim");
    text.Erase (4, 1);                   // at the end: nothing to remove
    EXPECT_STREQ (text.Get(), "Glim");
    // Position 5 is past the end of the 4-byte text. Position 4 above was still accepted.
    EXPECT_THROW (text.Erase (5, 1), std::out_of_range);

    AAX_CString other ("other");
    text.Assign (other);
    EXPECT_STREQ (text.Get(), "other");
    // Assigning a string to itself must leave its text intact.
    text.Assign (text);
    EXPECT_STREQ (text.Get(), "other");
    EXPECT_TRUE (text == "other");
    EXPECT_TRUE (text != "othe");
}

TEST (String, TableHasTheHostsLayout)
{
    // A host's string table: one destructor slot, then the operations in this order.
    const char* const hostOrder[] = { "destructor", "Length", "MaxLength", "Get", "Set", "AssignText", "Assign" };

    // Each operation's slot is measured in both the interface and the library's string class, and
    // both must equal the operation's index in hostOrder.
    const struct { const char* operation; int inInterface, inString; } built[] = {
        { "destructor", slotOf (&AAX_IString::DestructorSlot), slotOf (&AAX_CString::DestructorSlot) },
        { "Length",     slotOf (&AAX_IString::Length),         slotOf (&AAX_CString::Length) },
        { "MaxLength",  slotOf (&AAX_IString::MaxLength),      slotOf (&AAX_CString::MaxLength) },
        { "Get",        slotOf (&AAX_IString::Get),            slotOf (&AAX_CString::Get) },
        { "Set",        slotOf (&AAX_IString::Set),            slotOf (&AAX_CString::Set) },
        { "AssignText", slotOf (&AAX_IString::AssignText),     slotOf (&AAX_CString::AssignText) },
        { "Assign",     slotOf (&AAX_IString::Assign),         slotOf (&AAX_CString::Assign) },
    };

    for (int slot = 0; slot < int (std::size (hostOrder)); ++slot)
    {
        EXPECT_STREQ (built[slot].operation, hostOrder[slot]);
        EXPECT_EQ (built[slot].inInterface, slot) << hostOrder[slot];
        EXPECT_EQ (built[slot].inString, slot) << hostOrder[slot];
    }
}

TEST (String, HostAndLibraryStringsCallEachOtherAtTheHostsSlots)
{
    using aaxhost::callSlot;

    // A host calling the library's string through its own table.
    AAX_CString text ("kept");
    // Host calls go through the interface pointer, so the slots below are looked up in the table
    // reached from it.
    void* asHost = static_cast<AAX_IString*> (&text);
    EXPECT_EQ (callSlot<uint32_t> (asHost, 1), 4u);
    EXPECT_EQ (callSlot<uint32_t> (asHost, 2), 0xFFFFFFFEu);
    EXPECT_STREQ (callSlot<const char*> (asHost, 3), "kept");

    // Called as a deleting destructor, it frees nothing: the library owns its strings.
    EXPECT_EQ (callSlot<void*> (asHost, 0, 1u), asHost);
    EXPECT_STREQ (text.Get(), "kept");

    // The library calling a host's string.
    aaxhost::HostString hostText ("host");
    auto& fromHost = *static_cast<AAX_IString*> (hostText.pointer());
    EXPECT_EQ (fromHost.Length(), 4u);
    EXPECT_EQ (fromHost.MaxLength(), 0xFFFFFFFEu);
    EXPECT_STREQ (AAX_CString (fromHost).Get(), "host");

    fromHost.Set ("set");
    EXPECT_EQ (&fromHost.AssignText ("assigned"), &fromHost);
    EXPECT_EQ (hostText.text, "assigned");
    EXPECT_EQ (&fromHost.Assign (text), &fromHost);
    EXPECT_EQ (hostText.text, "kept");
    // Only the three mutating calls are logged. Length, MaxLength and Get record nothing.
    EXPECT_EQ (hostText.operations, (Texts { "Set", "AssignText", "Assign" }));
}

TEST (String, NumbersInFixedNotationAndBack)
{
    // Fixed notation with three decimals and rounding, so 0.0005 becomes "0.001".
    const struct { double value; const char* text; } written[] = {
        { 0.5, "0.500" }, { -1.25, "-1.250" }, { 100.0, "100.000" }, { 0.0005, "0.001" }, { 123.456, "123.456" } };

    for (const auto& w : written)
    {
        AAX_CString text ("v=");
        text.AppendNumber (w.value);
        EXPECT_EQ (text.StdString(), std::string ("v=") + w.text);
    }

    // ParseNumber reads a leading number, skipping leading space and ignoring trailing text, so
    // "-3e2x" gives -300. On failure it still writes 0, which is why value starts at 99.
    const struct { const char* text; bool ok; double value; } read[] = {
        { "0.75dB", true, 0.75 }, { " 2", true, 2.0 }, { "-3e2x", true, -300.0 }, { "abc", false, 0.0 }, { "", false, 0.0 } };

    for (const auto& r : read)
    {
        double value = 99.0;
        EXPECT_EQ (AAX_CString (r.text).ParseNumber (&value), r.ok) << r.text;
        EXPECT_EQ (value, r.value) << r.text;
    }
}

TEST (LinearTaper, RangesNormalEmptyAndReversed)
{
    const Taper unit (0.0f, 1.0f), empty (5.0f, 5.0f), reversed (10.0f, 0.0f);

    // Values outside [0, 1] clamp to the nearer end.
    EXPECT_EQ (unit.NormalizedToReal (1.5), 1.0f);
    EXPECT_EQ (unit.NormalizedToReal (-0.2), 0.0f);
    EXPECT_EQ (unit.NormalizedToReal (0.3), 0.3f);
    EXPECT_EQ (unit.RealToNormalized (2.0f), 1.0);
    EXPECT_EQ (unit.RealToNormalized (0.25f), 0.25);

    for (const double n : { -1.0, 0.0, 0.7, 3.0 })
        EXPECT_EQ (empty.NormalizedToReal (n), 5.0f);

    // An empty range maps any real value to the middle, 0.5, and any normalized value back to 5.
    EXPECT_EQ (empty.RealToNormalized (-8.0f), 0.5);
    EXPECT_EQ (empty.ConstrainReal (100.0f), 5.0f);

    EXPECT_EQ (reversed.RealToNormalized (10.0f), 0.0);
    EXPECT_EQ (reversed.RealToNormalized (0.0f), 1.0);
    // Linear from the first bound to the second: 10 + 0.25 × (0 - 10) = 7.5.
    EXPECT_EQ (reversed.NormalizedToReal (0.25), 7.5f);
    // ConstrainReal clamps into the range whichever bound is larger.
    EXPECT_EQ (reversed.ConstrainReal (12.0f), 10.0f);
    EXPECT_EQ (reversed.ConstrainReal (-1.0f), 0.0f);

    // NaN is not clamped; it passes through.
    EXPECT_TRUE (std::isnan (unit.NormalizedToReal (std::nan (""))));

    std::unique_ptr<AAX_ITaperDelegate<float>> clone (reversed.Clone());
    EXPECT_EQ (clone->GetMinimum(), 10.0f);
    EXPECT_EQ (clone->GetMaximum(), 0.0f);
}

TEST (NumberDisplay, ThreeDecimalsCutToLength)
{
    const Display display;
    // The text is the three-decimal form cut to maxChars. When the cut would end on the decimal
    // point, the point is dropped too, so 4 characters give "123" and 10 at 3 gives "10". Zero or
    // a negative length gives an empty string.
    const struct { float value; int32_t maxChars; const char* text; } cases[] = {
        { 123.456f, 7, "123.456" }, { 123.456f, 20, "123.456" }, { 123.456f, 5, "123.4" }, { 123.456f, 4, "123" },
        { 123.456f, 3, "123" }, { 123.456f, 1, "1" }, { 123.456f, 0, "" }, { 123.456f, -4, "" },
        { 0.0005f, 5, "0.001" }, { 10.0f, 3, "10" }, { 0.5f, 2, "0" },
    };

    for (const auto& c : cases)
    {
        AAX_CString text ("old");
        EXPECT_TRUE (display.ValueToStringOfLength (c.value, c.maxChars, &text));
        EXPECT_EQ (text.StdString(), c.text) << c.value << " " << c.maxChars;
    }

    AAX_CString full;
    EXPECT_TRUE (display.ValueToString (0.5f, &full));
    EXPECT_EQ (full.StdString(), "0.500");
}

TEST (NumberDisplay, TextToValue)
{
    const Display display;
    float value = 9.0f;

    EXPECT_TRUE (display.StringToValue (AAX_CString ("0.75dB"), &value));
    EXPECT_EQ (value, 0.75f);
    EXPECT_FALSE (display.StringToValue (AAX_CString ("abc"), &value));
    // A failed parse leaves 0, not the earlier 9.
    EXPECT_EQ (value, 0.0f);
}
