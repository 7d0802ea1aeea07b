#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The fifteen chord types, "Custom" first: the choices of "Chord Type", the index that
// getChordMask reads and the names the editor's chord selector shows.
extern const juce::StringArray chordTypeNames;

// A chord mask: bit k (0..11) sounds the note k semitones above the played key; bit 0 is the key
// itself and always set. Wider intervals are played inside the octave, so bits 12..15 stay clear.
juce::uint16 chordMaskFromIntervals (std::initializer_list<int> offsets) noexcept;

// The mask of a fixed chord type 1..14; any other type, "Custom" included, is the key alone.
juce::uint16 chordMaskForType (int chordType) noexcept;
