#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere
{
// One complete edit of a parameter by a custom control: the host sees a gesture around a single
// change. The plain value is snapped to the parameter's range and step first.
inline void setParameterAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto& range = parameter.getNormalisableRange();
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter.endChangeGesture();
}
} // namespace quillmere
