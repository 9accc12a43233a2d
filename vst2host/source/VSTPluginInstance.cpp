// Creation, initialisation, the locked dispatcher call and the closing of an
// engine instance.

#include <vst2host/SpeakerArrangements.h>
#include <vst2host/VSTPluginInstance.h>

#include <platform/FloatingPoint.h>

namespace platform = glimmerlath::platform;
using namespace vst2;

namespace
{
    // A description's root: the element itself or its first child of that name.
    const juce::XmlElement* findParametersStructure (const juce::XmlElement& xml)
    {
        static const juce::String tag ("VSTParametersStructure");

        if (xml.getTagName().equalsIgnoreCase (tag))
            return &xml;

        for (auto* child : xml.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;

        return nullptr;
    }
}

//==============================================================================
vst2::AEffect* VSTPluginInstance::instantiateEffect (ModuleHandle& module)
{
    const CallbackNestingGuard guard;

    try
    {
        platform::resetFloatingPointState();
        juce::Logger::writeToLog ("Creating VST instance: " + module.pluginName);

        auto* effect = module.entryPoint (&audioMaster);

        // A record without a dispatcher cannot be driven at all.
        if (effect != nullptr && effect->magic == kEffectMagic && effect->dispatcher != nullptr)
        {
            platform::resetFloatingPointState();
            return effect;
        }
    }
    catch (...)
    {
    }

    return nullptr;
}

std::unique_ptr<VSTPluginInstance> VSTPluginInstance::createFromEffect (ModuleHandle::Ptr module,
                                                                        double sampleRate,
                                                                        int blockSize,
                                                                        vst2::AEffect* effect)
{
    effect->resvd2 = 0;

    const auto size = juce::jmax (32, blockSize);

    effect->dispatcher (effect, effIdentify, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    effect->dispatcher (effect, effSetBlockSize, 0, size, nullptr, 0.0f);
    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);

    const auto layout = queryBusLayout (effect);

    return std::make_unique<VSTPluginInstance> (std::move (module), layout, effect, sampleRate, size);
}

juce::AudioProcessor::BusesProperties VSTPluginInstance::queryBusLayout (vst2::AEffect* effect)
{
    return queryEffectBusLayout (*effect);
}

bool VSTPluginInstance::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return effect != nullptr && isEffectBusesLayoutSupported (*effect, getBusesLayout(), layouts);
}

//==============================================================================
VSTPluginInstance::VSTPluginInstance (ModuleHandle::Ptr m,
                                      const BusesProperties& layout,
                                      vst2::AEffect* e,
                                      double sampleRate,
                                      int blockSize)
    : AudioPluginInstance (layout),
      effect (e),
      module (std::move (m)),
      pluginName (module->pluginName)
{
    bypassParameter = std::make_unique<VST2BypassParameter> (*this);

    if (module->parameterXml != nullptr)
        if (auto* root = findParametersStructure (*module->parameterXml))
            xmlInfo = std::make_unique<VSTXMLInfo> (*root);

    refreshParameterList();

    effectSupportsBypass = canDoAnswerIsYes (dispatchOpcode (effCanDo, 0, 0, const_cast<char*> (effectCanDo::bypass), 0.0f));

    setRateAndBufferSizeDetails (sampleRate, blockSize);
}

void VSTPluginInstance::initialiseEffect (double sampleRate, int blockSize)
{
    if (isInitialised || effect == nullptr)
        return;

    juce::Logger::writeToLog ("Initialising VST: " + pluginName + " (" + getVersionText() + ")");

    isInitialised = true;
    setRateAndBufferSizeDetails (sampleRate, blockSize);

    dispatchOpcode (effIdentify, 0, 0, nullptr, 0.0f);

    if (sampleRate > 0)
        dispatchOpcode (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);

    if (blockSize > 0)
        dispatchOpcode (effSetBlockSize, 0, juce::jmax (32, blockSize), nullptr, 0.0f);

    dispatchOpcode (effOpen, 0, 0, nullptr, 0.0f);

    if (effect == nullptr)
        return;

    if (juce::jmax (0, effect->numPrograms) < 2)
        dispatchOpcode (effSetProgram, 0, 0, nullptr, 0.0f);
    else
        setCurrentProgram (0);

    for (int pin = effect->numInputs; --pin >= 0;)
        dispatchOpcode (effConnectInput, pin, 1, nullptr, 0.0f);

    for (int pin = effect->numOutputs; --pin >= 0;)
        dispatchOpcode (effConnectOutput, pin, 1, nullptr, 0.0f);

    if ((int32_t) dispatchOpcode (effGetPlugCategory, 0, 0, nullptr, 0.0f) != kPlugCategShell)
        refreshProgramNames();

    const auto midiCapable = canDoAnswerIsYes (dispatchOpcode (effCanDo, 0, 0, const_cast<char*> (effectCanDo::receiveVstMidiEvent), 0.0f));
    wantsMidi.exchange (midiCapable || (effect != nullptr && (effect->flags & effFlagsIsSynth) != 0));

    if (effect != nullptr)
        setLatencySamples (effect->initialDelay);
}

