// Images read by an instance: what is accepted and applied, what is refused,
// and that malformed images never read outside their bytes.

#include "ProgramTestSupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <random>

using namespace hosttest;
using namespace instancetest;
using namespace programtest;

namespace
{
    // The four image kinds differ on two axes, program or bank and plain values or an effect
    // chunk, which isBank and hasChunks read back.
    enum class Kind { plainProgram, plainBank, chunkProgram, chunkBank };

    bool isBank (Kind kind)     { return kind == Kind::plainBank || kind == Kind::chunkBank; }
    bool hasChunks (Kind kind)  { return kind == Kind::chunkProgram || kind == Kind::chunkBank; }

    // Gives the fxMagic text each kind is written with; the tests only use it to label failures.
    const char* nameOf (Kind kind)
    {
        switch (kind)
        {
            case Kind::plainProgram:  return "FxCk";
            case Kind::plainBank:     return "FxBk";
            case Kind::chunkProgram:  return "FPCh";
            case Kind::chunkBank:     return "FBCh";
        }

        return "";
    }

    // Chunk kinds need an engine that keeps its programs as chunks. Source and target are built
    // from the same settings, so an image read back can be compared byte for byte with the one
    // written.
    std::function<void (engine::EngineSettings&)> settingsFor (Kind kind)
    {
        return [kind] (engine::EngineSettings& s) { s.programChunks = hasChunks (kind); };
    }

    /** An image written by an instance whose state differs from a fresh one's. */
    Bytes writtenImage (Kind kind)
    {
        EngineInstance source (settingsFor (kind));
        // Program 2, two values and a name are changed, so an image that was applied can be told
        // apart from a fresh instance's. That is what separates appliedAsWritten from
        // acceptedUnchanged.
        source->setCurrentProgram (2);
        source.setValue (engine::kParamGain, 0.125f);
        source.setValue (engine::kParamRelease, 0.5f);
        source->changeProgramName (2, "Mixdown");
        return source.image (isBank (kind));
    }

    using Change = std::function<void (Bytes&)>;

    Change setInt (size_t offset, int32_t value)
    {
        // Writes a big-endian 32-bit value over four bytes at offset. The caller must keep offset
        // + 4 within the image.
        return [=] (Bytes& b) { reinterpret_cast<vst2::BigEndianInt32*> (b.data() + offset)->set (value); };
    }

    Change setText (size_t offset, const char (&text)[5])
    {
        // The array reference only takes a four-character literal, and only its four characters
        // are copied, not the terminator.
        return [=] (Bytes& b) { std::memcpy (b.data() + offset, text, 4); };
    }

    Change truncateTo (size_t size)
    {
        // Takes the smaller of the two sizes, so a size larger than the image leaves it as it is.
        return [=] (Bytes& b) { b.resize (std::min (size, b.size())); };
    }

    Change both (Change first, Change second)
    {
        // The second change sees the bytes the first one left.
        return [=] (Bytes& b) { first (b); second (b); };
    }

    Change cutLast (size_t count)
    {
        // count must be at most the image's size.
        return [=] (Bytes& b) { b.resize (b.size() - count); };
    }

    Change reverseMagics()
    {
        // Reverses the byte order of chunkMagic at 0 and fxMagic at 8. The table expects an image
        // damaged this way to be read and written back unchanged.
        return [] (Bytes& b)
        {
            std::reverse (b.begin(), b.begin() + 4);
            std::reverse (b.begin() + 8, b.begin() + 12);
        };
    }

    Change growChunkSize (size_t offset, int32_t by)
    {
        // Adds to the big-endian field where it lies. With by = 1 the chunk claims one byte more
        // than the image holds.
        return [=] (Bytes& b)
        {
            auto& field = *reinterpret_cast<vst2::BigEndianInt32*> (b.data() + offset);
            field.set (field.get() + by);
        };
    }

    // The test below turns each outcome into checks on the return value and on the image written
    // afterwards.
    enum class Outcome
    {
        refused,            // false, and the instance is as it was
        refusedPartway,     // false; slots before the bad one may have been applied
        appliedAsWritten,   // true, and the instance writes the unchanged image back
        acceptedUnchanged,  // true, and nothing was applied
        accepted            // true
    };

