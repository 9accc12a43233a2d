/*
 * Tests for queryEffectBusLayout and isEffectBusesLayoutSupported, run against FakeEffect: an
 * AEffect record whose static dispatcher answers speaker-arrangement and pin-property queries from
 * the fake's public fields and logs every call. A test sets pins, arrangement answers and failure
 * switches before running the query, because dispatch reads those fields on each call. It then
 * checks the opcode order, the arrangements captured from effSetSpeakerArrangement, and the named
 * default buses that come back. The layout tests compare a requested BusesLayout against the pin
 * counts and the current layout.
 */
#include <vst2host/SpeakerArrangements.h>

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

using ChannelSet = juce::AudioChannelSet;


namespace
{
// One pin's answer to a property query. Flags and arrangementType default to 0, so { "X" } is a
// plain unflagged pin.
struct Pin
{
    const char* label;
    int32_t flags = 0;
    int32_t arrangementType = 0;
};

// An owned copy of an arrangement taken inside dispatch, so tests can inspect it after the query
// returns.
struct SentArrangement
{
    int32_t type;
    int32_t numChannels;
    std::vector<int32_t> speakerTypes;
};

/** A freshly opened effect record whose dispatcher answers from the fields below
    and logs every call.
*/
struct FakeEffect
{
    // effect.object points back at this fake, and dispatch finds the fake through it. A copied or
    // moved FakeEffect would therefore still route calls to the original.
    FakeEffect (int numInputs, int numOutputs)
    {
        effect.magic = vst2::kEffectMagic;
        effect.dispatcher = dispatch;
        effect.numInputs = numInputs;
        effect.numOutputs = numOutputs;
        effect.object = this;
    }

    /** Reports both arrangements from the given effGetSpeakerArrangement call on (0 = first). */
    void reportArrangements (int fromQuery, int32_t inputType, int32_t inputChannels, int32_t outputType, int32_t outputChannels)
    {
        // fromQuery is 0-based. For example, 1 makes the first effGetSpeakerArrangement fail and
        // the second one, and every later one, answer.
        reportFromQuery = fromQuery;
        reportedInput.type = inputType;
        reportedInput.numChannels = inputChannels;
        reportedOutput.type = outputType;
        reportedOutput.numChannels = outputChannels;
    }

    struct Call { int32_t opcode; int32_t index; };

    // Opcodes in call order, for checking the whole sequence of a query.
    std::vector<int32_t> opcodes() const
    {
        std::vector<int32_t> result;
        for (auto& c : calls)
            result.push_back (c.opcode);
        return result;
    }

    // Indexes of every call with the given opcode, in call order and including repeats.
    std::vector<int32_t> pinQueries (int32_t opcode) const
    {
        std::vector<int32_t> result;
        for (auto& c : calls)
            if (c.opcode == opcode)
                result.push_back (c.index);
        return result;
    }

    vst2::AEffect effect {};
    std::vector<Pin> inputPins, outputPins;     // a pin past the list fails its query
    bool pinQueriesThrow = false;
    // Left empty, every effGetSpeakerArrangement call fails.
    std::optional<int> reportFromQuery;
    // When set, an answering arrangement query still returns 1 but writes null record pointers.
    bool reportNullPointers = false;
    vst2::VstSpeakerArrangement reportedInput {}, reportedOutput {};
    std::optional<SentArrangement> sentInput, sentOutput;
    std::vector<Call> calls;
    // Counts every arrangement query, failed ones included, so reportFromQuery can pick the
    // answering call.
    int arrangementQueries = 0;

private:
    // Reads numChannels entries from speakers, so that array must have at least that many entries.
    static SentArrangement copyOf (const vst2::VstSpeakerArrangement* a)
    {
        SentArrangement sent { a->type, a->numChannels, {} };
        const auto* speakers = a->speakers;
        for (int i = 0; i < a->numChannels; ++i)
            sent.speakerTypes.push_back (speakers[i].type);
        return sent;
    }

