/*
 * Lists the native windows below a given window, each with its depth and size, and captures a
 * window's pixels as a JUCE image, with one implementation on Windows through Win32 and another
 * elsewhere through the X11 tools xwininfo and xwd. innermostWindow is shared by both and builds
 * on descendantsOf. On Windows the tree comes from EnumChildWindows, with depth counted by walking
 * up to the given window, and the pixels are copied from the screen. Elsewhere the text of
 * xwininfo -tree is parsed, with depth taken from indentation, and xwd's dump is decoded from its
 * header.
 */
#include "NativeWindows.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#endif

namespace testsupport
{

NativeWindowInfo innermostWindow (uint64_t window)
{
    NativeWindowInfo innermost;

    // With >=, the later of several windows at the same depth wins; with no descendants the
    // default NativeWindowInfo is returned.
    for (const auto& w : descendantsOf (window))
        if (w.depth >= innermost.depth)
            innermost = w;

    return innermost;
}

#if JUCE_WINDOWS
namespace
{
    HWND toHwnd (uint64_t window)       { return reinterpret_cast<HWND> ((uintptr_t) window); }
    uint64_t toId (HWND window)         { return (uint64_t) reinterpret_cast<uintptr_t> (window); }

    // Passed to the callback through its LPARAM, holding the root for depth counting and the
    // windows found so far.
    struct Enumeration
    {
        HWND root;
        std::vector<NativeWindowInfo> windows;
    };