    // One case: a label, the kind of written image it starts from, the change made to a copy, and
    // what loading must give.
    struct Malformed
    {
        const char* what;
        Kind kind;
        Change change;
        Outcome outcome;
    };

    // Offsets in the default engine's images: 8 parameters, 4 programs.
    constexpr size_t slotLength = 56 + 4 * 8;
    // A slot is 56 + 4 * 8 = 88 bytes, and the bank's fixed part is 156 bytes, so slot 1 starts at
    // 156 + 88 = 244.
    constexpr size_t slot1 = 156 + slotLength;

    std::vector<Malformed> malformedImages()
    {
        std::vector<Malformed> cases;

        // Damage to the shared 28-byte header is tried on every kind: chunkMagic at 0, fxMagic at
        // 8, version at 12, fxID at 16 and the count at 24.
        for (const auto kind : { Kind::plainProgram, Kind::plainBank, Kind::chunkProgram, Kind::chunkBank })
        {
            // 27 bytes stops inside the count field, and 28 ends right after it. Every kind needs
            // more than its header, so both are refused.
            cases.push_back ({ "27 bytes",             kind, truncateTo (27),             Outcome::refused });
            cases.push_back ({ "header only",          kind, truncateTo (28),             Outcome::refused });
            cases.push_back ({ "chunk magic",          kind, setText (0, "CcnX"),         Outcome::refused });
            cases.push_back ({ "unknown kind",         kind, setText (8, "FxXx"),         Outcome::refused });
            // Version 2 is refused, while 0 and -1 are read like version 1.
            cases.push_back ({ "version 2",            kind, setInt (12, 2),              Outcome::refused });
            cases.push_back ({ "version 0",            kind, setInt (12, 0),              Outcome::appliedAsWritten });
            cases.push_back ({ "version -1",           kind, setInt (12, -1),             Outcome::appliedAsWritten });
            cases.push_back ({ "magics reversed",      kind, reverseMagics(),             Outcome::appliedAsWritten });
            // The effect id is not checked against the effect, so the image is applied as it is.
            cases.push_back ({ "other effect id",      kind, setInt (16, 12345),          Outcome::appliedAsWritten });
        }

        // Plain program: the fixed part is 56 bytes (header plus 28-byte name). Plain bank: slot
        // 0's count sits at 156 + 24 = 180, so 183 stops inside it. slot1 + 40 = 284 lies inside
        // slot 1's name. With slot 0's count at -14 a slot is 56 + 4 * -14 = 0 bytes long, so
        // INT_MAX programs would never move forward. Chunk program: chunkSize sits at 56. Chunk
        // bank: chunkSize sits at 156.
        const Malformed perKind[] = {
            { "value cut short",           Kind::plainProgram, cutLast (1),                    Outcome::refused },
            { "fixed part cut short",      Kind::plainProgram, truncateTo (55),                Outcome::refused },
            { "numParams huge",            Kind::plainProgram, setInt (24, INT_MAX),           Outcome::refused },
            { "numParams negative",        Kind::plainProgram, setInt (24, -8),                Outcome::accepted },

            { "first slot count missing",  Kind::plainBank,    truncateTo (183),               Outcome::refused },
            { "slot 1 cut short",          Kind::plainBank,    truncateTo (slot1 + 40),        Outcome::refused },
            { "last slot cut short",       Kind::plainBank,    cutLast (1),                    Outcome::refusedPartway },
            { "slot 1 magic",              Kind::plainBank,    setText (slot1, "XXXX"),        Outcome::refused },
            { "slot 1 kind",               Kind::plainBank,    setText (slot1 + 8, "FxBk"),    Outcome::refused },
            { "first slot count negative", Kind::plainBank,    setInt (180, -1),               Outcome::refused },
            { "first slot count huge",     Kind::plainBank,    setInt (180, INT_MAX),          Outcome::refused },
            { "slots of no length",        Kind::plainBank,    both (setInt (180, -14), setInt (24, INT_MAX)), Outcome::refused },
            { "slot 1 count huge",         Kind::plainBank,    setInt (slot1 + 24, INT_MAX),   Outcome::refused },
            { "numPrograms negative",      Kind::plainBank,    setInt (24, -1),                Outcome::acceptedUnchanged },
            { "numPrograms huge",          Kind::plainBank,    setInt (24, INT_MAX),           Outcome::refusedPartway },

            { "fixed part cut short",      Kind::chunkProgram, truncateTo (59),                Outcome::refused },
            { "chunk past the data",       Kind::chunkProgram, growChunkSize (56, 1),          Outcome::refused },
            { "chunkSize huge",            Kind::chunkProgram, setInt (56, INT_MAX),           Outcome::refused },
            { "chunkSize negative",        Kind::chunkProgram, setInt (56, -1),                Outcome::accepted },

            { "fixed part cut short",      Kind::chunkBank,    truncateTo (159),               Outcome::refused },
            { "chunk past the data",       Kind::chunkBank,    growChunkSize (156, 1),         Outcome::refused },
            { "chunkSize huge",            Kind::chunkBank,    setInt (156, INT_MAX),          Outcome::refused },
            { "chunkSize negative",        Kind::chunkBank,    setInt (156, INT_MIN),          Outcome::acceptedUnchanged },
            { "chunkSize 0",               Kind::chunkBank,    setInt (156, 0),                Outcome::acceptedUnchanged },
        };

        // The per-kind cases follow the shared header cases in the same list.
        cases.insert (cases.end(), std::begin (perKind), std::end (perKind));
        return cases;
    }
}

