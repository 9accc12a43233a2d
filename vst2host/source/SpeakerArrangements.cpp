/*
 * Converts between VST2 speaker arrangement type numbers and juce::AudioChannelSet, builds
 * host-side arrangement records, and derives an effect's buses from its pin and arrangement
 * answers. Type lookups try directArrangements first, then speakerArrangementTable, falling back
 * to discrete channels or -2. queryEffectBusLayout asks for arrangements, sends a canonical
 * default when the effect reports none and no pin uses speakers, asks again, then builds input
 * buses before output buses.
 */
#include <vst2host/SpeakerArrangements.h>

#include <map>

namespace SpeakerArrangementMapping
{
namespace
{
    // Thirteen slots fit the longest row, type 28 with twelve channels, plus a terminating 0.
    constexpr int maxTableChannels = 13;

    /** An arrangement type and its JUCE channel types; a 0 ends a shorter list. */
    struct ArrangementRow
    {
        int32_t type;
        // Entries are JUCE ChannelType values cast on use; slots left out of an initialiser are
        // zero, which rowLength reads as the end.
        int channelTypes[maxTableChannels];
    };

    // Types whose channel sets are fixed; both conversions look here first.
    const ArrangementRow directArrangements[] =
    {
        { 0,  { 3 } },                          // mono
        { 1,  { 1, 2 } },                       // stereo
        { 6,  { 1, 2, 3 } },                    // LCR
        { 7,  { 1, 2, 9 } },                    // LRS
        { 10, { 1, 2, 3, 9 } },                 // LCRS
        { 11, { 1, 2, 5, 6 } },                 // quadraphonic
        { 14, { 1, 2, 3, 5, 6 } },              // 5.0
        { 15, { 1, 2, 3, 4, 5, 6 } },           // 5.1
        { 16, { 1, 2, 3, 5, 6, 9 } },           // 6.0
        { 17, { 1, 2, 5, 6, 10, 11 } },         // 6.0 music
        { 18, { 1, 2, 3, 4, 5, 6, 9 } },        // 6.1
        { 19, { 1, 2, 4, 5, 6, 10, 11 } },      // 6.1 music
        { 20, { 1, 2, 3, 5, 6, 7, 8 } },        // 7.0 SDDS
        { 21, { 1, 2, 3, 10, 11, 20, 21 } },    // 7.0
        { 22, { 1, 2, 3, 4, 5, 6, 7, 8 } },     // 7.1 SDDS
        { 23, { 1, 2, 3, 4, 10, 11, 20, 21 } }, // 7.1
    };

    // The fallback of both conversions, searched in row order and closed by type -1.
    // Rows 24 and 26 list Centre Surround last, so no ascending set ever matches them.
    const ArrangementRow speakerArrangementTable[] =
    {
        { 0,  { 3 } },
        { 1,  { 1, 2 } },
        { 2,  { 5, 6 } },
        { 3,  { 7, 8 } },
        { 4,  { 20, 21 } },
        { 5,  { 3, 4 } },
        { 6,  { 1, 2, 3 } },
        { 7,  { 1, 2, 9 } },
        { 8,  { 1, 2, 3, 4 } },
        { 9,  { 1, 2, 4, 9 } },
        { 10, { 1, 2, 3, 9 } },
        { 11, { 1, 2, 5, 6 } },
        { 12, { 1, 2, 3, 4, 9 } },
        { 13, { 1, 2, 4, 5, 6 } },
        { 14, { 1, 2, 3, 5, 6 } },
        { 15, { 1, 2, 3, 4, 5, 6 } },
        { 16, { 1, 2, 3, 5, 6, 9 } },
        { 17, { 1, 2, 5, 6, 20, 21 } },
        { 18, { 1, 2, 3, 4, 5, 6, 9 } },
        { 19, { 1, 2, 4, 5, 6, 20, 21 } },
        { 20, { 1, 2, 3, 5, 6, 13, 15 } },
        { 21, { 1, 2, 3, 5, 6, 20, 21 } },
        { 22, { 1, 2, 3, 4, 5, 6, 13, 15 } },
        { 23, { 1, 2, 3, 4, 5, 6, 20, 21 } },
        { 24, { 1, 2, 3, 5, 6, 13, 15, 9 } },
        { 25, { 1, 2, 3, 5, 6, 9, 20, 21 } },
        { 26, { 1, 2, 3, 4, 5, 6, 13, 15, 9 } },
        { 27, { 1, 2, 3, 4, 5, 6, 9, 20, 21 } },
        { 28, { 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 18, 19 } },
        { -1, {} }
    };

