#pragma once

#include <juce_core/juce_core.h>

namespace quillmere
{
// Value texts of the parameters that do not use the framework's default text. The value-to-text
// converters ignore the host's maximum length.
juce::String panToText (float value, int maximumLength);
float panFromText (const juce::String& text);
juce::String wholeNumberToText (float value, int maximumLength);
juce::String millisecondsToText (float value, int maximumLength);
} // namespace quillmere