    static vst2::IntPtr dispatch (vst2::AEffect* e, int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float)
    {
        auto& self = *static_cast<FakeEffect*> (e->object);
        self.calls.push_back ({ opcode, index });

        switch (opcode)
        {
            case vst2::effGetSpeakerArrangement:
            {
                // The counter goes up before the check, so failed calls still count toward
                // reportFromQuery.
                const auto query = self.arrangementQueries++;
                if (! self.reportFromQuery || query < *self.reportFromQuery)
                    return 0;

                *reinterpret_cast<vst2::VstSpeakerArrangement**> (value) = self.reportNullPointers ? nullptr : &self.reportedInput;
                *static_cast<vst2::VstSpeakerArrangement**> (ptr) = self.reportNullPointers ? nullptr : &self.reportedOutput;
                return 1;
            }

            case vst2::effSetSpeakerArrangement:
                // The input arrangement arrives through value and the output arrangement through
                // ptr; both are copied before the call returns.
                self.sentInput = copyOf (reinterpret_cast<const vst2::VstSpeakerArrangement*> (value));
                self.sentOutput = copyOf (static_cast<const vst2::VstSpeakerArrangement*> (ptr));
                return 1;

            case vst2::effGetInputProperties:
            case vst2::effGetOutputProperties:
            {
                // The UnusableAnswers cases expect queryEffectBusLayout to fall back to default
                // buses when this throws.
                if (self.pinQueriesThrow)
                    throw std::runtime_error ("pin query");

                auto& pins = opcode == vst2::effGetInputProperties ? self.inputPins : self.outputPins;
                // An index outside the list fails with 0, so empty pin lists make every pin query
                // fail.
                if (index < 0 || (size_t) index >= pins.size())
                    return 0;

                auto& record = *static_cast<vst2::VstPinProperties*> (ptr);
                // Copies the label up to the field size without a terminator, so the rest of the
                // field keeps whatever the record held.
                std::memcpy (record.label, pins[(size_t) index].label,
                             std::min (sizeof (record.label), std::strlen (pins[(size_t) index].label)));
                record.flags = pins[(size_t) index].flags;
                record.arrangementType = pins[(size_t) index].arrangementType;
                return 1;
            }

            default:
                return 0;
        }
    }
};

struct ExpectedBus
{
    juce::String name;
    ChannelSet layout;
};

// Sizes must match before any bus is compared, and every bus must be activated by default.
void expectBuses (const juce::Array<ProcessorBusTypes::BusProperties>& actual, const std::vector<ExpectedBus>& expected)
{
    ASSERT_EQ (actual.size(), (int) expected.size());

    for (int i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].busName, expected[(size_t) i].name) << "bus " << i;
        EXPECT_EQ (actual[i].defaultLayout, expected[(size_t) i].layout)
            << "bus " << i << ": " << actual[i].defaultLayout.getDescription();
        EXPECT_TRUE (actual[i].isActivatedByDefault) << "bus " << i;
    }
}

constexpr auto stereoPin = vst2::kVstPinIsStereo;
constexpr auto speakerPin = vst2::kVstPinUseSpeaker;
} // namespace

