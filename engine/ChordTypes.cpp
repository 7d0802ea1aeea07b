#include "engine/ChordTypes.h"

const juce::StringArray chordTypeNames { "Custom", "Major", "Minor", "Sus2", "Sus4", "Dim", "Aug",
                                         "Major 6", "Minor 6", "Dom 7", "Major 7", "Minor 7",
                                         "Minor 9", "Minor 11", "Power" };
