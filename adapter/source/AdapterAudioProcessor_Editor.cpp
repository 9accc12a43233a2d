#include "adapter/AdapterAudioProcessor.h"

// The editors live here; until they are in, the engine's own editor is handed
// over as it is and a missing engine shows no window.

juce::AudioProcessorEditor* AdapterAudioProcessor::createEditor()
{
    if (engineInstance == nullptr)
        return nullptr;

    auto* editor = engineInstance->createEditorIfNeeded();

    if (editor != nullptr)
        editor->setResizable (false, false);

    return editor;
}

bool AdapterAudioProcessor::hasEditor() const
{
    return true;
}
