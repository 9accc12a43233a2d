#pragma once

#include <cstdint>
#include <memory>

namespace glimmerlath::engine
{

class Engine;

/** The engine's editor: an X11 child window of the host's parent window, on a
    display connection of its own. Used on the host's message thread only.
*/
class EngineEditor
{
public:
    explicit EngineEditor (Engine& owner);
    ~EngineEditor();

    /** Makes the child window of this size inside the parent; false when that fails. */
    bool open (uint64_t parentWindow, int width, int height);
    void close();
    bool isOpen() const noexcept;

    /** Handles pending window events: paints, records key events. */
    void idle();
    void resize (int width, int height);

private:
    struct Native;

    void paint();

    Engine& owner;
    std::unique_ptr<Native> native;
};

} // namespace glimmerlath::engine
