/*
 * Chooses the editor the host gets: a message panel when there is no engine, otherwise the
 * engine's editor wrapped in a holder. A holder that already wraps that same editor is reused.
 */
#include "adapter/AdapterAudioProcessor.h"
#include "adapter/AdapterAudioProcessorEditor.h"

juce::AudioProcessorEditor* AdapterAudioProcessor::createEditor()
{
    if (engineInstance == nullptr)
        return new AdapterAudioProcessorEditor (*this);

    auto* editor = engineInstance->createEditorIfNeeded();

    if (editor == nullptr)
        return nullptr;

    // An engine editor that is already open is already held: hand out its holder.
    if (auto* holder = dynamic_cast<AdapterEngineEditor*> (editor->getParentComponent()))
        if (holder->getEngineEditor() == editor)
            return holder;

    // The new holder takes ownership of the editor it is given.
    editor->setResizable (false, false);
    return new AdapterEngineEditor (*this, std::unique_ptr<juce::AudioProcessorEditor> (editor));
}

bool AdapterAudioProcessor::hasEditor() const
{
    return true;
}