    int rowLength (const ArrangementRow& row) noexcept
    {
        // Example: the mono row {3} gives 1, the type 28 row gives 12, and the closing {-1, {}}
        // row gives 0.
        int n = 0;

        while (n < maxTableChannels && row.channelTypes[n] != 0)
            ++n;

        return n;
    }

    juce::AudioChannelSet channelSetOf (const ArrangementRow& row)
    {
        juce::AudioChannelSet set;

        // addChannel sets one bit per type, so getChannelTypes later lists them in ascending type
        // order, whatever the row's order.
        for (int i = 0, n = rowLength (row); i < n; ++i)
            set.addChannel (static_cast<juce::AudioChannelSet::ChannelType> (row.channelTypes[i]));

        return set;
    }

    // Rows for types 17, 19 and 20 to 23 differ from the fallback table's rows, so through this
    // search the direct row wins in both directions.
    const ArrangementRow* findDirect (int32_t type) noexcept
    {
        for (auto& row : directArrangements)
            if (row.type == type)
                return &row;

        return nullptr;
    }

    const ArrangementRow* findInTable (int32_t type) noexcept
    {
        for (auto* row = speakerArrangementTable; row->type != -1; ++row)
            if (row->type == type)
                return row;

        return nullptr;
    }

    // Compares position by position, so only rows whose types ascend can equal the ascending list
    // from getChannelTypes.
    bool rowListsExactly (const ArrangementRow& row, const juce::Array<juce::AudioChannelSet::ChannelType>& types) noexcept
    {
        if (rowLength (row) != types.size())
            return false;

        for (int i = 0; i < types.size(); ++i)
            if (row.channelTypes[i] != (int) types.getUnchecked (i))
                return false;

        return true;
    }
}

juce::AudioChannelSet arrangementTypeToChannelSet (int32_t type, int fallbackNumChannels)
{
    // -1 is what channelSetToArrangementType gives an empty set, so it maps back to disabled.
    if (type == -1)
        return juce::AudioChannelSet::disabled();

    if (auto* row = findDirect (type))
        return channelSetOf (*row);

    if (auto* row = findInTable (type))
        return channelSetOf (*row);

    // Example: type 99 with fallback 3 gives three discrete channels; a negative fallback gives an
    // empty set.
    return juce::AudioChannelSet::discreteChannels (juce::jmax (0, fallbackNumChannels));
}

int32_t channelSetToArrangementType (const juce::AudioChannelSet& set)
{
    if (set.size() == 0)
        return -1;

    // Compares whole sets, so order is irrelevant: Left, Right and Centre give type 6 here before
    // the table is searched.
    for (auto& row : directArrangements)
        if (set == channelSetOf (row))
            return row.type;

    const auto types = set.getChannelTypes();

    // Example: channel types 1, 2, 5, 6, 20, 21 match no direct row and find table row 17 here.
    for (auto* row = speakerArrangementTable; row->type != -1; ++row)
        if (rowListsExactly (*row, types))
            return row->type;

    return -2;
}

OwnedSpeakerArrangement makeSpeakerArrangement (const juce::AudioChannelSet& set)
{
    // Example: a stereo set still allocates 8 + 8 * 112 = 904 bytes, since the size never drops
    // below eight records.
    const auto numChannels = set.size();

    // calloc: the records past numChannels must read as zero to the effect too.
    OwnedSpeakerArrangement arrangement (static_cast<vst2::VstSpeakerArrangement*> (
        std::calloc (1, vst2::vstSpeakerArrangementSizeFor (numChannels))));

    // On allocation failure the empty owner is returned, so callers must test it, as
    // sendDefaultArrangement does.
    if (arrangement == nullptr)
        return arrangement;

    arrangement->type = channelSetToArrangementType (set);
    arrangement->numChannels = numChannels;

    auto* speakers = arrangement->speakers;
    const auto types = set.getChannelTypes();

    for (int i = 0; i < numChannels; ++i)
        speakers[i].type = channelTypeToSpeakerType (types.getUnchecked (i));

    return arrangement;
}

int32_t channelTypeToSpeakerType (juce::AudioChannelSet::ChannelType type)
{
    static const std::map<int, int32_t> speakerTypes = []
    {
        std::map<int, int32_t> m;

        // Types 1 to 9 and 12 to 19 keep their numbers, the two rear surround types become 10 and
        // 11, and any other type, 10 and 11 included, becomes 0.
        for (int t = 1; t <= 9; ++t)    m[t] = t;
        for (int t = 12; t <= 19; ++t)  m[t] = t;

        m[juce::AudioChannelSet::leftSurroundRear]  = 10;
        m[juce::AudioChannelSet::rightSurroundRear] = 11;
        return m;
    }();

    const auto found = speakerTypes.find ((int) type);
    return found != speakerTypes.end() ? found->second : 0;
}

} // namespace SpeakerArrangementMapping

