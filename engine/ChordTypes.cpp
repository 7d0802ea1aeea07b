/*
 * Holds the chord type names and turns a type's number into a 12-bit note mask. Names and masks
 * are linked only by position, so a new or moved type has to change in both places.
 */
#include "engine/ChordTypes.h"

const juce::StringArray chordTypeNames { "Custom", "Major", "Minor", "Sus2", "Sus4", "Dim", "Aug",
                                         "Major 6", "Minor 6", "Dom 7", "Major 7", "Minor 7",
                                         "Minor 9", "Minor 11", "Power" };

juce::uint16 chordMaskFromIntervals (std::initializer_list<int> offsets) noexcept
{
    // Starts with the played key, so an empty list still gives a mask of 1.
    juce::uint16 mask = 1;

    // Offsets outside the octave are dropped, not folded. { 0, 4, 7 } gives 1 + 16 + 128 = 145.
    for (const auto offset : offsets)
        if (offset >= 0 && offset < 12)
            mask = (juce::uint16) (mask | (1u << offset));

    return mask;
}

juce::uint16 chordMaskForType (int chordType) noexcept
{
    switch (chordType)
    {
        case 1:  return chordMaskFromIntervals ({ 0, 4, 7 });
        case 2:  return chordMaskFromIntervals ({ 0, 3, 7 });
        case 3:  return chordMaskFromIntervals ({ 0, 2, 7 });
        case 4:  return chordMaskFromIntervals ({ 0, 5, 7 });
        case 5:  return chordMaskFromIntervals ({ 0, 3, 6 });
        case 6:  return chordMaskFromIntervals ({ 0, 4, 8 });
        case 7:  return chordMaskFromIntervals ({ 0, 4, 7, 9 });
        case 8:  return chordMaskFromIntervals ({ 0, 3, 7, 9 });
        case 9:  return chordMaskFromIntervals ({ 0, 4, 7, 10 });
        case 10: return chordMaskFromIntervals ({ 0, 4, 7, 11 });
        case 11: return chordMaskFromIntervals ({ 0, 3, 7, 10 });
        // The ninth, 14 semitones up, is written as 2; the eleventh below likewise becomes 5.
        case 12: return chordMaskFromIntervals ({ 0, 2, 3, 7, 10 });
        case 13: return chordMaskFromIntervals ({ 0, 3, 5, 7, 10 });
        case 14: return chordMaskFromIntervals ({ 0, 7 });
        default: return 1;
    }
}
