// How the editor takes its size at opening (the size fix, the 32-pixel minimum,
// the check that follows), and how content scale and native scale act on it.

#include "EditorTestSupport.h"

using namespace editortest;

namespace
{
    int32_t contentScaleCount (vst2::AEffect* effect)
    {
        int32_t n = 0;

        for (const auto& e : probe().dispatches (vst2::effVendorSpecific, effect))
            if (e.index == vst2::kContentScaleIndex && e.value == vst2::kContentScaleValue)
                ++n;

        return n;
    }

    float lastContentScale (vst2::AEffect* effect)
    {
        const auto calls = probe().dispatches (vst2::effVendorSpecific, effect);
        return calls.empty() ? 0.0f : calls.back().opt;
    }
}

//==============================================================================
struct OpeningSizeCase
{
    const char* name;
    int rectWidth, rectHeight;          // the effect's rectangle; 0 x 0: none
    int windowWidth, windowHeight;      // the window the effect makes
    bool dpiAware;
    std::pair<int, int> engineWindow;   // after opening
    std::pair<int, int> editor;         // after opening
    std::pair<int, int> editorLater;    // after the first native scale notification and the periodic checks
};

class EditorOpeningSize : public EditorTest, public ::testing::WithParamInterface<OpeningSizeCase> {};

TEST_P (EditorOpeningSize, FollowsTheEffectsRectangleAndWindow)
{
    const auto param = GetParam();

    createEditor ([&] (auto& s)
    {
        s.editorRect = param.rectWidth > 0;
        s.editorWidth = param.rectWidth > 0 ? param.rectWidth : 640;
        s.editorHeight = param.rectHeight > 0 ? param.rectHeight : 480;
        s.editorWindowWidth = param.windowWidth;
        s.editorWindowHeight = param.windowHeight;
        s.canDoDpiScaling = param.dpiAware;
    });

    // The editor opens as its host window gets its peer.
    host = std::make_unique<HostWindow> (*editor);
    ASSERT_NE (engineWindow(), 0u);
    EXPECT_EQ (windowSize (engineWindow()), param.engineWindow);
    EXPECT_EQ (componentSize (*editor), param.editor);

    pump (300);
    EXPECT_EQ (windowSize (engineWindow()), param.engineWindow);
    EXPECT_EQ (componentSize (*editor), param.editorLater);
}

INSTANTIATE_TEST_SUITE_P (Editor, EditorOpeningSize, ::testing::Values (
    OpeningSizeCase { "sameSizes",              640, 480, 640, 480, false, { 640, 480 }, { 640, 480 }, { 640, 480 } },
    // Both sides more than 350 off: the effect's window is set to its rectangle.
    OpeningSizeCase { "windowFarTooSmall",      800, 600, 200, 150, false, { 800, 600 }, { 800, 600 }, { 800, 600 } },
    // 100 off: no fix; the editor takes the window's size, then the size check the rectangle's.
    OpeningSizeCase { "windowSlightlySmall",    800, 600, 700, 600, false, { 700, 600 }, { 800, 600 }, { 800, 600 } },
    // A DPI-aware one is left so until the check of the first native scale notification.
    OpeningSizeCase { "windowSlightlySmallDpi", 800, 600, 700, 600, true,  { 700, 600 }, { 700, 600 }, { 800, 600 } },
    // The size check changes nothing within 5 pixels and follows from 6 on.
    OpeningSizeCase { "fivePixelsOff",          640, 480, 645, 475, false, { 645, 475 }, { 645, 475 }, { 645, 475 } },
    OpeningSizeCase { "sixPixelsOff",           640, 480, 646, 480, false, { 646, 480 }, { 640, 480 }, { 640, 480 } },
    // No rectangle: the window's own size, at least 32.
    OpeningSizeCase { "tinyWindowNoRectangle",    0,   0,  10,  10, false, {  10,  10 }, {  32,  32 }, {  32,  32 } }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
class EditorScale : public EditorTest {};

TEST_F (EditorScale, ADpiAwareEffectGetsTheContentScaleAndNoPeriodicSizeCheck)
{
    createEditor ([] (auto& s) { s.canDoDpiScaling = true; });
    showInHostWindow();
    pump (50);      // the peer's first scale notification

    EXPECT_GE (contentScaleCount (effect), 1);
    EXPECT_FLOAT_EQ (lastContentScale (effect), 1.0f);

    // No rectangle reads on the idle timer.
    const auto reads = count (vst2::effEditGetRect);
    ASSERT_TRUE (pumpUntil ([this] { return count (vst2::effEditIdle) >= 12; }));
    EXPECT_EQ (count (vst2::effEditGetRect), reads);

    // User scale: the effect scales itself and asks for its new size.
    auto sent = contentScaleCount (effect);
    window->setScaleFactor (1.5f);
    EXPECT_EQ (contentScaleCount (effect), sent + 1);
    EXPECT_FLOAT_EQ (lastContentScale (effect), 1.5f);
    EXPECT_EQ (windowSize (engineWindow()), std::pair (960, 720));
    EXPECT_EQ (componentSize (*editor), std::pair (960, 720));

    // Native scale: native x user.
    sent = contentScaleCount (effect);
    window->applyNativeScale (2.0f);
    EXPECT_EQ (contentScaleCount (effect), sent + 1);
    EXPECT_FLOAT_EQ (lastContentScale (effect), 3.0f);

    // Each visibility change tells it again.
    sent = contentScaleCount (effect);
    editor->setVisible (false);
    editor->setVisible (true);
    EXPECT_GE (contentScaleCount (effect), sent + 2);
    EXPECT_FLOAT_EQ (lastContentScale (effect), 3.0f);
}

TEST_F (EditorScale, AnEffectThatIsNotDpiAwareGetsNoContentScaleButPeriodicSizeChecks)
{
    createEditor();
    showInHostWindow();

    window->setScaleFactor (1.5f);
    window->applyNativeScale (1.25f);
    EXPECT_EQ (contentScaleCount (effect), 0);

    const auto reads = count (vst2::effEditGetRect);
    ASSERT_TRUE (pumpUntil ([this] { return count (vst2::effEditIdle) >= 12; }));
    EXPECT_GT (count (vst2::effEditGetRect), reads);
}

TEST_F (EditorScale, PhysicalSizesBecomeLogicalRoundedOutwards)
{
    createEditor();
    showInHostWindow();
    pump (50);      // the peer's first scale notification, 1.0 here
    window->applyNativeScale (1.5f);

    struct Case { int width, height; std::pair<int, int> logical; };

    for (const auto& c : { Case { 300, 200, { 200, 134 } },
                           Case { 301, 200, { 201, 134 } },
                           Case { 3, 3, { 2, 2 } } })
    {
        const auto logical = window->toLogicalSize ({ 0, 0, c.width, c.height });
        EXPECT_EQ (std::pair (logical.getWidth(), logical.getHeight()), c.logical) << c.width << " x " << c.height;
    }

    // The check after the scale change took the engine's 640 x 480 to logical pixels.
    EXPECT_EQ (componentSize (*editor), std::pair (427, 320));

    // A size request is converted alike.
    engineActs (engine::ActionKind::hostCall, vst2::audioMasterSizeWindow, 300, 200);
    EXPECT_EQ (componentSize (*editor), std::pair (200, 134));
}