//==============================================================================
TEST_F (ProgramTest, MalformedImagesAreRefusedOrReadSafely)
{
    // Each kind's image is written once and reused by all of its cases.
    std::map<Kind, Bytes> written;

    for (const auto kind : { Kind::plainProgram, Kind::plainBank, Kind::chunkProgram, Kind::chunkBank })
        written[kind] = writtenImage (kind);

    for (const auto& c : malformedImages())
    {
        SCOPED_TRACE (std::string (nameOf (c.kind)) + ", " + c.what);

        const auto& original = written[c.kind];
        // The damage goes to a copy, so original still holds the bytes that appliedAsWritten
        // compares against.
        auto image = original;
        c.change (image);

        // Exactly the image's bytes, so that a read past them is caught.
        std::unique_ptr<uint8_t[]> data (new uint8_t[image.size()]);
        // After a resize the changed image may still own storage past its size, so a read beyond
        // it would stay in its own memory. This block ends where the image does.
        std::copy (image.begin(), image.end(), data.get());

        EngineInstance target (settingsFor (c.kind));
        // Taken before loading, so refused and acceptedUnchanged can show that the instance did
        // not move.
        const auto before = target.image (isBank (c.kind));
        const auto result = target->loadFromFxData (data.get(), (int) image.size());
        const auto after = target.image (isBank (c.kind));

        // refusedPartway and accepted check only the return value, since what the instance holds
        // after them depends on how far the reader got.
        switch (c.outcome)
        {
            case Outcome::refused:            EXPECT_FALSE (result); EXPECT_EQ (after, before); break;
            case Outcome::refusedPartway:     EXPECT_FALSE (result); break;
            case Outcome::appliedAsWritten:   EXPECT_TRUE (result);  EXPECT_EQ (after, original); break;
            case Outcome::acceptedUnchanged:  EXPECT_TRUE (result);  EXPECT_EQ (after, before); break;
            case Outcome::accepted:           EXPECT_TRUE (result);  break;
        }
    }
}

TEST_F (ProgramTest, NoDataAndNegativeSizesAreRefused)
{
    EngineInstance engine;
    const auto image = engine.image (true);

    // A null pointer is refused even with a positive size, and so are both negative sizes. The
    // last call shows the same image is accepted at its true size, so the refusals come from the
    // arguments alone.
    EXPECT_FALSE (engine->loadFromFxData (nullptr, 200));
    EXPECT_FALSE (engine->loadFromFxData (image.data(), -1));
    EXPECT_FALSE (engine->loadFromFxData (image.data(), INT_MIN));
    EXPECT_TRUE (engine->loadFromFxData (image.data(), (int) image.size()));
}

TEST_F (ProgramTest, EitherStateCallTakesEveryKindOfImage)
{
    for (const auto kind : { Kind::plainProgram, Kind::plainBank, Kind::chunkProgram, Kind::chunkBank })
    {
        const auto image = writtenImage (kind);

        // The bank call and the program call each take every kind of image. The same kind is
        // written back for the comparison.
        for (const bool viaProgramCall : { false, true })
        {
            EngineInstance target (settingsFor (kind));

            if (viaProgramCall)
                target->setCurrentProgramStateInformation (image.data(), (int) image.size());
            else
                target->setStateInformation (image.data(), (int) image.size());

            EXPECT_EQ (target.image (isBank (kind)), image) << nameOf (kind) << (viaProgramCall ? " program call" : " bank call");
        }
    }
}

