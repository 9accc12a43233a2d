// The host callback answers that depend on an instance, the idle timer and
// the deferred display update.

#include <vst2host/VSTPluginInstance.h>

using namespace vst2;

namespace
{
    constexpr int idleTimerIntervalMs = 50;
}

juce::AudioProcessorParameter* VSTPluginInstance::parameterForEffectIndex (int32_t index) const
{
    const auto& parameters = getParameters();

    // Casting both sides to unsigned turns a negative index into a huge value, so one comparison
    // rejects both negatives and indexes past the end: -1 becomes 4294967295.
    if ((uint32_t) index < (uint32_t) parameters.size())
        return parameters.getUnchecked (index);

    return nullptr;
}

IntPtr VSTPluginInstance::handleEffectRequest (int32_t opcode, int32_t index, IntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case audioMasterAutomate:
            if (auto* parameter = parameterForEffectIndex (index))
                parameter->sendValueChangedMessageToListeners (opt);

            return 0;

        case audioMasterIdle:
            serviceIdleRequest();
            return 0;

        case audioMasterPinConnected:
        {
            const auto numChannels = value == 0 ? getTotalNumInputChannels() : getTotalNumOutputChannels();
            // A value of 0 asks about inputs and anything else about outputs. The answer is 0 for
            // an existing channel and 1 otherwise, so with 2 outputs, index 1 gives 0 and index 2
            // gives 1.
            return (uint32_t) index < (uint32_t) numChannels ? 0 : 1;
        }

        case audioMasterWantMidi:
            wantsMidi.exchange (true);
            return 0;

        case audioMasterGetTime:
            // The address of the instance's own timeInfo member, which stays valid as long as the
            // instance does.
            return reinterpret_cast<IntPtr> (&timeInfo);

        case audioMasterProcessEvents:
            if (ptr != nullptr)
            {
                const juce::ScopedLock lock (incomingMidiLock);
                VstEventBuffer::copyEventsToMidiBuffer (static_cast<const VstEvents*> (ptr), incomingMidi);
                // The release store pairs with an acquire load, so a reader that sees the flag
                // also sees the events copied under the lock.
                effectSentEvents.store (true, std::memory_order_release);
            }

            return 0;

        case audioMasterTempoAt:
            return hostExtras != nullptr ? hostExtras->getTempoAt (value) : 0;

        case audioMasterIOChanged:
            if (auto* e = effect)
                setLatencySamples (e->initialDelay);

            return 0;

        case audioMasterNeedIdle:
            // The timer keeps sending effIdle every 50 ms until the effect answers 0.
            startTimer (idleTimerIntervalMs);
            return 0;

        case audioMasterSizeWindow:
            // Components belong to the message thread; a request from any
            // other thread is applied there later.
            if (juce::MessageManager::existsAndIsCurrentThread())
                resizeEditorFromEffect (index, (int) value);
            else
                editorResizeRequest.request (index, (int) value);

            // The answer is 1 whether the resize happens now or is deferred.
            return 1;

        case audioMasterGetSampleRate:
        {
            const auto rate = getSampleRate();
            // When the rate or block size is not set yet, 44100 and 512 are reported instead.
            return rate > 0 ? (IntPtr) rate : 44100;
        }

        case audioMasterGetBlockSize:
        {
            const auto size = getBlockSize();
            return size > 0 ? size : 512;
        }

        case audioMasterGetCurrentProcessLevel:
            return isNonRealtime() ? kVstProcessLevelOffline : 0;

        case audioMasterGetAutomationState:
            return hostExtras != nullptr ? (IntPtr) hostExtras->getAutomationState() : 0;

        case audioMasterGetDirectory:
            // This points into the module's folderPath string and is valid only while the module
            // is held.
            return module != nullptr ? reinterpret_cast<IntPtr> (module->folderPath.toRawUTF8()) : 0;

        case audioMasterUpdateDisplay:
            triggerAsyncUpdate();
            return 0;

        case audioMasterBeginEdit:
            if (auto* parameter = parameterForEffectIndex (index))
                parameter->beginChangeGesture();

            return 0;

        case audioMasterEndEdit:
            if (auto* parameter = parameterForEffectIndex (index))
                parameter->endChangeGesture();

            return 0;

        // These numbered opcodes are answered with 0 here and never reach handleGeneralRequest.
        case 9: case 12:
        case 18: case 19: case 20: case 21: case 22:
        case 25: case 26: case 27: case 28: case 29:
        case 31: case 35: case 36:
        case 38: case 39: case 40:
            return 0;

        default:
            return handleGeneralRequest (opcode, ptr);
    }
}

void VSTPluginInstance::serviceIdleRequest()
{
    // Work is skipped while any effect call is in progress or off the message thread, so an idle
    // request made during a dispatch never re-enters the effect.
    if (effectCallDepth != 0 || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Idle requests made from inside this work are ignored.
    const CallbackNestingGuard guard;

    juce::Timer::callPendingTimersSynchronously();
    handleUpdateNowIfNeeded();

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}

void VSTPluginInstance::timerCallback()
{
    // An effIdle answer of 0, which is also what dispatchOpcode returns once the effect is gone,
    // stops the timer.
    if (dispatchOpcode (effIdle, 0, 0, nullptr, 0.0f) == 0)
        stopTimer();
}

void VSTPluginInstance::handleAsyncUpdate()
{
    updateHostDisplay (ChangeDetails().withProgramChanged (true).withParameterInfoChanged (true));
}

//==============================================================================
void VSTPluginInstance::EditorResizeRequest::request (int width, int height)
{
    // Width goes in the high 32 bits and height in the low, both as unsigned so a negative height
    // cannot sign-extend over the width. 800×600 packs to 0x0000032000000258, and a later request
    // overwrites an earlier one that has not been applied yet.
    pendingSize = ((juce::int64) (uint32_t) width << 32) | (uint32_t) height;
    triggerAsyncUpdate();
}

void VSTPluginInstance::EditorResizeRequest::handleAsyncUpdate()
{
    const auto size = pendingSize.load();
    // Going through uint32_t and then int32_t restores negative values exactly.
    instance.resizeEditorFromEffect ((int) (int32_t) (uint32_t) (size >> 32), (int) (int32_t) (uint32_t) size);
}
