#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The reverb's room types, in the order of the "Reverb Type" choices.
enum class ReverbType
{
    room = 0,
    hall = 1,
    plate = 2
};

namespace quillmere
{
// The framework reverb's settings for one block: the room type shapes the size, damping and width,
// the decay time lengthens the room and lightens the damping.
juce::Reverb::Parameters makeReverbParameters (ReverbType type, float size, float decaySeconds, float mix) noexcept;
} // namespace quillmere
