// The editor window of an engine instance: opening and closing the effect's own
// editor, size checks, content scale, editor idle and key forwarding.

#include <vst2host/VSTPluginWindow.h>

#include <platform/NativeWindow.h>
#include <platform/NativeWindowKeys.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace vst2;
namespace platform = glimmerlath::platform;

namespace
{
    // Every existing window of the process, the last brought to front at the end.
    std::vector<VSTPluginWindow*> openEditorWindows;

    // Set while an effEditIdle call is in progress, for all windows together.
    bool insideEditIdle = false;

    constexpr int noChildWindowWidth = 300, noChildWindowHeight = 150;
    constexpr int minimumEditorSide = 32;
    constexpr int sizeFixMinimumSide = 51, sizeFixMaximumSide = 1999;
    constexpr int sizeFixTolerance = 2, sizeFixMinimumChange = 350;
    constexpr int sizeCheckTolerance = 5;
    constexpr int sizeCheckEveryTicks = 10;
    constexpr int idleTimerBaseMs = 18, idleTimerSpreadMs = 5;

    const juce::Colour opaqueBlack (0xff000000);

    bool isInSizeFixRange (int side)
    {
        return side >= sizeFixMinimumSide && side <= sizeFixMaximumSide;
    }
}

//==============================================================================
VSTPluginWindow::ViewComponent::ViewComponent()
{
    setOpaque (true);
}

VSTPluginWindow::ViewComponent::~ViewComponent() = default;

void VSTPluginWindow::ViewComponent::attachToPeer()
{
    auto* peer = getPeer();

    if (peer == nullptr)
    {
        nativeWindow.reset();
        return;
    }

    auto* peerWindow = peer->getNativeHandle();

    if (nativeWindow != nullptr && nativeWindow->getParent() == peerWindow)
        return;

    nativeWindow = std::make_unique<platform::NativeChildWindow>();

    if (! nativeWindow->create (peerWindow))
        nativeWindow.reset();

    updateNativeBounds();
}

void* VSTPluginWindow::ViewComponent::getNativeHandle() const
{
    return nativeWindow != nullptr ? nativeWindow->getHandle() : nullptr;
}

void VSTPluginWindow::ViewComponent::updateNativeBounds()
{
    auto* peer = getPeer();

    if (nativeWindow == nullptr || peer == nullptr || nativeWindow->getParent() != peer->getNativeHandle())
        return;

    if (! isShowing())
    {
        nativeWindow->setVisible (false);
        return;
    }

    // The peer's window is in physical pixels of the peer's component.
    auto& top = peer->getComponent();
    const auto scale = top.getDesktopScaleFactor() * (float) peer->getPlatformScaleFactor();
    const auto area = top.getLocalArea (this, getLocalBounds()).toFloat() * scale;

    nativeWindow->setBounds (area.toNearestInt());
    nativeWindow->setVisible (true);
}

void VSTPluginWindow::ViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (opaqueBlack);
}

void VSTPluginWindow::ViewComponent::resized()              { updateNativeBounds(); }
void VSTPluginWindow::ViewComponent::moved()                { updateNativeBounds(); }
void VSTPluginWindow::ViewComponent::visibilityChanged()    { updateNativeBounds(); }

//==============================================================================
void VSTPluginWindow::ScaleNotifierCallback::operator() (float newScale) const
{
    juce::Component::SafePointer<VSTPluginWindow> safeWindow (&window);

    juce::MessageManager::callAsync ([safeWindow, newScale]
    {
        if (auto* w = safeWindow.getComponent())
            w->applyNativeScale (newScale);
    });
}

//==============================================================================
VSTPluginWindow::VSTPluginWindow (VSTPluginInstance& instance)
    : juce::AudioProcessorEditor (instance),
      juce::ComponentMovementWatcher (this),
      pluginInstance (instance),
      scaleNotifier (this, ScaleNotifierCallback { *this }),
      keyHook (std::make_unique<platform::NativeKeyHook>())
{
    openEditorWindows.push_back (this);

    const auto rect = readEffectRectangle();
    // Each side is kept at least 1. Without a rectangle from the effect the window starts at 1 by
    // 1 until the editor is opened.
    const auto physical = rect.has_value() ? juce::Rectangle<int> (juce::jmax (1, rect->getWidth()), juce::jmax (1, rect->getHeight()))
                                           : juce::Rectangle<int> (1, 1);
    const auto size = toLogicalSize (physical);
    setBounds (getX(), getY(), size.getWidth(), size.getHeight());

    setOpaque (true);
    setVisible (true);
    embeddedComponent.setVisible (true);
    // embeddedComponent gets its bounds from componentMovedOrResized once a peer exists.
    addChildComponent (embeddedComponent);
}