IntPtr VSTPluginInstance::dispatchOpcode (int32_t opcode, int32_t index, IntPtr value, void* ptr, float opt)
{
    if (effect == nullptr)
        return 0;

    const juce::ScopedLock lock (effectLock);
    const CallbackNestingGuard guard;

    try
    {
        if (auto* e = effect)
            return e->dispatcher (e, opcode, index, value, ptr, opt);
    }
    catch (...)
    {
    }

    return 0;
}

//==============================================================================
VSTPluginInstance::~VSTPluginInstance()
{
    if (effect != nullptr && effect->magic == kEffectMagic)
        runClosingStepsOnMessageThread();
}

void VSTPluginInstance::closeEffect()
{
    if (effect != nullptr && effect->magic == kEffectMagic)
    {
        platform::resetFloatingPointState();

        try
        {
            effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
        }
        catch (...)
        {
            // An effect that throws while closing is closed as far as it goes.
        }
    }

    // Nothing of this instance may run on the message thread once the effect
    // is closed (also what the effect asked for while closing), even when the
    // rest of the destructor runs on another thread.
    stopTimer();
    cancelPendingUpdate();
    editorResizeRequest.cancelPendingUpdate();

    // The record belongs to the library, so it is forgotten before the library may go.
    effect = nullptr;
    module = nullptr;
}

namespace
{
    // One posted run of the closing steps: it runs at most once, and is
    // cancelled when the message loop goes away before running it.
    struct ClosingRequest
    {
        enum State { pending, running, done, cancelled };

        bool tryMove (State from, State to) noexcept
        {
            auto expected = (int) from;
            return state.compare_exchange_strong (expected, (int) to);
        }

        std::atomic<int> state { pending };
        juce::WaitableEvent finished;
    };

    struct PostedClosing
    {
        PostedClosing (std::shared_ptr<ClosingRequest> r, std::function<void()> s)
            : request (std::move (r)), steps (std::move (s)) {}

        // A message dropped by a message loop that is shutting down ends here unrun.
        ~PostedClosing()
        {
            if (request->tryMove (ClosingRequest::pending, ClosingRequest::cancelled))
                request->finished.signal();
        }

        void run()
        {
            if (! request->tryMove (ClosingRequest::pending, ClosingRequest::running))
                return;

            steps();
            request->state = ClosingRequest::done;
            request->finished.signal();
        }

        std::shared_ptr<ClosingRequest> request;
        std::function<void()> steps;
    };

    bool messageLoopIsShuttingDown()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm == nullptr || mm->hasStopMessageBeenSent();
    }
}

void VSTPluginInstance::runClosingStepsOnMessageThread()
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
    {
        if (mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager())
        {
            closeEffect();
            return;
        }
    }

    auto request = std::make_shared<ClosingRequest>();

    {
        auto posted = std::make_shared<PostedClosing> (request, [this] { closeEffect(); });
        juce::MessageManager::callAsync ([posted] { posted->run(); });
    }

    // Wait without a time-out while the message loop runs; once it is shutting
    // down, the closing steps are given up unless they have started.
    while (! request->finished.wait (50))
        if (messageLoopIsShuttingDown() && request->tryMove (ClosingRequest::pending, ClosingRequest::cancelled))
            break;

    if (request->state == ClosingRequest::cancelled)
    {
        // The effect stays open: it must not call back into this instance any
        // more, and its library must stay loaded.
        stopTimer();
        cancelPendingUpdate();
        editorResizeRequest.cancelPendingUpdate();
        effect->resvd2 = 0;

        if (module != nullptr)
            module->incReferenceCount();
    }
}
