#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glimmerlath::engine
{

/** The editor's native child window: paints itself and collects its key events.
    One implementation file per windowing system; used on the host's message thread only.
*/
class EditorWindow
{
public:
    /** A key event as the window system gave it. */
    struct Key
    {
        bool press = true;
        int32_t code = 0;           // X keycode / Windows scan code
        int64_t symbol = 0;         // X keysym / Windows virtual-key code
        int64_t modifiers = 0;      // X modifier state / shift 1, control 4, alt 8 on Windows
        std::string text;           // typed characters, UTF-8
    };

    /** A child window of this size inside the parent; null when that fails. */
    static std::unique_ptr<EditorWindow> create (uint64_t parentWindow, int width, int height);
    ~EditorWindow();

    uint64_t handle() const noexcept;
    /** The parent as the window system reports it. */
    uint64_t parent() const noexcept;

    void setSize (int width, int height);

    /** Handles pending window events: paints, and gives the key events since the last call. */
    std::vector<Key> dispatchPending();

    /** Frees what the library holds for all its windows; called when it unloads. */
    static void releaseModuleResources();

    struct Native;

private:
    explicit EditorWindow (std::unique_ptr<Native>);
    std::unique_ptr<Native> native;
};

} // namespace glimmerlath::engine
