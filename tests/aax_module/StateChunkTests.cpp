// The effect's saved state as the host keeps it: the controls chunk 'elck' of the AAX
// library and the adapter's 'vLLv' chunk, saved, restored into a fresh instance, and
// malformed chunks that must change nothing and read nothing outside their data.

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace aaxhost;
using namespace aaxmodule;

namespace
{
    constexpr uint32_t elck = fourCC ("elck");
    constexpr uint32_t vLLv = fourCC ("vLLv");

    /** A registered module whose host confirms every value the effect asks for. */
    struct StateHost : ::testing::Test
    {
        StateHost()
        {
            probe().clear();
            EXPECT_EQ (registered.registerEffect(), 0);
            registered.offerRunTimeServices();
            registered.host.automation = Host::Automation::echo;
        }

        void* newEffect()
        {
            void* effect = registered.createEffect();
            EXPECT_NE (effect, nullptr);
            return effect;
        }

        /** Normalized values of every parameter, by index. */
        static std::vector<double> values (void* effect)
        {
            std::vector<double> all;

            for (int32_t i = 0; i < parameterCount (effect); ++i)
                all.push_back (normalizedValue (effect, parameterIDAt (effect, i).c_str()));

            return all;
        }

        static vst2::AEffect* engineEffect()
        {
            const auto live = probe().liveEffects();
            return live.size() == 1 ? live.front() : nullptr;
        }

        ModuleHost registered;
    };

    /** A chunk record exactly as large as these data bytes, so a read past them shows under the sanitizer. */
    HostChunk chunkOf (uint32_t id, const std::vector<uint8_t>& data)
    {
        HostChunk chunk (data.size(), id);

        if (! data.empty())
            std::memcpy (chunk.data(), data.data(), data.size());

        return chunk;
    }

    std::vector<uint8_t> int32BigEndian (int32_t value)
    {
        const auto u = uint32_t (value);
        return { uint8_t (u >> 24), uint8_t (u >> 16), uint8_t (u >> 8), uint8_t (u) };
    }

    std::vector<uint8_t> int32Native (int32_t value)
    {
        std::vector<uint8_t> bytes (4);
        std::memcpy (bytes.data(), &value, 4);
        return bytes;
    }

    std::vector<uint8_t> join (std::initializer_list<std::vector<uint8_t>> parts)
    {
        std::vector<uint8_t> all;

        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());

        return all;
    }
}

TEST_F (StateHost, TwoChunksTheControlsFirstThenTheAdaptersState)
{
    void* effect = newEffect();

    int32_t count = 0;
    EXPECT_EQ (callSlot<int32_t> (effect, 33, &count), 0);
    EXPECT_EQ (count, 2);

    const struct { int32_t index; uint32_t id; int32_t result; } indexes[] = {
        { 0, elck, 0 }, { 1, vLLv, 0 }, { 2, 0, -20006 }, { -1, 0, -20006 },
    };

    for (const auto& c : indexes)
    {
        uint32_t id = 0xFFFFFFFF;
        EXPECT_EQ (callSlot<int32_t> (effect, 34, c.index, &id), c.result) << c.index;
        EXPECT_EQ (id, c.id) << c.index;
    }

    uint32_t size = 7;
    EXPECT_EQ (callSlot<int32_t> (effect, 35, fourCC ("abcd"), &size), -20007);
    EXPECT_EQ (size, 0u);

    // 'elck': the header and one float64 record per parameter but the master bypass.
    auto controls = saveChunk (effect, elck);
    EXPECT_EQ (controls.size(), 4 + 8 * (4 + 8));
    EXPECT_EQ (controls.version(), -1);
    EXPECT_EQ (controls.name(), "Complete Controls State");
    const auto controlBytes = controls.bytes();
    EXPECT_EQ (std::vector<uint8_t> (controlBytes.begin(), controlBytes.begin() + 8),
               (std::vector<uint8_t> { 0x01, 0x01, 0x01, 0x01, 'd', '_', '0', 0x00 }));          // header, "d_0"

    // 'vLLv': the adapter's block for 4 programs of 8 parameters, tag first.
    auto adapterState = saveChunk (effect, vLLv);
    EXPECT_EQ (adapterState.size(), 4 * 4 * (8 + 16) + 80);
    const auto stateBytes = adapterState.bytes();
    EXPECT_EQ (std::vector<uint8_t> (stateBytes.begin(), stateBytes.begin() + 4), (std::vector<uint8_t> { 'w', 'l', 'z', 'q' }));

    ModuleHost::destroyEffect (effect);
}

