// The programs of an instance: count, selection, names and renaming, against
// the stand-in engine.

#include "ProgramTestSupport.h"

#include <cstring>

using namespace hosttest;
using namespace instancetest;
using namespace programtest;

namespace
{
    std::vector<std::string> namesSent (vst2::AEffect* effect)
    {
        std::vector<std::string> names;

        for (const auto& event : probe().dispatches (vst2::effSetProgramName, effect))
            names.push_back (event.text);

        return names;
    }
}

// Each case makes a fresh instance whose engine reports the given program count; getNumPrograms
// must equal it, except that the negative count -3 is reported as 0, since std::max (0, -3) is 0.
TEST_F (ProgramTest, CountIsTheEffectsProgramCountNeverNegative)
{
    for (const int32_t programs : { 4, 1, 0, -3 })
    {
        EngineInstance engine ([programs] (engine::EngineSettings& s) { s.numPrograms = programs; });
        EXPECT_EQ (engine->getNumPrograms(), std::max (0, programs)) << programs;
    }
}

TEST_F (ProgramTest, SelectionClampsTheIndexAndSkipsTheCurrentProgram)
{
    // Each instance first selects program 1 and the probe is then cleared, so sent lists only the
    // effSetProgram values from the second selection. With 4 programs, index 7 clamps to 3 and -2
    // clamps to 0. Index 1 sends nothing because it is already current.
    const struct { int32_t programs; int index; std::vector<int64_t> sent; } cases[] = {
        { 4,  7, { 3 } },
        { 4,  1, {} },          // already current
        { 4, -2, { 0 } },
        { 4,  2, { 2 } },
        { 0,  3, {} },          // no programs: nothing is sent
    };

    for (const auto& c : cases)
    {
        EngineInstance engine ([&] (engine::EngineSettings& s) { s.numPrograms = c.programs; });
        engine->setCurrentProgram (1);
        // Clearing here keeps the set-up selection of program 1 out of programsSelected.
        probe().clear();

        engine->setCurrentProgram (c.index);
        EXPECT_EQ (engine.programsSelected(), c.sent) << c.index;
    }
}

// Program 1 is current, so asking for its name uses effGetProgramName once and never the indexed
// query, while index 2 is answered by name through effGetProgramNameIndexed.
TEST_F (ProgramTest, NamesComeFromTheCurrentProgramOrByIndex)
{
    EngineInstance engine;
    engine->setCurrentProgram (1);
    probe().clear();

    EXPECT_EQ (engine->getProgramName (1), "Loud");
    EXPECT_EQ (probe().dispatches (vst2::effGetProgramName, engine.effect).size(), 1u);
    EXPECT_TRUE (probe().dispatches (vst2::effGetProgramNameIndexed, engine.effect).empty());

    EXPECT_EQ (engine->getProgramName (2), "Clean");

    // An index past the last program asks for the last one.
    probe().clear();
    // Index 10 is past the four factory programs, so the single indexed query is for index 3 and
    // carries value -1, as asserted below.
    EXPECT_EQ (engine->getProgramName (10), "Brickwall");
    const auto asked = probe().dispatches (vst2::effGetProgramNameIndexed, engine.effect);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].index, 3);
    EXPECT_EQ (asked[0].value, -1);

    probe().clear();
    // A negative index gives an empty name, and no dispatch of any kind reaches the effect.
    EXPECT_EQ (engine->getProgramName (-1), "");
    EXPECT_TRUE (probe().events (engine::EngineEventKind::dispatch, engine.effect).empty());
}

TEST_F (ProgramTest, AnEffectThatDoesNotNameProgramsByIndexNamesOnlyTheCurrentOne)
{
    // With indexed names turned off, only the current program, 0 after construction, can be named;
    // index 2 reads as empty.
    EngineInstance engine ([] (engine::EngineSettings& s) { s.programNamesIndexed = false; });

    EXPECT_EQ (engine->getProgramName (0), "Warm Glue");
    EXPECT_EQ (engine->getProgramName (2), "");
}

TEST_F (ProgramTest, NamesAreTrimmedAndReadOnlyToTheEndOfTheirBuffers)
{
    EngineInstance engine;
    DispatcherOverride dispatcher (engine.effect);

    // Names without a terminating zero, the last byte opening a character that never ends.
    dispatcher.answer (vst2::effGetProgramName, [] (int32_t, vst2::IntPtr, void* ptr)
                       {
                           // The current-name answer fills 256 bytes with no terminator, and its
                           // last byte 0xe2 starts a UTF-8 sequence that is never completed.
                           std::memset (ptr, 'B', 256);
                           static_cast<uint8_t*> (ptr)[255] = 0xe2;
                           return 0;
                       });
    dispatcher.answer (vst2::effGetProgramNameIndexed, [] (int32_t, vst2::IntPtr, void* ptr)
                       {
                           std::memset (ptr, 'A', 264);
                           return 1;
                       });

    const auto current = engine->getProgramName (0);
    // The 255 'B's must come through intact, and the dangling last byte may add at most one
    // character, which keeps the length within 256.
    EXPECT_EQ (current.substring (0, 255), juce::String::repeatedString ("B", 255));
    EXPECT_LE (current.length(), 256);
    EXPECT_EQ (engine->getProgramName (2), juce::String::repeatedString ("A", 264));

    dispatcher.answer (vst2::effGetProgramNameIndexed, [] (int32_t, vst2::IntPtr, void* ptr)
                       {
                           writeText (ptr, "  Spaced  \t", 264);
                           return 1;
                       });
    // Leading spaces, trailing spaces and the tab are all trimmed away.
    EXPECT_EQ (engine->getProgramName (2), "Spaced");
}

