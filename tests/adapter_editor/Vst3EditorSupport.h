#pragma once

// The built module's editor in a host window of JUCE's VST3 hosting: a private
// installation of the module (tests/vst3), a host window, and the native windows
// and screen contents as the window system shows them.

#include "../support/HostWindow.h"
#include "../support/MessageLoop.h"
#include "../support/NativeWindows.h"
#include "../vst3/Vst3TestSupport.h"

#include <engine/EngineProbe.h>

#include <gtest/gtest.h>

namespace vst3editortest
{

namespace engine = glimmerlath::engine;

using vst3test::probe;
using vst3test::Installation;

using testsupport::pump;
using testsupport::pumpUntil;

/** JUCE's embedding component in the test host (XEmbedComponent on Linux)
    posts callbacks that hold it by pointer when its client window is
    reconfigured; they must run before the host deletes the editor, or they
    run on a deleted object.
*/
inline void settleBeforeClosing()
{
    pump (250);
}

using testsupport::HostWindow;
using testsupport::isDescendantOf;
using testsupport::NativeWindowInfo;
using testsupport::descendantsOf;
using testsupport::innermostWindow;
using testsupport::captureWindow;

inline bool savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace vst3editortest
