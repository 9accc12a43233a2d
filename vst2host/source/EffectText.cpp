/*
 * Turns text an effect wrote into memory into a juce::String. textFromEffectBytes stops at the
 * first zero or at maxBytes, keeps each well-formed UTF-8 sequence, and re-encodes every other
 * byte as the two-byte UTF-8 form of its Latin-1 value, so JUCE's UTF-8 reader never sees invalid
 * input. textFromEffectBuffer first looks for a byte-order mark: a UTF-16 mark hands the whole
 * buffer to JUCE's own decoder, and a UTF-8 mark is skipped before the byte path.
 */
#include <vst2host/EffectText.h>

namespace
{
    // The length of the well-formed UTF-8 sequence at bytes[0], or 0 when none
    // starts there: no stray or missing continuation bytes, no overlong forms,
    // no surrogates, nothing above U+10FFFF.
    size_t wellFormedSequenceLength (const uint8_t* bytes, size_t available)
    {
        const auto lead = bytes[0];

        if (lead < 0x80)
            return 1;

        size_t extra;
        uint8_t low = 0x80, high = 0xbf;     // allowed range of the first continuation byte

        // Leads 0xc0, 0xc1 and 0xf5 upward, and stray continuation bytes, reach the final else.
        // Narrowing the first continuation's range rejects overlong forms after 0xe0 and 0xf0,
        // surrogates after 0xed, and code points above U+10FFFF after 0xf4.
        if (lead >= 0xc2 && lead <= 0xdf)       extra = 1;
        else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  extra = 2;
        else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
        else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
        else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
        else                                    return 0;

        // available counts the lead byte, so a lead needing 2 extra bytes needs at least 3
        // available.
        if (available <= extra || bytes[1] < low || bytes[1] > high)
            return 0;

        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[k] & 0xc0) != 0x80)
                return 0;

        return extra + 1;
    }
}

juce::String textFromEffectBytes (const void* bytes, size_t maxBytes)
{
    if (bytes == nullptr)
        return {};

    const auto* text = static_cast<const uint8_t*> (bytes);
    size_t length = 0;

    while (length < maxBytes && text[length] != 0)
        ++length;

    // Re-encoded into well-formed UTF-8, then handed to JUCE terminated.
    std::string utf8;
    utf8.reserve (2 * length);

    for (size_t i = 0; i < length;)
    {
        if (const auto n = wellFormedSequenceLength (text + i, length - i))
        {
            utf8.append (reinterpret_cast<const char*> (text + i), n);
            i += n;
        }
        else
        {
            // Example: a lone 0xe9 becomes 0xc3 0xa9, the UTF-8 form of U+00E9.
            utf8 += (char) (0xc0 | (text[i] >> 6));
            utf8 += (char) (0x80 | (text[i] & 0x3f));
            ++i;
        }
    }

    return juce::String (juce::CharPointer_UTF8 (utf8.c_str()));
}

juce::String textFromEffectBuffer (const void* bytes, size_t size)
{
    if (bytes == nullptr)
        return {};

    const auto* data = static_cast<const uint8_t*> (bytes);

    if (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff)))
        return juce::String::createStringFromData (bytes, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
        return textFromEffectBytes (data + 3, size - 3);

    return textFromEffectBytes (data, size);
}
