#pragma once

#include <cstdint>
#include <memory>

namespace glimmerlath::engine
{

class Engine;
class EditorWindow;

/** The engine's editor: a child window of the host's parent window that reports
    its life, its size and its keys. Used on the host's message thread only.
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

    /** Frees what the library holds for all editors; called when it unloads. */
    static void releaseModuleResources();

private:
    Engine& owner;
    std::unique_ptr<EditorWindow> window;
};

} // namespace glimmerlath::engine
