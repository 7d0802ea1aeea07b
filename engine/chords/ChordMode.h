#pragma once

#include "engine/ParameterReading.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace quillmere
{
// The chord parameters: "chord_enabled", "chord_type" and the custom notes "chord_note_01" (one
// semitone above the key) to "chord_note_11".
struct ChordParameters
{
    RawParameter enabled, type;
    std::array<RawParameter, 11> notes {};
};

// Chord mode: rewrites every note of a block into its chord. Per MIDI channel and key it keeps the
// mask the key's note-on started, per channel and note how many held keys sound it, so that a
// note-off releases exactly what its note-on started and overlapping chords do not cut each other.
class ChordMode
{
public:
    explicit ChordMode (const ChordParameters& parameters) noexcept;

    // Message thread, before playback: reserves the rewrite's room and forgets every held key.
    void prepare();

    // The chord shape of the chord parameters, whether chord mode is on or not. Reads only atomic
    // raw values, so the editor may call it as well as the audio thread.
    juce::uint16 getChordMask() const noexcept;

    // Audio thread: rewrites every note of the block into its chord.
    void processChordMode (juce::MidiBuffer& midiMessages);

    // Audio thread (a panic) or before playback: no key is held any more.
    void clearChordTables() noexcept;

private:
    bool releaseChordKey (int channel, int key, juce::uint8 releaseVelocity, int samplePosition);

    RawParameter chordEnabledParameter;
    RawParameter chordTypeParameter;
    std::array<RawParameter, 11> chordNoteParameters;

    // Room for a dense block of chords, reserved again on every use: the swap at the end of the
    // rewrite hands this storage to the block's buffer and takes that buffer's in exchange.
    static constexpr size_t chordScratchCapacity = 8192;
    juce::MidiBuffer chordScratchBuffer;
    // Per MIDI channel and key: the mask its sounding note-on started (0 = none); per channel and
    // note: how many held keys sound it.
    std::array<std::array<juce::uint16, 128>, 16> chordNoteMasks {};
    std::array<std::array<juce::uint8, 128>, 16> chordNoteCounts {};
};
} // namespace quillmere