//==============================================================================
TEST (QueryEffectBusLayout, StereoPinsWithoutArrangementGetTheCanonicalOneAndOneBusEachWay)
{
    // The first pin of each pair has the stereo flag and the second has none, so each direction
    // should form one stereo pair.
    FakeEffect fake (2, 2);
    fake.inputPins  = { { "Main In", stereoPin }, { "Main In R" } };
    fake.outputPins = { { "Main Out", stereoPin }, { "Main Out R" } };

    const auto buses = queryEffectBusLayout (fake.effect);

    // Ask, walk the pins (one stereo pair each way), set the default, ask again, then build the buses.
    EXPECT_EQ (fake.opcodes(), (std::vector<int32_t> { vst2::effGetSpeakerArrangement,
                                                       vst2::effGetInputProperties, vst2::effGetOutputProperties,
                                                       vst2::effSetSpeakerArrangement,
                                                       vst2::effGetSpeakerArrangement,
                                                       vst2::effGetInputProperties, vst2::effGetOutputProperties }));
    ASSERT_TRUE (fake.sentInput && fake.sentOutput);
    // The default sent for the stereo input pair is arrangement type 1 with speaker types 1 and 2.
    // The output gets the same type.
    EXPECT_EQ (fake.sentInput->type, 1);
    EXPECT_EQ (fake.sentInput->speakerTypes, (std::vector<int32_t> { 1, 2 }));
    EXPECT_EQ (fake.sentOutput->type, 1);

    expectBuses (buses.inputLayouts,  { { "Main In",  ChannelSet::stereo() } });
    expectBuses (buses.outputLayouts, { { "Main Out", ChannelSet::stereo() } });
}

TEST (QueryEffectBusLayout, MonoPinsBecomeOneBusEachUnlessTheEffectReportsAnArrangement)
{
    // Without a reported arrangement: quadraphonic is sent, then one mono bus per pin.
    {
        // Four plain input pins cannot pair up, so a four-channel default is sent. The second
        // arrangement query still fails, so the pins become four mono buses.
        FakeEffect fake (4, 2);
        fake.inputPins  = { { "A" }, { "B" }, { "C" }, { "D" } };
        fake.outputPins = { { "Out", stereoPin }, { "Out R" } };

        const auto buses = queryEffectBusLayout (fake.effect);

        ASSERT_TRUE (fake.sentInput);
        EXPECT_EQ (fake.sentInput->type, 11);
        EXPECT_EQ (fake.sentInput->speakerTypes, (std::vector<int32_t> { 1, 2, 5, 6 }));
        expectBuses (buses.inputLayouts, { { "A", ChannelSet::mono() }, { "B", ChannelSet::mono() },
                                           { "C", ChannelSet::mono() }, { "D", ChannelSet::mono() } });
        expectBuses (buses.outputLayouts, { { "Out", ChannelSet::stereo() } });
    }

    // Answering the second query instead: one bus per direction with the reported sets.
    {
        FakeEffect fake (4, 2);
        fake.inputPins  = { { "A" }, { "B" }, { "C" }, { "D" } };
        fake.outputPins = { { "Out", stereoPin }, { "Out R" } };
        // The first query fails, so the default is still sent. The second query reports 11/4 in
        // and 1/2 out, and those sets replace the per-pin buses with one bus each way, named after
        // the first pin.
        fake.reportArrangements (1, 11, 4, 1, 2);

        const auto buses = queryEffectBusLayout (fake.effect);

        EXPECT_TRUE (fake.sentInput);
        expectBuses (buses.inputLayouts,  { { "A",   ChannelSet::quadraphonic() } });
        expectBuses (buses.outputLayouts, { { "Out", ChannelSet::stereo() } });
    }
}

TEST (QueryEffectBusLayout, EffectWithoutInputsIsNeverAskedForItsArrangement)
{
    FakeEffect fake (0, 2);
    fake.outputPins = { { "Left" }, { "Right" } };
    // The effect has no inputs, so it must never be asked; pinQueries on the arrangement opcode
    // lists every such call, and none may exist.
    fake.reportArrangements (0, 15, 6, 15, 6);     // would be wrong if it were asked

    const auto buses = queryEffectBusLayout (fake.effect);

    EXPECT_TRUE (fake.pinQueries (vst2::effGetSpeakerArrangement).empty());
    ASSERT_TRUE (fake.sentInput && fake.sentOutput);
    // With no inputs, the input side of the sent default has type -1 and 0 channels.
    EXPECT_EQ (fake.sentInput->type, -1);
    EXPECT_EQ (fake.sentInput->numChannels, 0);
    EXPECT_EQ (fake.sentOutput->type, 1);

    expectBuses (buses.inputLayouts, {});
    expectBuses (buses.outputLayouts, { { "Left", ChannelSet::mono() }, { "Right", ChannelSet::mono() } });
}

