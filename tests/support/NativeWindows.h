#pragma once

// Native windows as the window system itself shows them, for editor tests: the
// tree of windows below a window, and a window's contents as they are on screen.
// Implemented once per system (NativeWindows.cpp); a test program adds that file.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace testsupport
{

struct NativeWindowInfo
{
    uint64_t id = 0;
    int depth = 0;              // 1 for a child of the window asked about, 2 for its children, ...
    int width = 0, height = 0;
};

/** Every window below this one, each parent before its own children. */
std::vector<NativeWindowInfo> descendantsOf (uint64_t window);

/** The last of the deepest windows below this one (id 0 when it has none). */
NativeWindowInfo innermostWindow (uint64_t window);

/** The window's contents as the screen shows them, its child windows included; invalid when that fails. */
juce::Image captureWindow (uint64_t window);

} // namespace testsupport