VSTPluginWindow::~VSTPluginWindow()
{
    // The editor is closed while the instance is still usable. The window then leaves the list
    // before the instance is told it is gone, so the key hook can no longer find it.
    closeEffectEditor();
    openEditorWindows.erase (std::remove (openEditorWindows.begin(), openEditorWindows.end(), this),
                             openEditorWindows.end());
    pluginInstance.editorBeingDeleted (this);
}

//==============================================================================
IntPtr VSTPluginWindow::dispatch (int32_t opcode, int32_t index, IntPtr value, void* ptr, float opt)
{
    return pluginInstance.dispatchOpcode (opcode, index, value, ptr, opt);
}

void VSTPluginWindow::sendContentScale (float scale)
{
    // The scale travels in the opt argument of effVendorSpecific, with fixed index and value
    // constants.
    dispatch (effVendorSpecific, kContentScaleIndex, kContentScaleValue, nullptr, scale);
}

std::optional<juce::Rectangle<int>> VSTPluginWindow::readEffectRectangle()
{
    ERect* rect = nullptr;
    // effEditGetRect fills a pointer to the effect's rectangle. If it leaves the pointer null, no
    // size is known.
    dispatch (effEditGetRect, 0, 0, &rect);

    if (rect == nullptr)
        return {};

    return juce::Rectangle<int> (rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

juce::Rectangle<int> VSTPluginWindow::toLogicalSize (juce::Rectangle<int> physical) const
{
    // Physical pixels are divided by the native and desktop scales together and rounded outward.
    // For example, at native scale 1.5 and desktop scale 1, 300 by 150 becomes 200 by 100, and 301
    // wide becomes 201, not 200.
    const auto scale = nativeScaleFactor * getDesktopScaleFactor();
    const auto logical = juce::Rectangle<float> ((float) physical.getX() / scale,
                                                 (float) physical.getY() / scale,
                                                 (float) physical.getWidth() / scale,
                                                 (float) physical.getHeight() / scale).getSmallestIntegerContainer();
    // The result is converted from top-level coordinates into this component's own space.
    return getLocalArea (nullptr, logical);
}

bool VSTPluginWindow::setSizeFromEffect (int32_t width, int32_t height)
{
    const auto size = toLogicalSize ({ 0, 0, width, height });
    setBounds (getX(), getY(), size.getWidth(), size.getHeight());
    return true;
}

//==============================================================================
void VSTPluginWindow::openEffectEditor()
{
    if (isOpen)
        return;

    juce::Logger::writeToLog ("Opening VST UI: " + pluginInstance.getName());
    // isOpen is set before any call to the effect, so a nested call to openEffectEditor during
    // those calls returns at once.
    isOpen = true;

    // When the effect answers yes to the view DPI scaling query, the combined scale is sent before
    // effEditOpen. Such effects then skip the periodic size checks.
    isDPIAware = canDoAnswerIsYes (dispatch (effCanDo, 0, 0, const_cast<char*> (effectCanDo::supportsViewDpiScaling)));

    if (isDPIAware)
        sendContentScale (nativeScaleFactor * userScaleFactor);

    readEffectRectangle();

    embeddedComponent.attachToPeer();
    auto* parentWindow = embeddedComponent.getNativeHandle();

    // Without a parent window the effect is not asked to open its editor at all.
    if (parentWindow == nullptr)
    {
        isOpen = false;
        setBounds (getX(), getY(), noChildWindowWidth, noChildWindowHeight);
        return;
    }

    dispatch (effEditOpen, 0, 0, parentWindow);
    const auto rect = readEffectRectangle();
    dispatch (effGetProgram);
    // When the reply is 0, keyPressed and keyStateChanged return true and no key hook is
    // installed. Otherwise the hook below forwards the effect window's keys.
    pluginWantsKeys = dispatch (effKeysRequired) == 0;

    // Any hook from an earlier opening is released before a new one is installed.
    keyHook->remove();
    auto* child = platform::getFirstChildWindow (parentWindow);

    if (child == nullptr)
    {
        // The effect made no window; its editor is closed again so that the next
        // opening is not a second effEditOpen without an effEditClose between.
        isOpen = false;
        dispatch (effEditClose);
        setBounds (getX(), getY(), noChildWindowWidth, noChildWindowHeight);
        return;
    }

    if (! pluginWantsKeys)
        keyHook->install (child, effectWindowHookProc);

    const auto childRect = platform::getWindowRectangle (child).value_or (juce::Rectangle<int>());
    auto w = childRect.getWidth();
    auto h = childRect.getHeight();

    if (rect.has_value())
    {
        const auto rw = rect->getWidth();
        const auto rh = rect->getHeight();

        // The child window is resized only when its size disagrees with the reported rectangle by
        // more than 2 pixels on a side within 51 to 1999, or it has a zero side, and a side also
        // differs by more than 350. For example, rect 800x600 with child 400x600 is resized; child
        // 700x600 is kept.
        const bool differs = (isInSizeFixRange (rw) && isInSizeFixRange (rh)
                                && (std::abs (w - rw) > sizeFixTolerance || std::abs (h - rh) > sizeFixTolerance))
                             || (w == 0 && rw > 0)
                             || (h == 0 && rh > 0);
        const bool farOff = std::abs (rw - w) > sizeFixMinimumChange || std::abs (rh - h) > sizeFixMinimumChange;

        if (differs && farOff)
        {
            platform::setWindowSize (child, rw, rh);
            const auto fixed = platform::getWindowRectangle (child).value_or (juce::Rectangle<int>());
            // If the child window does not take the size, later size checks are skipped for good.
            pluginRefusesToResize = fixed.getWidth() != rw || fixed.getHeight() != rh;
            w = rw;
            h = rh;
        }
    }

    // Each side is at least 32 pixels before conversion to logical size.
    setSizeFromEffect (juce::jmax (w, minimumEditorSide), juce::jmax (h, minimumEditorSide));

    if (! isDPIAware)
        checkEditorSize();

    // nextInt (5) gives 0 to 4, so the idle interval is 18 to 22 ms.
    startTimer (idleTimerBaseMs + juce::Random::getSystemRandom().nextInt (idleTimerSpreadMs));
    repaint();
}

void VSTPluginWindow::closeEffectEditor()
{
    if (! isOpen)
        return;

    juce::Logger::writeToLog ("Closing VST UI: " + pluginInstance.getName());

    // isOpen is cleared first, and the timer stops right after, so no effEditIdle follows
    // effEditClose.
    isOpen = false;
    dispatch (effEditClose);
    stopTimer();

    // Released on the window that was hooked, if it still exists.
    keyHook->remove();
}

void VSTPluginWindow::checkEditorSize()
{
    const auto rect = readEffectRectangle();

    if (! rect.has_value() || pluginRefusesToResize)
        return;

    const auto size = toLogicalSize ({ 0, 0, juce::jmax (1, rect->getWidth()), juce::jmax (1, rect->getHeight()) });

    // Differences of up to 5 logical pixels are ignored. For example, a 400-wide window stays for
    // a 404-wide editor but becomes 410 wide for a 410-wide one.
    if (std::abs (size.getWidth() - getWidth()) > sizeCheckTolerance
        || std::abs (size.getHeight() - getHeight()) > sizeCheckTolerance)
    {
        setBounds (getX(), getY(), size.getWidth(), size.getHeight());
        embeddedComponent.updateNativeBounds();
        // A countdown of 0 makes the next timer tick check the size again instead of waiting 10
        // ticks.
        sizeCheckCountdown = 0;
    }
}

//==============================================================================
void VSTPluginWindow::timerCallback()
{
    if (! isShowing())
        return;

    // The size is checked once every 10 ticks, about every 200 ms.
    if (--sizeCheckCountdown <= 0)
    {
        sizeCheckCountdown = sizeCheckEveryTicks;

        if (! isDPIAware)
            checkEditorSize();
    }

    // The flag is shared by all windows: while one effEditIdle runs, a timer tick from this or any
    // other window skips its own call.
    if (! insideEditIdle)
    {
        insideEditIdle = true;

        {
            // The scope ends right after effEditIdle, so it covers only that call.
            const platform::ScopedDpiAwarenessOfWindow dpiAwareness (platform::getFirstChildWindow (embeddedComponent.getNativeHandle()));
            dispatch (effEditIdle);
        }

        insideEditIdle = false;
    }
}

void VSTPluginWindow::componentMovedOrResized (bool, bool)
{
    // Setting the child's bounds can lead back here. The flag drops such nested calls, and nothing
    // is done without a peer.
    if (recursiveResize || getPeer() == nullptr)
        return;

    const juce::ScopedValueSetter<bool> resizing (recursiveResize, true);
    embeddedComponent.setBounds (0, 0, getWidth(), getHeight());

    // A move of a parent leaves the bounds as they were but moves the native window.
    embeddedComponent.updateNativeBounds();
}

void VSTPluginWindow::componentPeerChanged()
{
    // The editor's parent native window belonged to the old peer, so the editor is closed before
    // that window is replaced. It is reopened only when a new peer exists.
    closeEffectEditor();

    // The native window belongs to the peer's window: it follows the peer.
    embeddedComponent.attachToPeer();

    if (getPeer() != nullptr)
    {
        openEffectEditor();
        componentMovedOrResized (true, true);
    }
}

void VSTPluginWindow::componentVisibilityChanged()
{
    if (isShowing())
    {
        openEffectEditor();
    }
    else
    {
        juce::PluginDescription description;
        pluginInstance.fillInPluginDescription (description);

        // Such editors stay open while hidden.
        if (! description.manufacturerName.containsIgnoreCase ("Loud Technologies"))
            closeEffectEditor();
    }

    // The scale is sent again after every visibility change.
    if (isDPIAware)
        sendContentScale (nativeScaleFactor * userScaleFactor);

    componentMovedOrResized (true, true);
}

//==============================================================================
void VSTPluginWindow::setScaleFactor (float newScale)
{
    // The user scale is kept even for effects without DPI scaling. Those are resized through
    // checkEditorSize instead.
    userScaleFactor = newScale;

    if (isDPIAware)
        sendContentScale (newScale * nativeScaleFactor);

    checkEditorSize();
}

void VSTPluginWindow::applyNativeScale (float newScale)
{
    // The new native scale changes both the scale sent to the effect and the logical size derived
    // from the effect's pixels.
    nativeScaleFactor = newScale;

    if (isDPIAware)
        sendContentScale (newScale * userScaleFactor);

    checkEditorSize();
    embeddedComponent.updateNativeBounds();
    componentMovedOrResized (true, true);
}

//==============================================================================
void VSTPluginWindow::mouseDown (const juce::MouseEvent&)
{
    // Taking focus here also brings the window to front, which moves it to the end of
    // openEditorWindows.
    toFront (true);
}

void VSTPluginWindow::paint (juce::Graphics& g)
{
    g.fillAll (opaqueBlack);
}

bool VSTPluginWindow::keyPressed (const juce::KeyPress&)
{
    // Returning true consumes the key, which happens only for effects whose effKeysRequired reply
    // was 0.
    return pluginWantsKeys;
}

bool VSTPluginWindow::keyStateChanged (bool)
{
    return pluginWantsKeys;
}

void VSTPluginWindow::broughtToFront()
{
    auto found = std::find (openEditorWindows.begin(), openEditorWindows.end(), this);

    // The window moves to the end of the list. For example, [A, B, C] with B brought to front
    // becomes [A, C, B].
    if (found != openEditorWindows.end())
        std::rotate (found, found + 1, openEditorWindows.end());
}

//==============================================================================
bool VSTPluginWindow::effectWindowHookProc (void* window, const platform::NativeKeyMessage& message)
{
    VSTPluginWindow* owner = nullptr;

    // The search runs from the end, so the window most recently brought to front is matched first.
    // A window is matched by the first child of its native parent.
    for (auto i = openEditorWindows.size(); i-- > 0;)
    {
        auto* candidate = openEditorWindows[i];

        if (auto* parentWindow = candidate->embeddedComponent.getNativeHandle();
            parentWindow != nullptr && platform::getFirstChildWindow (parentWindow) == window)
        {
            owner = candidate;
            break;
        }
    }

    // Messages for a window that no open editor owns are not taken.
    if (owner == nullptr)
        return false;

    using Kind = platform::NativeKeyMessage::Kind;

    switch (message.kind)
    {
        case Kind::keyDown:
        case Kind::keyUp:
        case Kind::character:
        case Kind::systemKeyDown:
        case Kind::systemKeyUp:
        case Kind::appCommand:
            // Key, character and app-command messages are passed on to the top-level peer's native
            // window, so the host sees keys typed into the effect's window.
            if (auto* peer = owner->getTopLevelComponent()->getPeer())
                platform::sendKeyMessage (peer->getNativeHandle(), message);
            break;

        case Kind::deadCharacter:
        case Kind::systemCharacter:
        case Kind::other:
            break;
    }

    // The effect's window then handles every message itself.
    return true;
}