//==============================================================================
juce::String readPinLabel (const vst2::VstPinProperties& pin)
{
    // The effect may fill all 64 bytes without a terminating zero.
    juce::juce_wchar text[sizeof (pin.label) + 1] = {};

    // Each byte becomes one character of the same value, read as Latin-1; the zeroed extra slot
    // terminates a label that fills all 64 bytes.
    for (size_t i = 0; i < sizeof (pin.label) && pin.label[i] != 0; ++i)
        text[i] = (juce::juce_wchar) (uint8_t) pin.label[i];

    return juce::String (juce::CharPointer_UTF32 (text));
}

namespace
{
    using namespace SpeakerArrangementMapping;

    /** Calls the effect directly; a missing dispatcher or a throwing call answers 0. */
    vst2::IntPtr callEffect (vst2::AEffect& effect, int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr) noexcept
    {
        if (effect.dispatcher == nullptr)
            return 0;

        try
        {
            return effect.dispatcher (&effect, opcode, index, value, ptr, 0.0f);
        }
        catch (...)
        {
            return 0;
        }
    }

    struct EffectArrangements
    {
        const vst2::VstSpeakerArrangement* input = nullptr;
        const vst2::VstSpeakerArrangement* output = nullptr;
    };

    /** effGetSpeakerArrangement, asked only of effects with inputs. */
    EffectArrangements queryArrangements (vst2::AEffect& effect) noexcept
    {
        // An effect without inputs is never asked, so both results stay null.
        if (effect.numInputs == 0)
            return {};

        vst2::VstSpeakerArrangement* input = nullptr;
        vst2::VstSpeakerArrangement* output = nullptr;

        // The addresses of the two pointers go in value and ptr for the effect to fill; a 0 answer
        // discards whatever it wrote.
        if (callEffect (effect, vst2::effGetSpeakerArrangement, 0, (vst2::IntPtr) &input, &output) == 0)
            return {};

        return { input, output };
    }

    bool queryPin (vst2::AEffect& effect, bool isInput, int pinIndex, vst2::VstPinProperties& pin) noexcept
    {
        // Zeroed first so an effect that fills only part of the record leaves defined flags and
        // label bytes.
        pin = {};
        return callEffect (effect, isInput ? vst2::effGetInputProperties : vst2::effGetOutputProperties,
                           pinIndex, 0, &pin) != 0;
    }

    /** Walks the pins, inputs first, until one uses a speaker layout. A failed query ends the walk. */
    bool effectHasSpeakerPin (vst2::AEffect& effect)
    {
        for (auto isInput : { true, false })
        {
            const auto count = isInput ? effect.numInputs : effect.numOutputs;

            for (int p = 0; p < count;)
            {
                vst2::VstPinProperties pin;

                if (! queryPin (effect, isInput, p, pin))
                    return false;

                if ((pin.flags & vst2::kVstPinUseSpeaker) != 0)
                    return true;

                // A stereo pin stands for two channels, so the next index asked is two further on.
                p += (pin.flags & vst2::kVstPinIsStereo) != 0 ? 2 : 1;
            }
        }

        return false;
    }

