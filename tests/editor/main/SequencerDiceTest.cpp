/*
 * Tests the sequencer dice without a panel, by throwing them on the parameters of a fresh
 * processor. A scripted source of draws stands in for the random generator, which makes both the
 * requests and the resulting step values exact; one test uses a seeded juce::Random instead. A
 * gesture recorder attached before the throw shows what the host would see.
 */
#include "editor/main/SequencerDice.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include "GestureRecorder.h"
#include "tests/support/ParameterStateHelpers.h"

#include <gtest/gtest.h>

using quillmere::test::GestureRecorder;
using quillmere::test::rawValue;

namespace
{
// Hands out scripted draws and notes what was asked for.
struct ScriptedDraws
{
    // The same throw function also takes a juce::Random, so the two draw methods must keep that
    // class's names and arguments.
    ScriptedDraws (bool b, int offset = 0) : boolValue (b), intOffset (offset) {}

    bool boolValue;
    int intOffset; // every nextInt (n) returns (n - 1 - intOffset) clamped at 0
    // Kept in call order, so a test can check the order and range of the draws as well as their
    // number.
    juce::StringArray asked;

    bool nextBool()
    {
        asked.add ("bool");
        return boolValue;
    }

    int nextInt (int range)
    {
        asked.add ("int" + juce::String (range));
        // With offset 0 a range of 12 gives 11, the highest draw; with offset 1 it gives 10. The
        // clamp keeps a short range from going negative.
        return juce::jmax (0, range - 1 - intOffset);
    }
};

juce::String stepId (int step, const char* suffix)
{
    return "sequencer_step_" + juce::String (step).paddedLeft ('0', 2) + "_" + suffix;
}

std::vector<float> stepValues (QuillmereSynthAudioProcessor& processor, const char* suffix)
{
    std::vector<float> values;
    for (int step = 1; step <= 16; ++step)
        values.push_back (rawValue (processor, stepId (step, suffix)));
    return values;
}

// The position is the row number passed to the throw, and the order is also that of the draws
// within a step, so the entries must not be rearranged.
const char* const rows[] = { "enabled", "pitch", "octave", "velocity", "gate" };
} // namespace

TEST (SequencerDice, TheWholePatternDrawsFiveValuesPerStepInRowOrder)
{
    QuillmereSynthAudioProcessor processor;
    ScriptedDraws draws { true };
    GestureRecorder host (processor);

    quillmere::throwSequencerDice (processor.parameters, quillmere::diceRows::wholePattern, draws);

    juce::StringArray expectedDraws, expectedGestures;
    for (int step = 1; step <= 16; ++step)
    {
        // The ranges follow from the values a step can take: 88 velocities from 40 to 127, and 19
        // gate lengths from 10 to 100 in steps of 5, so the top gate draw of 18 gives 10 + 18 * 5
        // = 100.
        expectedDraws.addArray ({ "bool", "int12", "int5", "int88", "int19" });
        for (auto* row : rows)
            expectedGestures.add (stepId (step, row));
    }

    EXPECT_EQ (draws.asked, expectedDraws);
    EXPECT_EQ (host.gestureIds(), expectedGestures);
    EXPECT_TRUE (host.everyChangeIsInsideItsGesture());

    // The highest draw of each row: on, degree 12, octave +2, velocity 127, length 100 %.
    EXPECT_EQ (stepValues (processor, "enabled"), std::vector<float> (16, 1.0f));
    EXPECT_EQ (stepValues (processor, "pitch"), std::vector<float> (16, 11.0f));
    EXPECT_EQ (stepValues (processor, "octave"), std::vector<float> (16, 4.0f));
    EXPECT_EQ (stepValues (processor, "velocity"), std::vector<float> (16, 127.0f));
    EXPECT_EQ (stepValues (processor, "gate"), std::vector<float> (16, 100.0f));
}

// Each pass starts from a new processor, so a change left by one row cannot hide in the next row's
// comparison.
TEST (SequencerDice, EachRowDieChangesItsRowAlone)
{
    for (int row = 0; row < 5; ++row)
    {
        SCOPED_TRACE (rows[row]);
        QuillmereSynthAudioProcessor processor;
        std::vector<std::vector<float>> before;
        for (auto* r : rows)
            before.push_back (stepValues (processor, r));

        ScriptedDraws draws { true, 1 };
        quillmere::throwSequencerDice (processor.parameters, row, draws);
        // One draw per step: a die for a single row must not use up draws for the others.
        EXPECT_EQ (draws.asked.size(), 16);

        for (int other = 0; other < 5; ++other)
        {
            if (other != row)
            {
                EXPECT_EQ (stepValues (processor, rows[other]), before[(size_t) other]) << rows[other];
            }
        }
    }
}

// All sixteen steps are drawn as off, which would leave a silent pattern, so step 1 is switched on
// again.
TEST (SequencerDice, AnEmptyThrowOfTheActiveStepsKeepsStepOneOn)
{
    QuillmereSynthAudioProcessor processor;
    ScriptedDraws draws { false };
    GestureRecorder host (processor);

    quillmere::throwSequencerDice (processor.parameters, quillmere::diceRows::activeSteps, draws);

    auto expected = std::vector<float> (16, 0.0f);
    expected[0] = 1.0f;
    EXPECT_EQ (stepValues (processor, "enabled"), expected);
    // Sixteen gestures for the row and a seventeenth for the correction, which comes last, at
    // index 16.
    EXPECT_EQ (host.gestureIds().size(), 17);
    EXPECT_EQ (host.gestureIds()[16], stepId (1, "enabled"));
}

TEST (SequencerDice, ASeededGeneratorThrowsTheSamePatternWithinTheRanges)
{
    std::vector<std::vector<float>> patterns[2];

    for (auto& pattern : patterns)
    {
        QuillmereSynthAudioProcessor processor;
        // Made anew with the same seed in both passes; one generator shared by the two would carry
        // on its sequence and give different patterns.
        juce::Random random (20261226);
        quillmere::throwSequencerDice (processor.parameters, quillmere::diceRows::wholePattern, random);
        for (auto* row : rows)
            pattern.push_back (stepValues (processor, row));
    }

    EXPECT_EQ (patterns[0], patterns[1]);

    // Index 3 is velocity and index 4 is gate, following the order of the row names.
    for (auto velocity : patterns[0][3])
        EXPECT_TRUE (velocity >= 40.0f && velocity <= 127.0f) << velocity;

    for (auto gate : patterns[0][4])
        EXPECT_TRUE (gate >= 10.0f && gate <= 100.0f && std::fmod (gate, 5.0f) == 0.0f) << gate;
}
