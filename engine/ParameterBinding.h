#pragma once

#include "engine/ParameterReading.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmere
{
// Binds the parameters the engine reads, once each, when the processor is built. An id that is not
// in the layout stops a debug build at once and is kept in getMissingIds, which the binding test
// checks; its reader then sees the default 0. getBoundIds is every id the engine reads.
class ParameterBinding
{
public:
    explicit ParameterBinding (juce::AudioProcessorValueTreeState& state) : parameters (state) {}

    RawParameter bind (const juce::String& id);

    const juce::StringArray& getBoundIds() const noexcept { return boundIds; }
    const juce::StringArray& getMissingIds() const noexcept { return missingIds; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::StringArray boundIds, missingIds;
};
} // namespace quillmere
