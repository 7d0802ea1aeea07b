#pragma once

#include <juce_core/juce_core.h>

namespace quillmere
{
// The text of the master EQ's frequency knobs: whole hertz below 1000 (250), then kilohertz with
// one decimal below 10000 (2.5k) and none from there up (12k).
juce::String formatEqFrequency (double hertz);

// Reads such a text back, and what a user types into the knob's box: "2.5k", "2500", "2.5 kHz".
double parseEqFrequency (const juce::String& text);
} // namespace quillmere