TEST_F (ProgramTest, ChunkImagesChangeNothingInAnEffectWithoutChunks)
{
    for (const auto kind : { Kind::chunkProgram, Kind::chunkBank })
    {
        const auto image = writtenImage (kind);
        // A plain engine with four programs and eight parameters, which takes no chunk images.
        EngineInstance target (plainEngine (4, 8));
        const auto before = target.image (true);
        // Cleared so that only dispatches made while loading are counted.
        probe().clear();

        EXPECT_TRUE (target.load (image)) << nameOf (kind);
        // No chunk is sent to an effect without chunks, yet load still reports success.
        EXPECT_TRUE (probe().dispatches (vst2::effSetChunk, target.effect).empty());

        // A program chunk image still names the current program.
        if (kind == Kind::chunkProgram)
            EXPECT_EQ (target->getProgramName (0), "Mixdown");
        else
            EXPECT_EQ (target.image (true), before);
    }
}

TEST_F (ProgramTest, ABankIsAppliedFromTheImageIntoTheChunkSentToTheEffect)
{
    EngineInstance source;
    const auto image = source.image (true);
    EngineInstance target;
    probe().clear();

    ASSERT_TRUE (target.load (image));

    // With the default engine a bank image carries a chunk. The 156-byte bank header and the
    // 4-byte chunkSize come before it, so the chunk is the image from byte 160 onwards.
    const auto sent = probe().dispatches (vst2::effSetChunk, target.effect);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].index, vst2::kChunkBank);
    EXPECT_EQ (sent[0].value, (int64_t) image.size() - 160);
    EXPECT_EQ (sent[0].data, Bytes (image.begin() + 160, image.end()));
}

TEST_F (ProgramTest, ABankWithMoreProgramsThanTheEffectEndsInItsLastProgram)
{
    // The bank has three programs and the target only two.
    const auto image = EngineInstance (plainEngine (3, 3)).image (true);
    EngineInstance target (plainEngine (2, 3));
    probe().clear();

    // The current program 0 is kept for last. Slot 1 selects 1, slot 2 is clamped to 1, and then 0
    // is selected again, which gives { 1, 1, 0 }.
    ASSERT_TRUE (target.load (image));

    // Program 2 of the bank is selected as 1, the effect's last, and written there.
    EXPECT_EQ (target.programsSelected(), (std::vector<int64_t> { 1, 1, 0 }));
    EXPECT_EQ (target->getCurrentProgram(), 0);
    EXPECT_EQ (target->getProgramName (0), "Warm Glue");
    // Program 1 holds the bank's slot 2, written after slot 1, so its name is the one slot 2
    // carries.
    EXPECT_EQ (target->getProgramName (1), "Clean");
}

TEST_F (ProgramTest, ABankIsLoadedAroundTheCurrentProgramWhichComesLast)
{
    const auto image = writtenImage (Kind::plainBank);
    EngineInstance target (settingsFor (Kind::plainBank));
    // With program 3 current, slots 0 to 2 are selected first and 3 last. The current program
    // stays where it was, and the whole bank reads back unchanged.
    target->setCurrentProgram (3);
    probe().clear();

    ASSERT_TRUE (target.load (image));

    EXPECT_EQ (target.programsSelected(), (std::vector<int64_t> { 0, 1, 2, 3 }));
    EXPECT_EQ (target->getCurrentProgram(), 3);
    EXPECT_EQ (target.image (true), image);
}

