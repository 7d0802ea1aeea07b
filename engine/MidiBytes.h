#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmere
{
// Adds a three-byte channel message (note, controller, pitch wheel) at a sample position. Built
// from raw bytes, so that the audio thread never makes a MidiMessage.
inline void addThreeByteMessage (juce::MidiBuffer& buffer, int status, int data1, int data2, int samplePosition)
{
    const juce::uint8 bytes[] { (juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2 };
    buffer.addEvent (bytes, 3, samplePosition);
}
} // namespace quillmere
