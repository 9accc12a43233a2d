// The instance's side of its editor: making it, and resizing it for the effect.

#include <vst2host/VSTPluginInstance.h>
#include <vst2host/VSTPluginWindow.h>

juce::AudioProcessorEditor* VSTPluginInstance::createEditor()
{
    if (effect != nullptr && (effect->flags & vst2::effFlagsHasEditor) != 0)
        return new VSTPluginWindow (*this);

    return nullptr;
}

void VSTPluginInstance::resizeEditorFromEffect (int width, int height)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto* window = dynamic_cast<VSTPluginWindow*> (getActiveEditor()))
    {
        // A side of zero or less from the effect would hide the editor altogether.
        const auto size = window->toLogicalSize ({ 0, 0, juce::jmax (1, width), juce::jmax (1, height) });
        window->setBounds (window->getX(), window->getY(), size.getWidth(), size.getHeight());
    }
}
