#pragma once

#include <juce_core/juce_core.h>

// The fifteen chord types, "Custom" first: the choices of "Chord Type", the index that
// getChordMask reads and the names the editor's chord selector shows.
extern const juce::StringArray chordTypeNames;
