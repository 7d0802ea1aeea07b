/*
 * Turns each note-on of a block into the notes of a chord, and each note-off into the releases of
 * what that key started. A chord is a 12-bit mask in which bit n stands for the note n semitones
 * above the key. With chord mode off the mask is 1, so plain notes take the same path and keys
 * held across the switch still release correctly. Messages go out only when a note's count of
 * holding keys leaves zero or returns to it.
 */
#include "engine/chords/ChordMode.h"

#include "engine/ChordTypes.h"
#include "engine/MidiBytes.h"

#include <limits>

namespace
{
constexpr int highestNote = 127;
constexpr int chordOffsets = 12;

// Matches All Sound Off (120) and All Notes Off (123). It reads two data bytes without a check, so
// the event must already be known to hold at least two bytes.
bool clearsChannel (const juce::MidiMessageMetadata& event)
{
    const auto controller = event.data[1];
    return (event.data[0] & 0xF0) == 0xB0 && (controller == 120 || controller == 123);
}
} // namespace

namespace quillmere
{
ChordMode::ChordMode (const ChordParameters& parameters) noexcept
    : chordEnabledParameter (parameters.enabled),
      chordTypeParameter (parameters.type),
      chordNoteParameters (parameters.notes)
{
}

void ChordMode::prepare()
{
    chordScratchBuffer.ensureSize (chordScratchCapacity);
    clearChordTables();
}

juce::uint16 ChordMode::getChordMask() const noexcept
{
    // Type 0 selects the custom notes below; every other type has a fixed mask.
    const auto type = readChoice (chordTypeParameter, chordTypeNames.size());

    if (type != 0)
        return chordMaskForType (type);

    // Bit 0 is set from the start, so the key itself always sounds. With custom notes 4 and 7 on,
    // bits 4 and 7 join it: 1 + 16 + 128 = 145, a major triad.
    juce::uint16 mask = 1;

    for (size_t i = 0; i < chordNoteParameters.size(); ++i)
        if (readBool (chordNoteParameters[i]))
            mask = (juce::uint16) (mask | (1u << (i + 1)));

    return mask;
}

void ChordMode::clearChordTables() noexcept
{
    for (auto& channel : chordNoteMasks)
        channel.fill (0);

    for (auto& channel : chordNoteCounts)
        channel.fill (0);
}

// Releases what the key's note-on started. Returns false when the tables know nothing of the key
// or its pitch, so that the caller passes the note-off on as it came.
bool ChordMode::releaseChordKey (int channel, int key, juce::uint8 releaseVelocity, int samplePosition)
{
    auto& masks = chordNoteMasks[(size_t) channel];
    auto& counts = chordNoteCounts[(size_t) channel];
    auto mask = masks[(size_t) key];

    if (mask == 0)
    {
        if (counts[(size_t) key] == 0)
            return false;

        // The key started no chord itself, but its pitch is sounding, so it is released as a
        // single note.
        mask = 1;
    }

    masks[(size_t) key] = 0;

    for (int offset = 0; offset < chordOffsets && key + offset <= highestNote; ++offset)
    {
        auto& count = counts[(size_t) (key + offset)];

        // A note whose count is already zero is skipped, as the unsigned count would otherwise
        // wrap to 255.
        if ((mask & (1u << offset)) == 0 || count == 0)
            continue;

        // If keys 60 and 64 both hold major triads, note 64 has a count of 2. Releasing 60 ends 60
        // and 67 but only lowers 64 to 1, so it sounds on.
        if (--count == 0)
            addThreeByteMessage (chordScratchBuffer, 0x80 | channel, key + offset, releaseVelocity, samplePosition);
    }

    return true;
}

void ChordMode::processChordMode (juce::MidiBuffer& midiMessages)
{
    // Read once, so all notes of a block share one shape. A later change leaves held keys alone,
    // since each releases by its stored mask.
    const auto blockMask = readBool (chordEnabledParameter) ? getChordMask() : juce::uint16 { 1 };

    chordScratchBuffer.clear();
    chordScratchBuffer.ensureSize (chordScratchCapacity);

    for (const auto event : midiMessages)
    {
        const auto position = event.samplePosition;

        // Shorter events cannot be notes or controllers: they pass as they are.
        if (event.numBytes < 3)
        {
            chordScratchBuffer.addEvent (event.data, event.numBytes, position);
            continue;
        }

        const auto status = event.data[0];
        const auto type = status & 0xF0;
        const auto channel = status & 0x0F;
        // Data bytes are seven bits; a stray high bit must not index past the tables.
        const auto key = event.data[1] & 0x7F;
        const auto velocity = event.data[2];

        if (type == 0x90 && velocity != 0)
        {
            // A key pressed again before its note-off first lets go of its earlier chord, so that
            // one note-off always releases everything the key sounds.
            if (chordNoteMasks[(size_t) channel][(size_t) key] != 0)
                releaseChordKey (channel, key, 0, position);

            chordNoteMasks[(size_t) channel][(size_t) key] = blockMask;
            auto& counts = chordNoteCounts[(size_t) channel];

            // Chord notes above 127 are dropped: key 120 can still sound offset 7, but not 8.
            for (int offset = 0; offset < chordOffsets && key + offset <= highestNote; ++offset)
            {
                if ((blockMask & (1u << offset)) == 0)
                    continue;

                auto& count = counts[(size_t) (key + offset)];

                // A note that another key already sounds is counted but not struck again.
                if (count == 0)
                    addThreeByteMessage (chordScratchBuffer, status, key + offset, velocity, position);

                if (count < std::numeric_limits<juce::uint8>::max())
                    ++count;
            }
        }
        else if (type == 0x80 || type == 0x90)
        {
            // A note-on with velocity 0 lands here too, because MIDI defines it as a note-off.
            if (! releaseChordKey (channel, key, velocity, position))
                chordScratchBuffer.addEvent (event.data, event.numBytes, position);
        }
        else
        {
            // The receiver silences the channel on this message, so the tables must drop its keys
            // as well; their later note-offs then pass through unchanged.
            if (clearsChannel (event))
            {
                chordNoteMasks[(size_t) channel].fill (0);
                chordNoteCounts[(size_t) channel].fill (0);
            }

            chordScratchBuffer.addEvent (event.data, event.numBytes, position);
        }
    }

    midiMessages.swapWith (chordScratchBuffer);
}
} // namespace quillmere