    void sendDefaultArrangement (vst2::AEffect& effect)
    {
        // Counts are clamped to 0 before building canonical sets; if either allocation fails,
        // nothing is sent.
        auto input  = makeSpeakerArrangement (juce::AudioChannelSet::canonicalChannelSet (juce::jmax (0, effect.numInputs)));
        auto output = makeSpeakerArrangement (juce::AudioChannelSet::canonicalChannelSet (juce::jmax (0, effect.numOutputs)));

        if (input != nullptr && output != nullptr)
            callEffect (effect, vst2::effSetSpeakerArrangement, 0, (vst2::IntPtr) input.get(), output.get());
    }

    void addBusesForDirection (vst2::AEffect& effect, bool isInput, const vst2::VstSpeakerArrangement* arrangement,
                               ProcessorBusTypes::BusesProperties& buses)
    {
        const auto count = isInput ? effect.numInputs : effect.numOutputs;
        auto busAdded = false;

        // channelsSoFar doubles as the pin index, so each bus's first channel is the next pin
        // asked. Example: with 6 outputs where pin 0 reports speaker type 15, one six-channel bus
        // is added and the loop ends.
        for (int channelsSoFar = 0; channelsSoFar < count;)
        {
            vst2::VstPinProperties pin;

            if (! queryPin (effect, isInput, channelsSoFar, pin))
                break;

            juce::AudioChannelSet layout;

            if ((pin.flags & vst2::kVstPinUseSpeaker) != 0)
            {
                layout = arrangementTypeToChannelSet (pin.arrangementType, 0);

                // A type that maps to no channels ends the walk, since the fallback count passed
                // here is 0.
                if (layout.size() == 0)
                    break;
            }
            else if (arrangement != nullptr)
            {
                // With a reported arrangement, a pin without a speaker layout ends the walk; if no
                // bus was added yet, the fallback below builds one bus from that arrangement.
                break;
            }
            else
            {
                layout = (pin.flags & vst2::kVstPinIsStereo) != 0 ? juce::AudioChannelSet::stereo()
                                                                 : juce::AudioChannelSet::mono();
            }

            buses.addBus (isInput, readPinLabel (pin), layout, true);
            channelsSoFar += layout.size();
            busAdded = true;
        }

        // The fallback adds a bus only when the walk added none and the direction has channels.
        if (busAdded || count <= 0)
            return;

        vst2::VstPinProperties pin;
        const auto name = queryPin (effect, isInput, 0, pin) ? readPinLabel (pin)
                                                             : juce::String (isInput ? "Input" : "Output");

        // The reported type decides the layout and its channel count serves only unknown types;
        // without an arrangement the canonical set for the full count is used.
        const auto layout = arrangement != nullptr
                              ? arrangementTypeToChannelSet (arrangement->type, arrangement->numChannels)
                              : juce::AudioChannelSet::canonicalChannelSet (count);

        buses.addBus (isInput, name, layout, true);
    }
}

ProcessorBusTypes::BusesProperties queryEffectBusLayout (vst2::AEffect& effect)
{
    ProcessorBusTypes::BusesProperties buses;

    if (effect.numInputs == 0 && effect.numOutputs == 0)
        return buses;

    const auto first = queryArrangements (effect);

    // The default is sent only when either arrangement is missing and no pin claims a speaker
    // layout; the second query reads whatever the effect reports afterwards.
    if (first.input == nullptr || first.output == nullptr)
        if (! effectHasSpeakerPin (effect))
            sendDefaultArrangement (effect);

    const auto reported = queryArrangements (effect);

    addBusesForDirection (effect, true,  reported.input,  buses);
    addBusesForDirection (effect, false, reported.output, buses);
    return buses;
}

bool isEffectBusesLayoutSupported (const vst2::AEffect& effect,
                                   const juce::AudioProcessor::BusesLayout& current,
                                   const juce::AudioProcessor::BusesLayout& requested)
{
    // With at most one bus each way, any request whose main buses need no more channels than the
    // effect has passes, so a mono request on a two-in, two-out effect is accepted; with more
    // buses only the unchanged layout passes.
    if (current.inputBuses.size() <= 1 && current.outputBuses.size() <= 1)
        return requested.getMainInputChannels() <= effect.numInputs
            && requested.getMainOutputChannels() <= effect.numOutputs;

    return requested == current;
}
