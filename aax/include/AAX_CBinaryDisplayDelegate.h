#pragma once

// The library has no binary delegates; JUCE's wrapper includes this header without using it.
