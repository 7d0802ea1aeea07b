#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere
{
// Value texts of the parameters that do not use the framework's default text. The value-to-text
// converters ignore the host's maximum length.
juce::String panToText (float value, int maximumLength);
float panFromText (const juce::String& text);
juce::String wholeNumberToText (float value, int maximumLength);
juce::String millisecondsToText (float value, int maximumLength);

// A float parameter made with one of the converters above; the layout makes every such parameter
// of this type, so its kind of text can be told from the parameter object itself.
class AudioParameterFloatWithOwnText final : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;
};

// True unless the parameter is a float showing the framework's default text (the value with the
// decimals of its interval), which a control may format with decimals of its own.
bool usesOwnValueText (const juce::RangedAudioParameter& parameter);
} // namespace quillmere