    BOOL CALLBACK addWindow (HWND window, LPARAM context)
    {
        auto& e = *reinterpret_cast<Enumeration*> (context);
        NativeWindowInfo info;
        info.id = toId (window);

        // One step up per level: a direct child of the root gets one, a grandchild two.
        for (auto w = window; w != nullptr && w != e.root; w = GetAncestor (w, GA_PARENT))
            ++info.depth;

        RECT r {};

        // If the rectangle cannot be read, the size keeps its default.
        if (GetWindowRect (window, &r))
        {
            info.width = (int) (r.right - r.left);
            info.height = (int) (r.bottom - r.top);
        }

        e.windows.push_back (info);
        // TRUE keeps the enumeration going through every descendant.
        return TRUE;
    }
}

// EnumChildWindows goes through the whole tree, each window before its children.
std::vector<NativeWindowInfo> descendantsOf (uint64_t window)
{
    Enumeration e { toHwnd (window), {} };

    // A zero id or a handle that is no longer a window gives an empty list.
    if (window != 0 && IsWindow (e.root))
        EnumChildWindows (e.root, addWindow, reinterpret_cast<LPARAM> (&e));

    return e.windows;
}

// Read from the screen, where the system has composed the window with its children.
juce::Image captureWindow (uint64_t window)
{
    RECT r {};

    // No image for a zero id, an unreadable rectangle, or one with no area.
    if (window == 0 || ! GetWindowRect (toHwnd (window), &r) || r.right <= r.left || r.bottom <= r.top)
        return {};

    const auto width = (int) (r.right - r.left), height = (int) (r.bottom - r.top);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;          // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    // The DIB section exposes its pixels through bits, so they can be read directly after the
    // copy.
    auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr)
    {
        // The previous object is kept so it can be selected back before the bitmap is deleted, as
        // GDI requires.
        auto* previous = SelectObject (memory, bitmap);

        // Copies the window's rectangle from the screen, so whatever lies on top of the window
        // there shows in the image too.
        if (BitBlt (memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY))
        {
            // Makes sure GDI has finished writing the bitmap before its bits are read.
            GdiFlush();
            image = juce::Image (juce::Image::RGB, width, height, false);
            const auto* pixels = static_cast<const uint8_t*> (bits);

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    // Rows of 32-bit pixels need no padding, so the stride is width times four.
                    const auto* p = pixels + ((size_t) y * (size_t) width + (size_t) x) * 4;     // B, G, R, unused
                    image.setPixelAt (x, y, juce::Colour (p[2], p[1], p[0]));
                }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}

#else
namespace
{
    // Gives an empty string if the tool cannot start; after reading all output it waits up to five
    // seconds for the process to end.
    juce::String runTool (const juce::StringArray& command)
    {
        juce::ChildProcess process;

        if (! process.start (command, juce::ChildProcess::wantStdOut))
            return {};

        auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (5000);
        return output;
    }
}

// As xwininfo lists the tree: child lines read
// "     0x1e00007 (has no name): ()  640x480+0+0  +10+10", indented further at each level.
std::vector<NativeWindowInfo> descendantsOf (uint64_t window)
{
    struct Line { int indent; NativeWindowInfo info; };
    std::vector<Line> lines;

    for (const auto& line : juce::StringArray::fromLines (runTool ({ "xwininfo", "-tree", "-id", juce::String (window) })))
    {
        const auto trimmed = line.trimStart();

        // Only window lines start with "0x" and hold a name in brackets; headers and counts are
        // skipped.
        if (! trimmed.startsWith ("0x") || ! trimmed.containsChar ('('))
            continue;

        // For the line above this gives "640x480": the text after the last ')' up to its first
        // '+'.
        const auto geometry = trimmed.fromLastOccurrenceOf (")", false, false).trim().upToFirstOccurrenceOf ("+", false, false);

        Line l;
        l.indent = line.length() - trimmed.length();
        // The first word without its "0x", read as hex: 0x1e00007 gives 31457287.
        l.info.id = (uint64_t) trimmed.upToFirstOccurrenceOf (" ", false, false).substring (2).getHexValue64();
        l.info.width = geometry.upToFirstOccurrenceOf ("x", false, false).getIntValue();
        l.info.height = geometry.fromFirstOccurrenceOf ("x", false, false).getIntValue();

        if (l.info.id != window)
            lines.push_back (l);
    }

    // Each level has an indentation of its own: the n-th smallest is depth n.
    std::vector<int> indents;

    for (const auto& l : lines)
        indents.push_back (l.indent);

    // Sorted and made distinct, so each indentation appears once.
    std::sort (indents.begin(), indents.end());
    indents.erase (std::unique (indents.begin(), indents.end()), indents.end());

    std::vector<NativeWindowInfo> windows;

    for (auto l : lines)
    {
        // Depth is the indentation's rank plus one: with indents 5 and 8, lines at 5 get depth 1
        // and lines at 8 depth 2.
        l.info.depth = (int) (std::lower_bound (indents.begin(), indents.end(), l.indent) - indents.begin()) + 1;
        windows.push_back (l.info);
    }

    return windows;
}

// Through xwd: an XWD file holds 25 big-endian 32-bit header fields, the window name,
// the colour map, then the rows; only 32-bit true-colour pixels are read here.
juce::Image captureWindow (uint64_t window)
{
    juce::ChildProcess process;

    if (! process.start (juce::StringArray { "xwd", "-silent", "-id", juce::String (window) }, juce::ChildProcess::wantStdOut))
        return {};

    juce::MemoryOutputStream dump;
    char chunk[65536];

    // Reads until the tool's output ends, collecting the whole dump.
    for (;;)
    {
        const auto n = process.readProcessOutput (chunk, (int) sizeof (chunk));

        if (n <= 0)
            break;

        dump.write (chunk, (size_t) n);
    }

    process.waitForProcessToFinish (5000);
    const auto* data = static_cast<const juce::uint8*> (dump.getData());
    const auto size = dump.getDataSize();

    auto field = [&] (int index) -> juce::uint32 { return juce::ByteOrder::bigEndianInt (data + 4 * index); };

    // 100 bytes are the 25 header fields of four bytes each, so every field read below lies inside
    // the dump.
    if (size < 100)
        return {};

    const auto headerSize = field (0), width = field (4), height = field (5), byteOrder = field (7);
    const auto bitsPerPixel = field (11), bytesPerLine = field (12), colours = field (19);
    // Pixels follow the header and 12 bytes per colour entry: a 120-byte header with 256 colours
    // puts them at 3192.
    const auto pixelsStart = (size_t) headerSize + (size_t) colours * 12;

    // Any other pixel size, an empty window or a dump too short for all its rows gives no image.
    if (bitsPerPixel != 32 || width == 0 || height == 0 || pixelsStart + (size_t) bytesPerLine * height > size)
        return {};

    juce::Image image (juce::Image::RGB, (int) width, (int) height, false);

    for (juce::uint32 y = 0; y < height; ++y)
    {
        for (juce::uint32 x = 0; x < width; ++x)
        {
            const auto* p = data + pixelsStart + (size_t) y * bytesPerLine + (size_t) x * 4;
            // A byte order of 0 means the pixels are stored least significant byte first; red,
            // green and blue are then taken from bits 16, 8 and 0.
            const auto pixel = byteOrder == 0 ? juce::ByteOrder::littleEndianInt (p) : juce::ByteOrder::bigEndianInt (p);
            image.setPixelAt ((int) x, (int) y, juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel));
        }
    }

    return image;
}
#endif

} // namespace testsupport