//==============================================================================
// Images damaged at random: whatever is loaded, nothing is read outside the
// image (the sanitizer build checks every byte), and the instance still works.
TEST_F (ProgramTest, RandomlyDamagedImagesAreReadSafely)
{
    // A fixed seed, so a failure repeats with the same damage.
    std::mt19937 random (20240611);
    // Signed-range edges next to 56 and 156, the fixed sizes of a program image and a bank header
    // used above.
    const int32_t extremes[] = { 0, 1, -1, INT_MIN, INT_MAX, 0x8000000, 56, 156 };

    for (const auto kind : { Kind::plainProgram, Kind::plainBank, Kind::chunkProgram, Kind::chunkBank })
    {
        const auto original = writtenImage (kind);
        // One target takes all 300 rounds, so whatever the damaged loads leave behind builds up
        // before the final check.
        EngineInstance target (settingsFor (kind));

        for (int round = 0; round < 300; ++round)
        {
            auto image = original;

            // One to three pieces of damage per round.
            for (int damage = (int) (random() % 3) + 1; --damage >= 0;)
            {
                // image is never empty here: the original has bytes, and the loop stops once a
                // truncation empties it.
                const auto at = random() % image.size();

                switch (random() % 4)
                {
                    // The four damages are: one random byte; a cut at the position; an extreme
                    // value at the 4-aligned offset, only if four bytes fit there; and an extreme
                    // value in the count at 24, only when the image is longer than its header.
                    case 0:  image[at] = (uint8_t) random(); break;
                    case 1:  image.resize (at); break;
                    case 2:  if (at + 4 <= image.size()) setInt (at & ~size_t (3), extremes[random() % std::size (extremes)]) (image); break;
                    default: if (image.size() > 28) setInt (24, extremes[random() % std::size (extremes)]) (image); break;
                }

                // An empty image would make the next random() % image.size() a division by zero.
                if (image.empty())
                    break;
            }

            // At least one byte is allocated so a real block is passed even for an empty image.
            // The size passed is still 0.
            std::unique_ptr<uint8_t[]> data (new uint8_t[juce::jmax ((size_t) 1, image.size())]);
            std::copy (image.begin(), image.end(), data.get());
            // The result is ignored. Only reads outside the block, caught by the sanitizer build,
            // fail here.
            target->loadFromFxData (data.get(), (int) image.size());
        }

        // After all the damage, loading the undamaged image and getting it back bit for bit shows
        // the instance still works.
        EXPECT_TRUE (target.load (original)) << nameOf (kind);
        EXPECT_EQ (target.image (isBank (kind)), original) << nameOf (kind);
    }
}

TEST_F (ProgramTest, NamesThatAreNotUTF8AreReadByteForByte)
{
    // Bytes of prgName that are not well-formed UTF-8 are read as Latin-1, so
    // the string made from them never differs in length from the bytes it was
    // sized by.
    struct Case { const char* stored; const char* sent; };
    // Each stored byte that is not part of well-formed UTF-8 is sent as the Latin-1 character it
    // names. For "Mix\xc3", the lone 0xC3 becomes U+00C3, which is sent as C3 83.
    const Case cases[] = {
        { "Mix \xc3\x9c",       "Mix \xc3\x9c" },                   // well-formed: kept as it is
        { "\xc1\x81x",          "\xc3\x81\xc2\x81x" },              // overlong 'A'
        { "\xc0\x80" "abc",     "\xc3\x80\xc2\x80" "abc" },         // overlong NUL
        { "Mix\xc3",            "Mix\xc3\x83" },                    // lead byte at the end
        { "\xed\xa0\x80",       "\xc3\xad\xc2\xa0\xc2\x80" },       // surrogate
        { "\xf4\x90\x80\x80",   "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80" },  // above U+10FFFF
        { "\xc3\x9c\xc3",       "\xc3\x9c\xc3\x83" },              // well-formed part kept, stray lead byte as Latin-1
    };

    const auto image = writtenImage (Kind::plainProgram);
    EngineInstance target (settingsFor (Kind::plainProgram));

    for (const auto& c : cases)
    {
        auto named = image;
        // The 28-byte prgName field at offset 28 is zeroed first, so the shorter stored name ends
        // there.
        std::memset (named.data() + 28, 0, 28);
        std::memcpy (named.data() + 28, c.stored, std::strlen (c.stored));

        // A heap block of exactly the image's size.
        const std::unique_ptr<uint8_t[]> data (new uint8_t[named.size()]);
        std::memcpy (data.get(), named.data(), named.size());
        probe().clear();

        ASSERT_TRUE (target->loadFromFxData (data.get(), (int) named.size())) << c.stored;

        // Each load renames the current program once, with the converted text.
        const auto renames = probe().dispatches (vst2::effSetProgramName, target.effect);
        ASSERT_EQ (renames.size(), 1u) << c.stored;
        EXPECT_EQ (renames[0].text, c.sent);
    }
}
