/*
 * Wraps one child window of the host's parent window and reports its opening, closing, resizing
 * and keys to the owning Engine as event records. open first closes any window already there, so
 * an editor holds at most one window. The close path runs from the destructor too, so a window
 * still open at destruction is reported closed. idle turns the window's pending key events into
 * records.
 */
#include "EngineEditor.h"
#include "EditorWindow.h"
#include "Engine.h"

namespace glimmerlath::engine
{

EngineEditor::EngineEditor (Engine& e) : owner (e) {}

EngineEditor::~EngineEditor()
{
    close();
}

bool EngineEditor::isOpen() const noexcept
{
    return window != nullptr;
}

bool EngineEditor::open (uint64_t parentWindow, int width, int height)
{
    // Reopening reports the old window's closing before the new one opens.
    close();

    if (parentWindow == 0 || width <= 0 || height <= 0)
        return false;

    window = EditorWindow::create (parentWindow, width, height);

    if (window == nullptr)
        return false;

    auto event = makeEvent (EngineEventKind::editorOpened, nullptr);
    event.value = (int64_t) window->handle();
    // ptr carries the parent handle as a pointer-sized integer, and result carries the height.
    event.ptr = reinterpret_cast<const void*> ((uintptr_t) window->parent());
    event.index = width;
    event.result = height;
    owner.report (event);
    return true;
}

void EngineEditor::close()
{
    if (window == nullptr)
        return;

    // The handle is read before reset, because afterwards the window is gone.
    const auto handle = window->handle();
    window.reset();

    auto event = makeEvent (EngineEventKind::editorClosed, nullptr);
    event.value = (int64_t) handle;
    owner.report (event);
}

void EngineEditor::resize (int width, int height)
{
    if (window == nullptr || width <= 0 || height <= 0)
        return;

    window->setSize (width, height);

    auto event = makeEvent (EngineEventKind::editorResized, nullptr);
    event.value = (int64_t) window->handle();
    event.index = width;
    event.result = height;
    owner.report (event);
}

void EngineEditor::idle()
{
    if (window == nullptr)
        return;

    // Reported after the window is done with its events: a listener may close the editor.
    for (const auto& key : window->dispatchPending())
    {
        auto event = makeEvent (EngineEventKind::key, nullptr);
        // The opcode is 2 for a key press and 3 for a release.
        event.opcode = key.press ? 2 : 3;
        event.index = key.code;
        event.value = key.symbol;
        event.result = key.modifiers;
        event.text = key.text.c_str();
        owner.report (event);
    }
}

void EngineEditor::releaseModuleResources()
{
    EditorWindow::releaseModuleResources();
}

} // namespace glimmerlath::engine
