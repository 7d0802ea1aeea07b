#pragma once

#include "editor/main/ParameterGesture.h"

namespace quillmere
{
// The rows a die can throw; wholePattern throws every row.
namespace diceRows
{
constexpr int wholePattern = -1;
constexpr int activeSteps = 0;
constexpr int pitch = 1;
constexpr int octave = 2;
constexpr int velocity = 3;
constexpr int noteLength = 4;
} // namespace diceRows

// Throws one die: every draw comes from the one generator, step by step and within a step in row
// order, so a seeded generator gives a pattern that can be checked. Generator has juce::Random's
// nextBool and nextInt (int). Each write is a complete gesture; a missing parameter is skipped.
// A pattern thrown with no step on keeps step 1 on, so the sequencer always has a note to play.
template <typename Generator>
void throwSequencerDice (juce::AudioProcessorValueTreeState& parameters, int row, Generator& random)
{
    const auto write = [&parameters] (const juce::String& id, float plainValue)
    {
        if (auto* parameter = parameters.getParameter (id))
            setParameterAsGesture (*parameter, plainValue);
    };

    const auto throws = [row] (int r) { return row == diceRows::wholePattern || row == r; };
    const auto stepId = [] (int step, const char* suffix)
    {
        return "sequencer_step_" + juce::String (step).paddedLeft ('0', 2) + "_" + suffix;
    };

    bool anyStepOn = false;

    for (int step = 1; step <= 16; ++step)
    {
        if (throws (diceRows::activeSteps))
        {
            const auto on = random.nextBool();
            anyStepOn = anyStepOn || on;
            write (stepId (step, "enabled"), on ? 1.0f : 0.0f);
        }

        // Choice indices: scale degrees 1 to 12 and octave offsets -2 to +2.
        if (throws (diceRows::pitch))
            write (stepId (step, "pitch"), (float) random.nextInt (12));

        if (throws (diceRows::octave))
            write (stepId (step, "octave"), (float) random.nextInt (5));

        if (throws (diceRows::velocity))
            write (stepId (step, "velocity"), (float) (40 + random.nextInt (88)));

        if (throws (diceRows::noteLength))
            write (stepId (step, "gate"), (float) (10 + 5 * random.nextInt (19)));
    }

    if (throws (diceRows::activeSteps) && ! anyStepOn)
        write (stepId (1, "enabled"), 1.0f);
}
} // namespace quillmere
