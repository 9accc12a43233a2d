// The editor shown without an engine: its size, and the message it paints,
// checked pixel by pixel in an image.

#include "AdapterTestSupport.h"

#include <adapter/AdapterAudioProcessor.h>
#include <adapter/AdapterAudioProcessorEditor.h>

#include <gtest/gtest.h>

using namespace adaptertest;

namespace
{
    // Every channel must exceed 0xf0, so glyph-edge pixels blended with the background do not
    // count as white.
    bool isWhite (juce::Colour c)       { return c.getRed() > 0xf0 && c.getGreen() > 0xf0 && c.getBlue() > 0xf0; }

    /** The smallest rectangle holding every pixel that differs from the background. */
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background)
    {
        // Starts empty; the first differing pixel seeds a 1x1 rectangle and each later one is
        // unioned in. Differing pixels at (10,5) and (20,8) give (10,5,11,4). An image that is all
        // background gives an empty rectangle.
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != background)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }

    int countWhite (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Counts white pixels in the area, with its right and bottom edges excluded.
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += isWhite (image.getPixelAt (x, y)) ? 1 : 0;

        return n;
    }
}

TEST (FallbackEditor, PaintsTheMessageInWhiteCentredOnTheBackground)
{
    // With the settings removed the adapter finds no engine, as the assert below confirms, so it
    // must hand out the fallback editor.
    removeSettings();
    const auto adapter = std::make_unique<AdapterAudioProcessor>();
    ASSERT_EQ (adapter->getEngineInstance(), nullptr);
    EXPECT_TRUE (adapter->hasEditor());

    juce::LookAndFeel_V4 custom;
    // The custom background shows that the editor paints the look and feel's colour rather than a
    // fixed one.
    custom.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff204060));

    struct Case { const char* name; juce::LookAndFeel* lookAndFeel; };
    // A null look and feel leaves the editor on the default one.
    const Case cases[] = { { "default look and feel", nullptr }, { "own background colour", &custom } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<juce::AudioProcessorEditor> editor (adapter->createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<AdapterAudioProcessorEditor*> (editor.get()), nullptr);
        EXPECT_EQ (&editor->processor, adapter.get());
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
        EXPECT_FALSE (editor->isResizable());
        EXPECT_EQ (editor->getNumChildComponents(), 0);

        editor->setLookAndFeel (c.lookAndFeel);
        // The background colour is read after the look and feel is set, so each case compares
        // against its own colour.
        const auto background = editor->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

        // The image starts cleared, and paintEntireComponent is called with ignoreAlphaLevel true,
        // so the editor's paint fills it.
        juce::Image image (juce::Image::ARGB, 400, 300, true);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        // The four corners and (200,20), above the text in the middle column, must be pure
        // background.
        for (const auto corner : { juce::Point<int> (0, 0), { 399, 0 }, { 0, 299 }, { 399, 299 }, { 200, 20 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y), background) << corner.toString();

        // One line of text of height 15, centred: its ink lies in the middle
        // band, as wide as the text is in that font, and is white at its core.
        const juce::String message ("Plugin cannot be found, please run installer again !!!");
        // The expected ink width is the message's width in a 15-point font, which the ink must
        // match within 4 pixels.
        const auto textWidth = juce::Font (15.0f).getStringWidthFloat (message);
        const auto ink = inkBounds (image, background);

        EXPECT_NEAR (ink.getCentreX(), 200, 3);
        EXPECT_NEAR (ink.getCentreY(), 150, 4);
        EXPECT_NEAR ((float) ink.getWidth(), textWidth, 4.0f);
        EXPECT_LE (ink.getHeight(), 16);
        EXPECT_GE (ink.getHeight(), 8);
        EXPECT_GT (countWhite (image, ink), 100);

        // The adapter is told before the unique_ptr deletes the editor at the end of the
        // iteration, and the custom look and feel is detached first as well.
        adapter->editorBeingDeleted (editor.get());
        editor->setLookAndFeel (nullptr);
    }
}

TEST (FallbackEditor, WithoutAnEngineEveryCallMakesANewOne)
{
    removeSettings();
    const auto adapter = std::make_unique<AdapterAudioProcessor>();

    // With no engine, two calls in a row give two separate editors, each owned here by its own
    // unique_ptr.
    std::unique_ptr<juce::AudioProcessorEditor> first (adapter->createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (adapter->createEditor());

    ASSERT_NE (dynamic_cast<AdapterAudioProcessorEditor*> (first.get()), nullptr);
    ASSERT_NE (dynamic_cast<AdapterAudioProcessorEditor*> (second.get()), nullptr);
    // Comparing the unique_ptrs compares the pointers they hold.
    EXPECT_NE (first, second);
}