TEST (QueryEffectBusLayout, ReportedArrangementsWithPlainPinsGiveOneBusPerDirection)
{
    FakeEffect fake (6, 6);
    fake.inputPins  = { { "In 1" }, { "In 2" } };
    fake.outputPins = { { "Out 1", stereoPin } };
    // Because the first query answers, no default is sent. Input pin 0 is queried twice, and index
    // 1 not at all.
    fake.reportArrangements (0, 15, 6, -2, 6);     // 5.1 in, user-defined out

    const auto buses = queryEffectBusLayout (fake.effect);

    EXPECT_FALSE (fake.sentInput) << "an effect that reports its arrangements keeps them";
    EXPECT_EQ (fake.pinQueries (vst2::effGetInputProperties), (std::vector<int32_t> { 0, 0 }));
    expectBuses (buses.inputLayouts,  { { "In 1",  ChannelSet::create5point1() } });
    expectBuses (buses.outputLayouts, { { "Out 1", ChannelSet::discreteChannels (6) } });
}

TEST (QueryEffectBusLayout, SpeakerPinsStartBusesAtTheirChannelIndex)
{
    FakeEffect fake (3, 6);
    // Pin 0 is a speaker pin with the stereo flag and type 1, and pin 2 is a mono speaker pin.
    // Index 1 is never queried because the stereo bus at 0 already covers channel 1. The single
    // output pin of type 15 covers all six outputs.
    fake.inputPins  = { { "Main", speakerPin | stereoPin, 1 }, { "Main R" }, { "Side", speakerPin, 0 } };
    fake.outputPins = { { "Surround", speakerPin, 15 } };

    const auto buses = queryEffectBusLayout (fake.effect);

    EXPECT_FALSE (fake.sentInput) << "a speaker pin means the effect has its layout already";
    EXPECT_EQ (fake.pinQueries (vst2::effGetInputProperties), (std::vector<int32_t> { 0, 0, 2 }));
    expectBuses (buses.inputLayouts,  { { "Main", ChannelSet::stereo() }, { "Side", ChannelSet::mono() } });
    expectBuses (buses.outputLayouts, { { "Surround", ChannelSet::create5point1() } });
}

