#pragma once

#include "engine/ParameterReading.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere
{
// A display's reader of one parameter: its atomic raw value and its layout default, so the engine's
// reading rules apply (a value that is not a finite number reads as the default). An id missing
// from the layout gives no value pointer and reads as `missingDefault`.
inline RawParameter displayReaderOf (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                     float missingDefault = 0.0f)
{
    if (auto* parameter = state.getParameter (id))
        return { state.getRawParameterValue (id), parameter->convertFrom0to1 (parameter->getDefaultValue()) };

    return { nullptr, missingDefault };
}
} // namespace quillmere