TEST_F (ProgramTest, OnlyTheCurrentProgramIsRenamedAndOnlyToANewName)
{
    const auto thirty = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    const auto acutes = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 20);     // 40 bytes

    // Program 1 is current in every case. A different index, its own name "Loud", or zero programs
    // sends nothing. Thirty ASCII characters are cut to 24. Forty bytes of two-byte characters are
    // cut to 12 whole characters (24 bytes), so no character is split.
    const struct { int32_t programs; int index; juce::String name; std::vector<std::string> sent; } cases[] = {
        { 4,  2, "Other",  {} },                                        // not the current program
        { 4, -1, "Other",  {} },
        { 4,  1, "Loud",   {} },                                        // its own name
        { 4,  1, "Louder", { "Louder" } },
        { 4,  1, thirty,   { "ABCDEFGHIJKLMNOPQRSTUVWX" } },            // the first 24 characters
        { 4,  1, acutes,   { acutes.substring (0, 12).toStdString() } },   // whole characters within 24 bytes
        { 0,  0, "Other",  {} },                                        // no programs
    };

    for (const auto& c : cases)
    {
        EngineInstance engine ([&] (engine::EngineSettings& s) { s.numPrograms = c.programs; });
        engine->setCurrentProgram (1);
        probe().clear();

        engine->changeProgramName (c.index, c.name);
        EXPECT_EQ (namesSent (engine.effect), c.sent) << c.name;
    }
}

TEST_F (ProgramTest, AProgramNameOutsideAsciiIsSentAsUtf8AndReadsBackUnchanged)
{
    EngineInstance engine;
    // The name mixes two-byte and three-byte UTF-8 characters. The effect must receive its exact
    // UTF-8 bytes, and program 0 must read back as an equal string.
    const auto name = juce::String (juce::CharPointer_UTF8 ("\xc3\x9cnic\xc3\xb8" "de \xe2\x99\xaa"));    // "Ünicøde ♪"

    engine->changeProgramName (0, name);

    EXPECT_EQ (engine->getProgramName (0), name);
    EXPECT_EQ (namesSent (engine.effect), std::vector<std::string> { name.toStdString() });
}

TEST_F (ProgramTest, ProgramNamesAreCollectedByWalkingAnEffectThatDoesNotNameThemByIndex)
{
    EngineInstance engine ([] (engine::EngineSettings& s) { s.programNamesIndexed = false; });
    // Without indexed names, construction already selected programs 1, 2 and 3 to read their
    // names, then went back to 0.
    EXPECT_EQ (engine.programsSelected(), (std::vector<int64_t> { 1, 2, 3, 0 }));     // while it was made

    // After a bank chunk is loaded the walk runs again. Selecting a program here
    // drops its unsaved gain; the walk must put the live value back.
    const auto bank = engine.image (true);
    // While dropsGain lives, every effSetProgram sets the gain to 0 after the real dispatcher
    // runs. A walk that did not restore the live value would therefore leave the gain at 0.
    const ProgramSelectDropsGain dropsGain (engine.effect);
    probe().clear();

    EXPECT_TRUE (engine.load (bank));
    EXPECT_EQ (engine.programsSelected(), (std::vector<int64_t> { 1, 2, 3, 0 }));
    EXPECT_EQ (engine->getCurrentProgram(), 0);
    // After the walk, program 0 is current and its gain is the factory value 0.625, not the 0 the
    // override wrote.
    EXPECT_EQ (engine.value (engine::kParamGain), factoryPrograms[0].gain);
}

TEST_F (ProgramTest, AnEffectThatNamesProgramsByIndexIsAskedOnceAndNotWalked)
{
    EngineInstance engine;
    EXPECT_TRUE (engine.programsSelected().empty());

    // An engine that names programs by index selects nothing while being made. It is asked exactly
    // once, through effGetProgramNameIndexed, with index 0 and value -1.
    const auto asked = probe().dispatches (vst2::effGetProgramNameIndexed, engine.effect);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].index, 0);
    EXPECT_EQ (asked[0].value, -1);
}
