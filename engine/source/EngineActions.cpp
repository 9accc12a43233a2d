// What a test asks an instance to do, now or at a later point.

#include "Engine.h"
#include "EngineEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glimmerlath::engine
{

// Both settings kinds run at once under stateLock, whatever their trigger. Any other action with
// trigger now runs at once through execute, and every other trigger stores a copy in the queue for
// runActions to pick up.
int64_t Engine::perform (const EngineAction& action)
{
    if (action.kind == ActionKind::getSettings || action.kind == ActionKind::applySettings)
    {
        // With null data both settings kinds return 0 and leave the state untouched.
        if (action.data == nullptr)
            return 0;

        {
            std::lock_guard<std::recursive_mutex> lock (stateLock);

            if (action.kind == ActionKind::getSettings)
            {
                *static_cast<EngineSettings*> (action.data) = settings;
                return 1;
            }

            settings = *static_cast<const EngineSettings*> (action.data);
            // mirrorSettings runs here while stateLock is held, as its declaration requires.
            // Resetting idleCount makes the idle answers start over with the new settings.
            mirrorSettings();
            idleCount = 0;      // idle answers count from here
        }

        // This runs after the lock block, with the current scale, so that an editor size from the
        // new settings takes effect.
        setContentScale (contentScale);     // the editor size may have changed
        return 1;
    }

    if (action.trigger == ActionTrigger::now)
    {
        // A null data pointer reaches execute as nullptr. A pointer with dataSize 0 reaches it as
        // an empty vector, which still counts as data given.
        std::vector<uint8_t> data;

        if (action.data != nullptr && action.dataSize > 0)
            data.assign (static_cast<const uint8_t*> (action.data), static_cast<const uint8_t*> (action.data) + action.dataSize);

        return execute (action, action.data != nullptr ? &data : nullptr);
    }

    QueuedAction queued;
    queued.action = action;
    queued.hasData = action.data != nullptr;
    // The caller's pointer is dropped from the queued copy and its bytes are kept in queued.data.
    // hasData records that a pointer was given, even when dataSize is 0.
    queued.action.data = nullptr;

    if (queued.hasData && action.dataSize > 0)
        queued.data.assign (static_cast<const uint8_t*> (action.data), static_cast<const uint8_t*> (action.data) + action.dataSize);

    std::lock_guard<std::mutex> lock (actionLock);
    queuedActions.push_back (std::move (queued));
    // The count is stored under the lock with release order. It pairs with the acquire load in
    // runActions, so a nonzero count means entries are there to find.
    numQueuedActions.store (queuedActions.size(), std::memory_order_release);
    return 1;
}

// Due actions are moved out under actionLock and run only after the lock is released. An action
// whose host call comes back into perform can then queue more actions without blocking on
// actionLock.
void Engine::runDueActions (ActionTrigger trigger, int32_t opcode)
{
    std::vector<QueuedAction> due;

    {
        std::lock_guard<std::mutex> lock (actionLock);

        for (auto it = queuedActions.begin(); it != queuedActions.end();)
        {
            // nextDispatch actions must also match the opcode. For example, one with triggerOpcode
            // 12 stays queued while other opcodes are dispatched.
            if (it->action.trigger == trigger && (trigger != ActionTrigger::nextDispatch || it->action.triggerOpcode == opcode))
            {
                due.push_back (std::move (*it));
                it = queuedActions.erase (it);
            }
            else
            {
                ++it;
            }
        }

        numQueuedActions.store (queuedActions.size(), std::memory_order_release);
    }

    for (auto& queued : due)
        execute (queued.action, queued.hasData ? &queued.data : nullptr);
}

int64_t Engine::execute (const EngineAction& action, std::vector<uint8_t>* data)
{
    switch (action.kind)
    {
        case ActionKind::hostCall:
        {
            // Data becomes a zero-padded buffer the host may also write into (strings, names).
            std::vector<char> buffer;
            void* ptr = action.ptr;

            if (data != nullptr)
            {
                // The buffer is at least 512 bytes and always one byte longer than the data. For
                // example, 3 bytes give 512 bytes with zeros after them, and 600 bytes give 601
                // bytes ending in a zero.
                buffer.assign (std::max<size_t> (512, data->size() + 1), 0);
                std::copy (data->begin(), data->end(), buffer.begin());
                ptr = buffer.data();
            }

            return callHost (action.opcode, action.index, action.value, ptr, action.opt);
        }

        case ActionKind::sendMidi:
        {
            if (data == nullptr || data->empty())
                return 0;

            MidiMessage message;
            // The index carries the message's delta frames.
            message.deltaFrames = action.index;
            message.bytes = *data;
            sendMidi ({ message });
            return 1;
        }

        case ActionKind::setChannels:
        {
            {
                std::lock_guard<std::recursive_mutex> lock (stateLock);
                // Negative counts clamp to 0. The arrangements are cleared because they describe
                // the old channel counts.
                effect.numInputs = std::max (0, action.index);
                effect.numOutputs = (int32_t) std::max<int64_t> (0, action.value);
                inputArrangement.clear();
                outputArrangement.clear();
            }

            return callHost (vst2::audioMasterIOChanged, 0, 0, nullptr, 0.0f);
        }

        case ActionKind::setLatency:
            effect.initialDelay = (int32_t) action.value;
            return callHost (vst2::audioMasterIOChanged, 0, 0, nullptr, 0.0f);

        case ActionKind::editParameter:
        {
            // The host gets begin, automate and end for any index, but the value is stored only
            // when the index is within numParams.
            callHost (vst2::audioMasterBeginEdit, action.index, 0, nullptr, 0.0f);

            {
                std::lock_guard<std::recursive_mutex> lock (stateLock);

                if (action.index >= 0 && action.index < effect.numParams)
                    currentProgram().values[(size_t) action.index] = action.opt;
            }

            callHost (vst2::audioMasterAutomate, action.index, 0, nullptr, action.opt);
            callHost (vst2::audioMasterEndEdit, action.index, 0, nullptr, 0.0f);
            return 1;
        }

        case ActionKind::resizeEditor:
        {
            const auto width = action.index;
            const auto height = (int32_t) action.value;

            {
                // The new size becomes the editor's own; a later content scale starts from it.
                std::lock_guard<std::recursive_mutex> lock (stateLock);
                // The stored size is unscaled. For example, width 800 at scale 2 stores
                // editorWidth 400, while rect keeps the size as given.
                settings.editorWidth  = (int32_t) std::lround (width  / contentScale);
                settings.editorHeight = (int32_t) std::lround (height / contentScale);
                rect = { 0, 0, (int16_t) height, (int16_t) width };
            }

            // Only an open window is resized. A closed editor keeps just the stored size.
            if (editor->isOpen())
                editor->resize (width, height);

            return callHost (vst2::audioMasterSizeWindow, width, height, nullptr, 0.0f);
        }

        // These kinds are handled in perform, so here they return 0.
        case ActionKind::getSettings:
        case ActionKind::applySettings:
            break;
    }

    return 0;
}

} // namespace glimmerlath::engine
