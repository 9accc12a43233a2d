// What the host learns of the engine's parameters beyond their names: the step
// probe over the engine's value texts, engine-side changes forwarded to the
// host's listeners with their range checks, and the Pro Tools gate, with the
// host type put in through the processor's seam.

#include "../adapter/AdapterTestSupport.h"

#include <adapter/AdapterAudioProcessor.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace adaptertest;
using Processor = juce::AudioProcessor;
using HostType = juce::PluginHostType::HostType;

// Silences the deprecation warnings raised by the legacy index-based parameter calls used
// throughout, such as setParameter and getNumParameters.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    /** The host type the next processors learn, for the life of this object. */
    struct ScopedHostType
    {
        // Stores the type in a function-local static and points the processor's hostTypeSource at
        // a captureless lambda that reads it, so every processor created while this object lives
        // sees that type.
        explicit ScopedHostType (HostType type)
        {
            current() = type;
            AdapterAudioProcessor::hostTypeSource = [] { return current(); };
        }

        // Restores getJuceHostType, whatever hostTypeSource held before.
        ~ScopedHostType()   { AdapterAudioProcessor::hostTypeSource = &AdapterAudioProcessor::getJuceHostType; }

        // One static shared by all instances: a second ScopedHostType overwrites the type the
        // first one set.
        static HostType& current()  { static HostType type {}; return type; }
    };

    /** Makes the engine show a text of our choosing for one parameter, from the value last written to it. */
    class DisplayedText
    {
    public:
        // Installs the probe's single listener and clears it in the destructor. The lambda
        // captures this, so the object must stay put while it lives, and the mutex guards the
        // value between the listener's calls.
        DisplayedText (int parameterIndex, std::function<std::string (float)> textForValue)
            : index (parameterIndex), text (std::move (textForValue))
        {
            probe().setListener ([this] (const engine::EngineEvent& e)
            {
                if (e.index != index)
                    return;

                // Each write to the chosen parameter records its value, so a later text request
                // answers for the value last written.
                if (e.kind == engine::EngineEventKind::setParameter)
                {
                    const std::lock_guard<std::mutex> lock (valueLock);
                    value = e.opt;
                }
                else if (e.kind == engine::EngineEventKind::dispatch && e.opcode == vst2::effGetParamDisplay && e.ptr != nullptr)
                {
                    float shown;
                    {
                        const std::lock_guard<std::mutex> lock (valueLock);
                        shown = value;
                    }

                    // The host's own buffer, read after the engine's answer returns.
                    auto* buffer = static_cast<char*> (const_cast<void*> (e.ptr));
                    // Zeroes 64 bytes and copies at most 63, so the text always ends in a zero
                    // byte; a 70-character text shows its first 63.
                    std::memset (buffer, 0, 64);
                    const auto replacement = text (shown);
                    std::memcpy (buffer, replacement.data(), std::min<size_t> (replacement.size(), 63));
                }
            });
        }

        ~DisplayedText()    { probe().setListener ({}); }

    private:
        int index;
        std::function<std::string (float)> text;
        std::mutex valueLock;
        float value = 0.0f;
    };

    // Records each callback with a kind letter: v for a value change, p for a program change, c
    // for any other change, b and e for gesture begin and end. The shared order vector records
    // which listener heard each value change, and in what sequence.
    struct HostListener : juce::AudioProcessorListener
    {
        struct Call { char kind; int index; float value; };

        std::vector<Call> calls;
        std::vector<HostListener*>* order = nullptr;

        void audioProcessorParameterChanged (Processor*, int index, float value) override
        {
            calls.push_back ({ 'v', index, value });
            if (order != nullptr)
                order->push_back (this);
        }

        void audioProcessorChanged (Processor*, const ChangeDetails& details) override
        {
            calls.push_back ({ details.programChanged ? 'p' : 'c', 0, 0.0f });
        }

        void audioProcessorParameterChangeGestureBegin (Processor*, int index) override   { calls.push_back ({ 'b', index, 0.0f }); }
        void audioProcessorParameterChangeGestureEnd (Processor*, int index) override     { calls.push_back ({ 'e', index, 0.0f }); }
    };

    // Collects this adapter engine's setParameter events for one index, in the order they were
    // recorded.
    std::vector<engine::EngineEvent> engineWrites (AdapterAudioProcessor& adapter, int index)
    {
        std::vector<engine::EngineEvent> writes;
        for (auto& e : probe().events (engine::EngineEventKind::setParameter, adapter.getEngineEffect()))
            if (e.index == index)
                writes.push_back (e);
        return writes;
    }

    // Performs an edit as if made in the engine's own editor, through the probe; the result is
    // ignored.
    void editInEngine (AdapterAudioProcessor& adapter, int index, float value)
    {
        engine::EngineAction edit;
        edit.kind = engine::ActionKind::editParameter;
        edit.index = index;
        edit.opt = value;
        probe().perform (adapter.getEngineEffect(), edit);
    }
}

