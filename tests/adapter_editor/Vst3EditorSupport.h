#pragma once

// The built module's editor in a host window of JUCE's VST3 hosting: a private
// installation of the module, a host window, the X window tree as xwininfo
// reports it, and screenshots taken with xwd.

#include "../support/HostWindow.h"
#include "../support/MessageLoop.h"
#include <Vst3Host.h>

#include <engine/EngineProbe.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace vst3editortest
{

namespace engine = glimmerlath::engine;

inline engine::EngineProbe& probe()     { return engine::EngineProbe::get(); }

using testsupport::pump;
using testsupport::pumpUntil;

/** JUCE's XEmbedComponent in the test host posts callbacks that hold it by
    pointer when its client window is reconfigured; they must run before the
    host deletes the editor, or they run on a deleted object.
*/
inline void settleBeforeClosing()
{
    pump (250);
}

inline void removeVstPath()
{
    juce::File (juce::String::fromUTF8 (std::getenv ("XDG_CONFIG_HOME"))).getChildFile ("Quillmoor").deleteRecursively();
}

/** A private folder with a copy of the built module as <folder>/Glimmerlath.vst3
    (without an engine inside) and, when given, an engine beside it.
*/
class Installation
{
public:
    explicit Installation (const juce::File& engineLibrary = {})
    {
        removeVstPath();
        const juce::File module (GLIMMERLATH_VST3_MODULE);
        const auto target = getBundle().getChildFile ("Contents").getChildFile (module.getParentDirectory().getFileName())
                                       .getChildFile (module.getFileName());
        target.getParentDirectory().createDirectory();
        module.copyFileTo (target);

        if (engineLibrary != juce::File())
            engineLibrary.copyFileTo (getEngine());
    }

    ~Installation()     { root.getFile().deleteRecursively(); }

    juce::File getBundle() const    { return root.getFile().getChildFile ("Glimmerlath.vst3"); }
    juce::File getEngine() const    { return root.getFile().getChildFile ("Glimmerlath.so"); }

    std::unique_ptr<juce::AudioPluginInstance> load() const
    {
        juce::String error;
        auto plugin = glimmerlath::tools::loadVst3Plugin (getBundle(), 44100.0, 256, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

private:
    juce::TemporaryFile root;
};

using testsupport::HostWindow;
using testsupport::isDescendantOf;

//==============================================================================
inline juce::String runTool (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

struct XWindow
{
    uint64_t id = 0;
    int width = 0, height = 0;
};

/** Every window below this one, as xwininfo lists its tree. */
inline std::vector<XWindow> descendantsOf (uint64_t window)
{
    std::vector<XWindow> windows;
    const auto output = runTool ({ "xwininfo", "-tree", "-id", juce::String (window) });

    // Child lines read: "     0x1e00007 (has no name): ()  640x480+0+0  +10+10"
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto trimmed = line.trim();

        if (! trimmed.startsWith ("0x") || ! trimmed.containsChar ('('))
            continue;

        const auto geometry = trimmed.fromLastOccurrenceOf (")", false, false).trim().upToFirstOccurrenceOf ("+", false, false);

        XWindow w;
        w.id = (uint64_t) trimmed.upToFirstOccurrenceOf (" ", false, false).substring (2).getHexValue64();
        w.width = geometry.upToFirstOccurrenceOf ("x", false, false).getIntValue();
        w.height = geometry.fromFirstOccurrenceOf ("x", false, false).getIntValue();

        if (w.id != window)
            windows.push_back (w);
    }

    return windows;
}

/** The window's contents as the screen shows them, through xwd; invalid when that fails. */
inline juce::Image captureWindow (uint64_t window)
{
    juce::ChildProcess process;

    if (! process.start (juce::StringArray { "xwd", "-silent", "-id", juce::String (window) }, juce::ChildProcess::wantStdOut))
        return {};

    juce::MemoryOutputStream dump;
    char chunk[65536];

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

    // An XWD file: 25 big-endian 32-bit header fields, the window name, the colour
    // map, then the rows; only 32-bit true-colour pixels are read here.
    auto field = [&] (int index) -> juce::uint32 { return juce::ByteOrder::bigEndianInt (data + 4 * index); };

    if (size < 100)
        return {};

    const auto headerSize = field (0), width = field (4), height = field (5), byteOrder = field (7);
    const auto bitsPerPixel = field (11), bytesPerLine = field (12), colours = field (19);
    const auto pixelsStart = (size_t) headerSize + (size_t) colours * 12;

    if (bitsPerPixel != 32 || width == 0 || height == 0 || pixelsStart + (size_t) bytesPerLine * height > size)
        return {};

    juce::Image image (juce::Image::RGB, (int) width, (int) height, false);

    for (juce::uint32 y = 0; y < height; ++y)
    {
        for (juce::uint32 x = 0; x < width; ++x)
        {
            const auto* p = data + pixelsStart + (size_t) y * bytesPerLine + (size_t) x * 4;
            const auto pixel = byteOrder == 0 ? juce::ByteOrder::littleEndianInt (p) : juce::ByteOrder::bigEndianInt (p);
            image.setPixelAt ((int) x, (int) y, juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel));
        }
    }

    return image;
}

inline bool savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace vst3editortest
