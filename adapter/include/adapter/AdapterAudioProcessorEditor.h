#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class AdapterAudioProcessor;

//==============================================================================
/** The editor shown when no engine library could be loaded: a fixed 400 x 300
    component that tells the user to run the installer again.
*/
class AdapterAudioProcessorEditor  : public juce::AudioProcessorEditor
{
public:
    explicit AdapterAudioProcessorEditor (AdapterAudioProcessor& owner);
    ~AdapterAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr const char* missingEngineMessage = "Plugin cannot be found, please run installer again !!!";

private:
    AdapterAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdapterAudioProcessorEditor)
};

//==============================================================================
/** The editor the adapter hands to the host when the engine has one: it belongs
    to the adapter and holds the engine's own editor as its only child, taking
    that editor's size.

    Wrappers tell the processor named by the editor when they delete it; with
    the engine's editor handed over directly that would be the engine instance,
    never the adapter. Through this holder the adapter hears of it, and the
    engine's editor is released the way a wrapper releases an editor.
*/
class AdapterEngineEditor  : public juce::AudioProcessorEditor
{
public:
    /** Takes ownership of the engine's editor, made non-resizable. */
    AdapterEngineEditor (AdapterAudioProcessor& owner, std::unique_ptr<juce::AudioProcessorEditor> engineEditor);
    ~AdapterEngineEditor() override;

    /** The scale reaches the engine's editor only; this holder is never transformed. */
    void setScaleFactor (float newScale) override;

    void paint (juce::Graphics&) override;
    void childBoundsChanged (juce::Component* child) override;
    void resized() override;

    juce::AudioProcessorEditor* getEngineEditor() const noexcept    { return engineEditor.get(); }

private:
    std::unique_ptr<juce::AudioProcessorEditor> engineEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdapterEngineEditor)
};
