#pragma once

#include <juce_core/juce_core.h>

/** Text that an effect or a saved image hands over as bytes: up to the first
    zero and at most maxBytes, as UTF-8. Bytes that do not form well-formed UTF-8
    are taken one per character (Latin-1): a juce::String must never hold an
    ill-formed sequence, since it is sized by decoding but copied byte by byte.
*/
juce::String textFromEffectBytes (const void* bytes, size_t maxBytes);

/** The same for a whole buffer that may begin with a byte-order mark: UTF-16
    after a UTF-16 mark, otherwise UTF-8 (after a UTF-8 mark, if any).
*/
juce::String textFromEffectBuffer (const void* bytes, size_t size);
