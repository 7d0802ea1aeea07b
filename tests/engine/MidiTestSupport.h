/*
 * Gives MIDI tests a plain, comparable and printable event, and converts lists of such events to
 * and from JUCE buffers. Expected events can then be written as literals and compared directly
 * with what a processor put out.
 */
#pragma once

#include "tests/support/TestPlayHead.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>
#include <vector>

namespace quillmere::test
{
// One 3-byte MIDI event at a sample position (absolute over a run, or within one block).
struct MidiEvent
{
    int sample = 0;
    int status = 0;
    int data1 = 0;
    int data2 = 0;

    bool operator== (const MidiEvent& other) const
    {
        return sample == other.sample && status == other.status && data1 == other.data1 && data2 == other.data2;
    }

    // A note-on status with velocity 0 is a note-off in MIDI, so 0x90 with data2 0 counts as off
    // below. The mask drops the channel.
    bool isNoteOn() const { return (status & 0xF0) == 0x90 && data2 != 0; }
    bool isNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
};

inline std::ostream& operator<< (std::ostream& os, const MidiEvent& e)
{
    return os << "{" << e.sample << ", 0x" << std::hex << e.status << std::dec << ", " << e.data1 << ", "
              << e.data2 << "}";
}

inline juce::MidiBuffer toBuffer (const std::vector<MidiEvent>& events)
{
    juce::MidiBuffer buffer;

    for (const auto& e : events)
    {
        // Always three bytes, so shorter messages such as program changes do not belong here.
        const juce::uint8 bytes[] { (juce::uint8) e.status, (juce::uint8) e.data1, (juce::uint8) e.data2 };
        buffer.addEvent (bytes, 3, e.sample);
    }

    return buffer;
}

// The 3-byte events of a buffer, each position moved by sampleOffset.
inline std::vector<MidiEvent> toEvents (const juce::MidiBuffer& buffer, int sampleOffset = 0)
{
    std::vector<MidiEvent> events;

    // Missing data bytes read as 0.
    for (const auto m : buffer)
        events.push_back ({ m.samplePosition + sampleOffset, m.data[0], m.numBytes > 1 ? m.data[1] : 0,
                            m.numBytes > 2 ? m.data[2] : 0 });

    return events;
}

// Two digits, zero-padded: step 3 and "note" give "sequencer_step_03_note".
inline juce::String stepId (int step, const char* field)
{
    return "sequencer_step_" + juce::String (step).paddedLeft ('0', 2) + "_" + field;
}
} // namespace quillmere::test
