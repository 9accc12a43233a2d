#pragma once

// A host-side window for editor tests, and where native windows sit in the tree.

#include <engine/EngineProbe.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace testsupport
{

inline uint64_t windowId (void* handle)         { return (uint64_t) (uintptr_t) handle; }
inline void* windowHandle (uint64_t window)     { return (void*) (uintptr_t) window; }

/** A top-level window holding one component at its origin, sized to fit it,
    that records the keys it is sent.
*/
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& content, juce::Colour backgroundToUse = juce::Colours::darkslategrey)
        : background (backgroundToUse)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
        setVisible (true);
        addToDesktop (0);
    }

    uint64_t nativeWindow() const
    {
        auto* peer = getPeer();
        return peer != nullptr ? windowId (peer->getNativeHandle()) : 0;
    }

    juce::Array<juce::KeyPress> keysReceived() const    { return keys; }

    void childBoundsChanged (juce::Component* child) override
    {
        setSize (child->getWidth(), child->getHeight());
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key);
        return true;
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
    }

private:
    const juce::Colour background;
    juce::Array<juce::KeyPress> keys;
};

/** True when the window lies somewhere below the ancestor. */
inline bool isDescendantOf (uint64_t window, uint64_t ancestor)
{
    for (auto w = glimmerlath::engine::EngineProbe::queryWindow (window); w.exists && w.parent != 0;
         w = glimmerlath::engine::EngineProbe::queryWindow (w.parent))
        if (w.parent == ancestor)
            return true;

    return false;
}

} // namespace testsupport
