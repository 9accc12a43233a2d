/*
 * Provides two editors. The first is a plain panel that draws missingEngineMessage when no engine
 * is loaded. The second is a holder that owns the engine's own editor, takes its size, and keeps
 * it at the origin. The holder's destructor tells the engine's processor that its editor is going
 * before deleting it, as a plug-in wrapper would.
 */
#include "adapter/AdapterAudioProcessorEditor.h"
#include "adapter/AdapterAudioProcessor.h"

//==============================================================================
AdapterAudioProcessorEditor::AdapterAudioProcessorEditor (AdapterAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner)
{
    // A fixed size, because the panel has no children to lay out.
    setSize (400, 300);
}

AdapterAudioProcessorEditor::~AdapterAudioProcessorEditor() = default;

void AdapterAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& lookAndFeel = getLookAndFeel();
    const auto backgroundId = juce::ResizableWindow::backgroundColourId;

    // Uses the look-and-feel's background colour when one is specified, otherwise a fixed colour.
    g.fillAll (lookAndFeel.isColourSpecified (backgroundId) ? lookAndFeel.findColour (backgroundId)
                                                            : juce::Colour (0xff000000));

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (15.0f);
    // The message is fitted to a single line across the whole panel.
    g.drawFittedText (missingEngineMessage, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void AdapterAudioProcessorEditor::resized()
{
}

//==============================================================================
AdapterEngineEditor::AdapterEngineEditor (AdapterAudioProcessor& owner,
                                          std::unique_ptr<juce::AudioProcessorEditor> editor)
    : juce::AudioProcessorEditor (owner),
      engineEditor (std::move (editor))
{
    jassert (engineEditor != nullptr);

    setResizable (false, false);
    setOpaque (true);
    // Takes the engine editor's size, but at least 1 by 1, so a zero-sized engine editor still
    // gives a usable window.
    setSize (juce::jmax (1, engineEditor->getWidth()), juce::jmax (1, engineEditor->getHeight()));
    engineEditor->setTopLeftPosition (0, 0);
    addAndMakeVisible (*engineEditor);
}

AdapterEngineEditor::~AdapterEngineEditor()
{
    // What a wrapper does for the editor it deletes, told to the processor the editor names.
    if (engineEditor != nullptr)
    {
        // The processor is told first, so it drops its pointer to an editor that is about to be
        // destroyed.
        engineEditor->processor.editorBeingDeleted (engineEditor.get());
        engineEditor.reset();
    }
}

void AdapterEngineEditor::setScaleFactor (float newScale)
{
    if (engineEditor != nullptr)
        engineEditor->setScaleFactor (newScale);
}

void AdapterEngineEditor::paint (juce::Graphics& g)
{
    // Only seen where the engine's editor does not cover this one.
    g.fillAll (juce::Colours::black);
}

void AdapterEngineEditor::childBoundsChanged (juce::Component* child)
{
    // Follows the engine editor when it resizes itself; changes to other children are ignored.
    if (child == engineEditor.get())
        setSize (juce::jmax (1, child->getWidth()), juce::jmax (1, child->getHeight()));
}

void AdapterEngineEditor::resized()
{
    // Moves the engine editor back to the origin only when it has drifted away from it.
    if (engineEditor != nullptr && engineEditor->getPosition() != juce::Point<int>())
        engineEditor->setTopLeftPosition (0, 0);
}