//==============================================================================
TEST (StepProbe, CountsTextChangesAtEightPoints)
{
    const InstalledEngine installed;
    auto adapter = makeAdapter (Processor::wrapperType_VST3);
    const int drive = engine::kParamDrive;

    // The probes sample at k times 0.125 for k from 0 to 7, so 0.875 is the highest point. The 0.9
    // switch of "change only at 1.0" therefore never shows, and that case sees a single text, like
    // "same text everywhere". Two steps come only from a single change whose first text is not
    // empty.
    const struct Case
    {
        const char* name;
        std::function<std::string (float)> text;
        int steps;
        bool discrete;
    } cases[] =
    {
        { "switch at 0.5",              [] (float v) { return v < 0.5f ? "Off" : "On"; },                 2,    true },
        { "same text everywhere",       [] (float)   { return "Fixed"; },                                   2048, false },
        { "always empty",               [] (float)   { return ""; },                                        2048, false },
        { "three texts",                [] (float v) { return v < 0.25f ? "Low" : v < 0.625f ? "Mid" : "High"; }, 2048, false },
        { "two texts alternating",      [] (float v) { return (int) (v * 8.0f + 0.5f) % 2 == 0 ? "A" : "B"; }, 2048, false },
        { "empty, then one text",       [] (float v) { return v < 0.5f ? "" : "X"; },                       2048, false },
        { "one text, then empty",       [] (float v) { return v < 0.5f ? "X" : ""; },                       2,    true },
        { "change only at 1.0",         [] (float v) { return v < 0.9f ? "Off" : "On"; },                   2048, false },
        { "blanks trimmed away",        [] (float v) { return v < 0.5f ? "  " : "On"; },                    2048, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Drive is set to 0.3 before the listener is installed, so each probe must end by writing
        // 0.3 back.
        adapter->setParameter (drive, 0.3f);
        const DisplayedText shown (drive, c.text);
        probe().clear();

        EXPECT_EQ (adapter->getParameterNumSteps (drive), c.steps);
        EXPECT_EQ (adapter->isParameterDiscrete (drive), c.discrete);

        // Each probe: the eight points in order, then the value from before.
        const auto writes = engineWrites (*adapter, drive);
        // Eighteen writes are two probe runs of eight points plus one restore each, one run for
        // getParameterNumSteps and one for isParameterDiscrete.
        ASSERT_EQ (writes.size(), 18u);
        for (int probeRun = 0; probeRun < 2; ++probeRun)
        {
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ (writes[(size_t) (probeRun * 9 + k)].opt, (float) k * 0.125f);
            EXPECT_EQ (writes[(size_t) (probeRun * 9 + 8)].opt, 0.3f);
        }

        EXPECT_EQ (adapter->getParameter (drive), 0.3f);
    }

    // A hidden switch has two steps but is never discrete.
    const DisplayedText shown (engine::kParamLink, [] (float v) { return v < 0.5f ? "Off" : "On"; });
    EXPECT_EQ (adapter->getParameterNumSteps (engine::kParamLink), 2);
    EXPECT_FALSE (adapter->isParameterDiscrete (engine::kParamLink));
}

//==============================================================================
TEST (EngineChanges, ReachTheHostOnlyForHostParameters)
{
    const InstalledEngine installed;
    // The engine reports 20005 parameters, but the host is shown only 19999, indices 0 to 19998.
    auto adapter = makeAdapter (Processor::wrapperType_AAX, [] (auto& s) { s.numParams = 20005; });
    ASSERT_EQ (adapter->getNumParameters(), 19999);

    std::vector<HostListener*> order;
    HostListener first, second;
    // Both listeners append to one vector, which shows the order in which they are called.
    first.order = second.order = &order;
    adapter->addListener (&first);
    adapter->addListener (&second);

    // Index 19998 is the last host parameter, 19999 the first beyond it, 20004 the engine's last,
    // and -1 lies outside both ranges.
    const struct { int index; bool forwarded; } cases[] =
    {
        { 0,        true },
        { 19998,    true },
        { 19999,    false },    // an engine parameter beyond the host's
        { 20004,    false },
        { -1,       false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        first.calls.clear();
        order.clear();
        probe().clear();

        // The adapter's listener callbacks are called directly, with the engine instance as the
        // source, as the engine would call them.
        adapter->audioProcessorParameterChangeGestureBegin (adapter->getEngineInstance(), c.index);
        adapter->audioProcessorParameterChanged (adapter->getEngineInstance(), c.index, 0.375f);
        adapter->audioProcessorParameterChangeGestureEnd (adapter->getEngineInstance(), c.index);

        if (c.forwarded)
        {
            ASSERT_EQ (first.calls.size(), 3u);
            EXPECT_EQ (first.calls[0].kind, 'b');
            EXPECT_EQ (first.calls[1].kind, 'v');
            EXPECT_EQ (first.calls[1].index, c.index);
            EXPECT_EQ (first.calls[1].value, 0.375f);
            EXPECT_EQ (first.calls[2].kind, 'e');

            // Written back into the engine once; the listener registered last hears first.
            EXPECT_EQ (engineWrites (*adapter, c.index).size(), 1u);
            EXPECT_EQ (order, (std::vector<HostListener*> { &second, &first }));
        }
        else
        {
            // Neither a host callback nor a write back into the engine may happen for an index the
            // host does not have.
            EXPECT_TRUE (first.calls.empty());
            EXPECT_TRUE (probe().events (engine::EngineEventKind::setParameter, adapter->getEngineEffect()).empty());
        }
    }

    // Through the engine itself: a user edit beyond the host's parameters stays in the engine.
    first.calls.clear();
    probe().clear();
    editInEngine (*adapter, 19999, 0.5f);
    EXPECT_TRUE (first.calls.empty());
    EXPECT_TRUE (engineWrites (*adapter, 19999).empty());

    // Other changes pass on with their details.
    adapter->audioProcessorChanged (adapter->getEngineInstance(), juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
    ASSERT_FALSE (first.calls.empty());
    EXPECT_EQ (first.calls.back().kind, 'p');

    // The listeners are locals declared after the adapter, so they are destroyed before it; they
    // are removed here so the adapter keeps no pointer to them.
    adapter->removeListener (&second);
    adapter->removeListener (&first);
}

//==============================================================================
TEST (ProToolsGate, HoldsHostWritesUnderAAXUntilTheFirstRestore)
{
    // The installed engine is shared by all cases; the case without an engine only removes the
    // settings that point to it.
    const InstalledEngine installed;
    const int gain = engine::kParamGain;

    const struct
    {
        const char* name;
        HostType host;
        Processor::WrapperType wrapper;
        bool engineInstalled;
        bool gateSet;
        bool writesHeld;
    } cases[] =
    {
        { "Pro Tools, AAX",             HostType::AvidProTools, Processor::wrapperType_AAX,  true,  true,  true },
        { "Pro Tools, VST3",            HostType::AvidProTools, Processor::wrapperType_VST3, true,  true,  false },
        { "Pro Tools without engine",   HostType::AvidProTools, Processor::wrapperType_AAX,  false, false, false },
        { "another host, AAX",          HostType::Reaper,       Processor::wrapperType_AAX,  true,  false, false },
        { "unknown host, AAX",          HostType::UnknownHost,  Processor::wrapperType_AAX,  true,  false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The host type is in place before makeAdapter, so the new adapter sees it when it is
        // built.
        const ScopedHostType host (c.host);

        if (! c.engineInstalled)
            removeSettings();

        auto adapter = makeAdapter (c.wrapper);
        // The engine's folder is written back after each adapter is made, so cases after the one
        // without an engine find the engine again.
        writeUserVstPath (installed.getMakerFolder().getFullPathName());

        EXPECT_EQ (adapter->isSetParameterSuppressed(), c.gateSet);

        if (! c.engineInstalled)
            continue;

        const auto before = adapter->getParameter (gain);
        adapter->setParameter (gain, 0.875f);
        // A held write leaves the parameter at its earlier value; an unheld one takes 0.875.
        EXPECT_EQ (adapter->getParameter (gain), c.writesHeld ? before : 0.875f);

        if (! c.writesHeld)
            continue;

        // A change in the engine's own editor reaches the host but is not written back.
        HostListener listener;
        adapter->addListener (&listener);
        probe().clear();
        editInEngine (*adapter, engine::kParamDrive, 0.125f);
        // The three calls are gesture begin, value change and gesture end, in that order.
        ASSERT_EQ (listener.calls.size(), 3u);
        EXPECT_EQ (listener.calls[1].kind, 'v');
        EXPECT_EQ (listener.calls[1].value, 0.125f);
        EXPECT_TRUE (engineWrites (*adapter, engine::kParamDrive).empty());
        adapter->removeListener (&listener);

        // Any restore opens the gate, even one that restores nothing.
        const char garbage[] = "not a state";
        // Bytes that are no valid state still count as a restore and open the gate.
        adapter->setStateInformation (garbage, (int) sizeof (garbage));
        EXPECT_FALSE (adapter->isSetParameterSuppressed());
        adapter->setParameter (gain, 0.875f);
        EXPECT_EQ (adapter->getParameter (gain), 0.875f);
    }
}

// Ends the deprecation-warning suppression opened at the top of the file.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
