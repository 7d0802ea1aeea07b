#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The seven colour schemes and the palette of the one in force. Every painter reads its colours
// from SkinPalette; components take theirs when they are built, which is why a skin change
// rebuilds the editor's panels. Message thread only.
struct SkinDefinition
{
    const char* name;
    juce::uint32 accent, accent2, accent3, accent4, highlight;
};

// Process-wide: the colours of the skin in force. Until the first applySkin it holds "Walnut";
// the editor applies a skin before it builds any panel.
struct SkinPalette
{
    static inline juce::Colour accent { 0xffe7b969 };
    static inline juce::Colour accent2 { 0xffcf8953 };
    static inline juce::Colour accent3 { 0xffb47750 };
    static inline juce::Colour accent4 { 0xff8aa2a8 };
    static inline juce::Colour highlight { 0xfff5d79a };

    // Entry n - 1 is the identity colour of oscillator n: always accent to accent4.
    static inline std::array<juce::Colour, 4> oscillatorColours { juce::Colour (0xffe7b969), juce::Colour (0xffcf8953),
                                                                 juce::Colour (0xffb47750), juce::Colour (0xff8aa2a8) };

    static inline int currentSkinIndex = 0;
    static inline bool skinApplied = false;
};

namespace quillmere
{
// Colours of the editor that no skin changes.
namespace colours
{
inline const juce::Colour controlBackground { 0xff2a2d2d };
inline const juce::Colour controlOutline { 0xff68645d };
inline const juce::Colour creamText { 0xfff1e8d8 };
inline const juce::Colour captionText { 0xffc6bba9 };
inline const juce::Colour menuBackground { 0xff1d252d };
inline const juce::Colour knobOutline { 0xff394750 };
} // namespace colours

int getNumSkins();

// The index must be 0 to 6; it is not range-tested.
const SkinDefinition& getSkin (int index);

// Clamps the index to 0..6, makes that row the palette and marks a skin as applied; with save,
// stores the row's name as "skin" in Settings.xml. Repaints nothing.
void applySkin (int index, bool save);

// The same clamping and copying, without marking a skin as applied and without saving.
void applySkinColours (int index);

void saveCurrentSkin();

// The skin named by Settings.xml (whatever its root element's tag), else "Amber". Parses the file
// at every call.
int loadSavedSkinIndex();

// Exact, case-sensitive match of a skin's name; -1 when none matches.
int findSkinIndex (const juce::String& name);
} // namespace quillmere
