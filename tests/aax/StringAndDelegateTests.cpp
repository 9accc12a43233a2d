// Text, taper and display conversions.

#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>
#include <AAX_CString.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using Taper = AAX_CLinearTaperDelegate<float, 0>;
using Display = AAX_CNumberDisplayDelegate<float, 3>;

TEST (String, BasicsAndErase)
{
    EXPECT_STREQ (AAX_CString (nullptr).Get(), "");
    EXPECT_EQ (AAX_CString().MaxLength(), 0xFFFFFFFEu);

    AAX_CString text ("Glimmerlath");
    EXPECT_EQ (text.Length(), 11u);

    text.Erase (4, 100);                 // fewer bytes than asked remain
    EXPECT_STREQ (text.Get(), "Glim");
    text.Erase (4, 1);                   // at the end: nothing to remove
    EXPECT_STREQ (text.Get(), "Glim");
    EXPECT_THROW (text.Erase (5, 1), std::out_of_range);

    AAX_CString other ("other");
    text.Assign (other);
    EXPECT_STREQ (text.Get(), "other");
    text.Assign (text);
    EXPECT_STREQ (text.Get(), "other");
    EXPECT_TRUE (text == "other");
    EXPECT_TRUE (text != "othe");
}

TEST (String, NumbersInFixedNotationAndBack)
{
    const struct { double value; const char* text; } written[] = {
        { 0.5, "0.500" }, { -1.25, "-1.250" }, { 100.0, "100.000" }, { 0.0005, "0.001" }, { 123.456, "123.456" } };

    for (const auto& w : written)
    {
        AAX_CString text ("v=");
        text.AppendNumber (w.value);
        EXPECT_EQ (text.StdString(), std::string ("v=") + w.text);
    }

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

    EXPECT_EQ (unit.NormalizedToReal (1.5), 1.0f);
    EXPECT_EQ (unit.NormalizedToReal (-0.2), 0.0f);
    EXPECT_EQ (unit.NormalizedToReal (0.3), 0.3f);
    EXPECT_EQ (unit.RealToNormalized (2.0f), 1.0);
    EXPECT_EQ (unit.RealToNormalized (0.25f), 0.25);

    for (const double n : { -1.0, 0.0, 0.7, 3.0 })
        EXPECT_EQ (empty.NormalizedToReal (n), 5.0f);

    EXPECT_EQ (empty.RealToNormalized (-8.0f), 0.5);
    EXPECT_EQ (empty.ConstrainReal (100.0f), 5.0f);

    EXPECT_EQ (reversed.RealToNormalized (10.0f), 0.0);
    EXPECT_EQ (reversed.RealToNormalized (0.0f), 1.0);
    EXPECT_EQ (reversed.NormalizedToReal (0.25), 7.5f);
    EXPECT_EQ (reversed.ConstrainReal (12.0f), 10.0f);
    EXPECT_EQ (reversed.ConstrainReal (-1.0f), 0.0f);

    EXPECT_TRUE (std::isnan (unit.NormalizedToReal (std::nan (""))));

    std::unique_ptr<AAX_ITaperDelegate<float>> clone (reversed.Clone());
    EXPECT_EQ (clone->GetMinimum(), 10.0f);
    EXPECT_EQ (clone->GetMaximum(), 0.0f);
}

TEST (NumberDisplay, ThreeDecimalsCutToLength)
{
    const Display display;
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
    EXPECT_EQ (value, 0.0f);
}
