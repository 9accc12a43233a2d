// The editor of an engine instance. Interim bodies: no editor window yet;
// the full editor replaces this file.

#include <vst2host/VSTPluginInstance.h>

juce::AudioProcessorEditor* VSTPluginInstance::createEditor()
{
    return nullptr;
}

void VSTPluginInstance::resizeEditorFromEffect (int, int)
{
    JUCE_ASSERT_MESSAGE_THREAD
}