TEST (QueryEffectBusLayout, UnusableAnswersFallBackToOneBusPerDirection)
{
    struct Case
    {
        const char* what;
        void (*setUp) (FakeEffect&);
        ExpectedBus input, output;
        bool defaultSent;
    };

    // Each case uses 2 inputs and 6 outputs. When every pin query fails or throws, the buses are
    // named Input and Output with stereo and 5.1 sets. An unknown speaker type keeps the pin
    // labels with those channel-count sets and sends no default. Null arrangement records fall
    // back to per-pin buses, with a default sent.
    const Case cases[] =
    {
        { "pin queries fail",
          [] (FakeEffect&) {},
          { "Input", ChannelSet::stereo() }, { "Output", ChannelSet::create5point1() }, true },
        { "pin queries throw",
          [] (FakeEffect& f) { f.pinQueriesThrow = true; },
          { "Input", ChannelSet::stereo() }, { "Output", ChannelSet::create5point1() }, true },
        { "speaker pin of an unknown type",
          [] (FakeEffect& f) { f.inputPins = { { "Odd", speakerPin, 99 } }; f.outputPins = { { "Bad", speakerPin, -1 } }; },
          { "Odd", ChannelSet::stereo() }, { "Bad", ChannelSet::create5point1() }, false },
        { "arrangement answered without records",
          [] (FakeEffect& f) { f.reportArrangements (0, 0, 0, 0, 0); f.reportNullPointers = true;
                               f.inputPins = { { "L" }, { "R" } }; f.outputPins = { { "Mix", stereoPin } }; },
          { "L", ChannelSet::mono() }, { "Mix", ChannelSet::stereo() }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeEffect fake (2, 6);
        c.setUp (fake);

        const auto buses = queryEffectBusLayout (fake.effect);

        // Whether a default arrangement was sent with effSetSpeakerArrangement.
        EXPECT_EQ (fake.sentInput.has_value(), c.defaultSent);
        ASSERT_GE (buses.inputLayouts.size(), 1);
        ASSERT_GE (buses.outputLayouts.size(), 1);
        EXPECT_EQ (buses.inputLayouts[0].busName, c.input.name);
        EXPECT_EQ (buses.inputLayouts[0].defaultLayout, c.input.layout);
        EXPECT_EQ (buses.outputLayouts[0].busName, c.output.name);
        EXPECT_EQ (buses.outputLayouts[0].defaultLayout, c.output.layout);
    }
}

TEST (QueryEffectBusLayout, EffectWithoutPinsHasNoBusesAndIsNotAsked)
{
    FakeEffect fake (0, 0);
    const auto buses = queryEffectBusLayout (fake.effect);

    // With no pins at all, the effect receives no call of any kind.
    EXPECT_TRUE (fake.calls.empty());
    EXPECT_TRUE (buses.inputLayouts.isEmpty());
    EXPECT_TRUE (buses.outputLayouts.isEmpty());
}

//==============================================================================
namespace
{
// Builds a BusesLayout from input and output channel sets in the given order.
juce::AudioProcessor::BusesLayout layoutOf (std::vector<ChannelSet> inputs, std::vector<ChannelSet> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& s : inputs)  layout.inputBuses.add (s);
    for (auto& s : outputs) layout.outputBuses.add (s);
    return layout;
}
} // namespace

TEST (IsEffectBusesLayoutSupported, OneBusEachWayAcceptsWhatFitsThePins)
{
    FakeEffect fake (2, 2);
    const auto current = layoutOf ({ ChannelSet::stereo() }, { ChannelSet::stereo() });

    struct Case { const char* what; juce::AudioProcessor::BusesLayout requested; bool expected; };

    // With one bus each way over 2-and-2 pins, a request is accepted when each side needs at most
    // 2 channels, disabled buses included. Three channels on either side exceed the pins.
    const Case cases[] =
    {
        { "1 in / 2 out", layoutOf ({ ChannelSet::mono() },             { ChannelSet::stereo() }),           true },
        { "0 in / 0 out", layoutOf ({ ChannelSet::disabled() },         { ChannelSet::disabled() }),         true },
        { "2 in / 2 out", current,                                                                           true },
        { "3 in / 2 out", layoutOf ({ ChannelSet::createLCR() },        { ChannelSet::stereo() }),           false },
        { "2 in / 3 out", layoutOf ({ ChannelSet::stereo() },           { ChannelSet::createLCR() }),        false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isEffectBusesLayoutSupported (fake.effect, current, c.requested), c.expected) << c.what;
}

TEST (IsEffectBusesLayoutSupported, SeveralBusesAcceptOnlyTheCurrentLayout)
{
    FakeEffect fake (4, 2);
    const auto current = layoutOf ({ ChannelSet::stereo(), ChannelSet::stereo() }, { ChannelSet::stereo() });

    // With two input buses, only a layout equal to the current one passes, even one that would fit
    // the four input pins.
    EXPECT_TRUE  (isEffectBusesLayoutSupported (fake.effect, current, current));
    EXPECT_FALSE (isEffectBusesLayoutSupported (fake.effect, current,
                      layoutOf ({ ChannelSet::mono(), ChannelSet::stereo() }, { ChannelSet::stereo() })))
        << "fits the pins, but is not the current layout";
    EXPECT_FALSE (isEffectBusesLayoutSupported (fake.effect, current,
                      layoutOf ({ ChannelSet::stereo(), ChannelSet::disabled() }, { ChannelSet::stereo() })));
}
