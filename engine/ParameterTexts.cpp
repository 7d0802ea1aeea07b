/*
 * Turns parameter values into display text and pan text back into a value, rounding halves to
 * even, so 2.5 shows as 2 and 3.5 as 4. It also tells parameters with their own text from plain
 * floats by their class.
 */
#include "engine/ParameterTexts.h"

#include <cmath>

namespace quillmere
{
namespace
{
// Halves to even, like the parameters' own rounding.
long long roundHalfEven (float value)
{
    return (long long) std::nearbyint ((double) value);
}
} // namespace

juce::String panToText (float value, int)
{
    const auto amount = roundHalfEven (std::abs (value));

    if (amount == 0)
        return "C";

    return juce::String (amount) + (value < 0.0f ? "L" : "R");
}

// Filtering the characters drops any minus, so the sign is put back from a leading "-" or a final
// "L"; "C" has no digits and gives 0.
float panFromText (const juce::String& text)
{
    const auto t = text.trim().toUpperCase();
    const auto amount = (float) t.retainCharacters ("0123456789.").getDoubleValue();
    return (t.endsWith ("L") || t.startsWith ("-")) ? -amount : amount;
}

juce::String wholeNumberToText (float value, int)
{
    return juce::String (roundHalfEven (value));
}

juce::String millisecondsToText (float value, int)
{
    return juce::String (roundHalfEven (value)) + " ms";
}

bool usesOwnValueText (const juce::RangedAudioParameter& parameter)
{
    return dynamic_cast<const juce::AudioParameterFloat*> (&parameter) == nullptr
        || dynamic_cast<const AudioParameterFloatWithOwnText*> (&parameter) != nullptr;
}
} // namespace quillmere