TEST_F (StateHost, SavedChunksRestoreIntoAFreshInstance)
{
    void* effect = newEffect();
    auto* engine = engineEffect();
    ASSERT_NE (engine, nullptr);

    for (const auto& [id, value] : { std::pair { "0", 0.8 }, std::pair { "2", 0.3 }, std::pair { "4", 0.9 }, std::pair { "5", 0.05 } })
        ASSERT_EQ (callSlot<int32_t> (effect, 24, id, value), 0);

    const auto savedValues = values (effect);
    const auto savedEngine = engineValues (engine);
    auto controls = saveChunk (effect, elck);
    auto adapterState = saveChunk (effect, vLLv);

    uint8_t equal = 0;
    EXPECT_EQ (callSlot<int32_t> (effect, 38, controls.record(), &equal), 0);
    EXPECT_EQ (equal, 1);
    ModuleHost::destroyEffect (effect);

    void* fresh = newEffect();
    auto* freshEngine = engineEffect();
    ASSERT_NE (freshEngine, nullptr);
    ASSERT_NE (engineValues (freshEngine), savedEngine);

    // Restored as a host restores a list of chunks: by index. The adapter's state comes last
    // and the effect takes every parameter's value from the engine after it.
    EXPECT_EQ (callSlot<int32_t> (fresh, 37, elck, controls.record()), 0);
    EXPECT_EQ (callSlot<int32_t> (fresh, 37, vLLv, adapterState.record()), 0);

    EXPECT_EQ (values (fresh), savedValues);
    EXPECT_EQ (engineValues (freshEngine), savedEngine);

    ModuleHost::destroyEffect (fresh);
}

TEST_F (StateHost, MalformedChunksChangeNothing)
{
    void* effect = newEffect();
    auto* engine = engineEffect();
    ASSERT_NE (engine, nullptr);

    const std::vector<uint8_t> header { 0x01, 0x01, 0x01, 0x01 };
    const std::vector<uint8_t> quarter { 0x3F, 0xD0, 0, 0, 0, 0, 0, 0 };              // 0.25 as a big-endian float64
    const auto blockHeader = [] (int32_t program, int32_t numParameters, int32_t numPrograms)
    {
        return join ({ { 'w', 'l', 'z', 'q' }, int32Native (program), int32Native (numParameters), int32Native (numPrograms) });
    };

    const struct { const char* name; uint32_t id; std::vector<uint8_t> data; } cases[] = {
        { "controls: header alone",                 elck, header },
        { "controls: wrong header",                 elck, join ({ { 0x01, 0x01, 0x01, 0x02 }, { 'd', '_', '0', 0 }, quarter }) },
        { "controls: value cut short",              elck, join ({ header, { 'd', '_', '0', 0 }, { 0x3F, 0xD0, 0 } }) },
        { "controls: name without terminator",      elck, join ({ header, { 'd', '_', '0', '0', '0', '0', '0' } }) },
        { "controls: unknown prefix",               elck, join ({ header, { 'x', '_', '0', 0 }, quarter }) },
        { "controls: float32 for a float",          elck, join ({ header, { 'f', '_', '0', 0 }, int32BigEndian (0x3E800000) }) },
        { "controls: string without terminator",    elck, join ({ header, { 'r', '_', '0', 0 }, { 'a', 'b' } }) },
        { "controls: NaN value",                    elck, join ({ header, { 'd', '_', '0', 0 }, { 0x7F, 0xF8, 0, 0, 0, 0, 0, 0 } }) },
        { "state: nothing",                         vLLv, {} },
        { "state: header cut short",                vLLv, { 'w', 'l', 'z', 'q', 0, 0 } },
        { "state: fewer bytes than its counts",     vLLv, join ({ blockHeader (0, 8, 1), std::vector<uint8_t> (64 + 4 * 4, 0) }) },
        { "state: huge parameter count",            vLLv, join ({ blockHeader (0, 0x7FFFFFFF, 1), std::vector<uint8_t> (64, 0) }) },
        { "state: huge program count",              vLLv, join ({ blockHeader (0, 8, 0x7FFFFFFF), std::vector<uint8_t> (64, 0) }) },
        { "state: negative counts",                 vLLv, join ({ blockHeader (0, -8, -1), std::vector<uint8_t> (80, 0) }) },
    };

    const auto aaxValues = values (effect);
    const auto engineBefore = engineValues (engine);

    for (const auto& c : cases)
    {
        auto chunk = chunkOf (c.id, c.data);
        registered.host.clearCalls();
        EXPECT_EQ (callSlot<int32_t> (effect, 37, c.id, chunk.record()), 0) << c.name;
        EXPECT_EQ (values (effect), aaxValues) << c.name;
        EXPECT_EQ (engineValues (engine), engineBefore) << c.name;

        // Nothing in a broken controls chunk is asked of the host. (After any 'vLLv' chunk
        // JUCE's wrapper asks for every parameter's current value again.)
        if (c.id == elck)
            EXPECT_TRUE (registered.host.callTexts ("automation1.v1.5").empty()) << c.name;
    }

    // A record with a negative size bounds nothing: refused before it is read.
    auto negative = chunkOf (vLLv, header);
    negative.size() = -4;
    EXPECT_EQ (callSlot<int32_t> (effect, 37, vLLv, negative.record()), -20008);

    ModuleHost::destroyEffect (effect);
}
