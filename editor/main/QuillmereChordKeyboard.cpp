/*
 * Shows a chord as lit keys over one octave and lets clicks change it. A click goes from mouseDown
 * through findKeyAt to toggleChordNote, which only writes parameters; the picture follows when the
 * timer sees that the processor's chord mask or the on/off state has changed. Painting and
 * hit-testing share getKeyBounds, so what is drawn and what is clicked agree.
 */
#include "editor/main/QuillmereChordKeyboard.h"

#include "editor/displays/DisplayParameters.h"
#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "editor/main/ParameterGesture.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <array>

namespace
{
constexpr int timerIntervalMs = 66;
constexpr float dimmedScale = 0.55f;

const std::array<const char*, 12> intervalLabels { "R", "b2", "2", "b3", "3", "4", "b5", "5", "b6", "6", "b7", "7" };
// The white column of each semitone; a black key has the column of the white key on its left.
constexpr std::array<int, 12> whiteColumns { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
constexpr std::array<bool, 12> blackKeys { false, true, false, true, false, false, true, false, true, false, true, false };

// Black keys lie above the white ones: they are found first and painted last.
constexpr std::array<int, 12> searchOrder { 1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11 };
constexpr std::array<int, 12> paintOrder { 0, 2, 4, 5, 7, 9, 11, 1, 3, 6, 8, 10 };

juce::String chordNoteId (int semitone)
{
    return "chord_note_" + juce::String (semitone).paddedLeft ('0', 2);
}

bool maskHas (juce::uint16 mask, int semitone)
{
    // Bit n stands for n semitones above the played note: 0x91 has bits 0, 4 and 7, so R, 3 and 5
    // are lit.
    return (mask & (1u << semitone)) != 0;
}
} // namespace

// Keeps a pointer to the processor and reads it on every tick, so the processor must outlive the
// keyboard.
QuillmereChordKeyboard::QuillmereChordKeyboard (QuillmereSynthAudioProcessor& p)
    : processor (&p),
      chordEnabledParameter (quillmere::displayReaderOf (p.parameters, "chord_enabled")),
      chordTypeParameter (quillmere::displayReaderOf (p.parameters, "chord_type"))
{
    setTooltip ("Chord shape: R stands for the note you play. Click keys to build a Custom chord.");
    startTimer (timerIntervalMs);
}

QuillmereChordKeyboard::~QuillmereChordKeyboard()
{
    stopTimer();
}

bool QuillmereChordKeyboard::isBlackKey (int semitone)
{
    return juce::isPositiveAndBelow (semitone, 12) && blackKeys[(size_t) semitone];
}

juce::Rectangle<float> QuillmereChordKeyboard::getKeyBounds (int semitone) const
{
    const auto columnWidth = juce::jmax (0.0f, (float) getWidth() - 2.0f) / 7.0f;
    const auto keyHeight = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    // Clamped, so a semitone out of range gets the bounds of the nearest end key instead of
    // reading past the table.
    const auto column = (float) whiteColumns[(size_t) juce::jlimit (0, 11, semitone)];

    if (! isBlackKey (semitone))
        return { column * columnWidth + 1.0f, 1.0f, columnWidth, keyHeight };

    const auto blackWidth = columnWidth * 0.62f;
    // Centred on the line between its column and the next. At a width of 142 a column is 20 wide
    // and a black key 12.4, so semitone 1 starts at 21 - 6.2 = 14.8.
    return { (column + 1.0f) * columnWidth + 1.0f - blackWidth * 0.5f, 1.0f, blackWidth, keyHeight * 0.6f };
}

int QuillmereChordKeyboard::findKeyAt (juce::Point<float> point) const
{
    for (auto semitone : searchOrder)
        if (getKeyBounds (semitone).contains (point))
            return semitone;

    return -1;
}

void QuillmereChordKeyboard::mouseDown (const juce::MouseEvent& event)
{
    const auto semitone = findKeyAt (event.position);

    // Leaves out both a miss (-1) and the root (0), which cannot be switched off.
    if (semitone > 0)
        toggleChordNote (semitone);
}

void QuillmereChordKeyboard::toggleChordNote (int semitone)
{
    // Read once before any write, because the writes below may change what the processor returns.
    const auto mask = processor->getChordMask();

    // Any type but "Custom" is a named chord.
    if (quillmere::readFloat (chordTypeParameter) > 0.5f)
    {
        // The notes are copied before the type changes, so Custom already holds the same chord
        // when it takes over. With mask 0x91, notes 4 and 7 become 1 and the others 0.
        for (int n = 1; n <= 11; ++n)
            setChordParameter (chordNoteId (n), maskHas (mask, n) ? 1.0f : 0.0f);

        setChordParameter ("chord_type", 0.0f);
    }

    // The old mask is still right here, as the copy left the notes equal to it. Clicking 10 with
    // mask 0x91 adds it; clicking 4 removes it.
    setChordParameter (chordNoteId (semitone), maskHas (mask, semitone) ? 0.0f : 1.0f);
}

void QuillmereChordKeyboard::setParameterValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    quillmere::setParameterAsGesture (parameter, plainValue);
}

void QuillmereChordKeyboard::setChordParameter (const juce::String& id, float plainValue)
{
    // An id the processor does not know is skipped.
    if (auto* parameter = processor->parameters.getParameter (id))
        setParameterValue (*parameter, plainValue);
}

void QuillmereChordKeyboard::timerCallback()
{
    const auto mask = processor->getChordMask();
    const auto enabled = quillmere::readBool (chordEnabledParameter);

    // Repaints only on a change, so an idle keyboard costs just this comparison.
    if (mask == shownMask && enabled == shownEnabled)
        return;

    shownMask = mask;
    shownEnabled = enabled;
    repaint();
}

void QuillmereChordKeyboard::paint (juce::Graphics& g)
{
    const auto mask = processor->getChordMask();
    const auto scale = shownEnabled ? 1.0f : dimmedScale;

    // While chord mode is off the chord is still shown and editable, only fainter.
    const auto scaled = [scale] (juce::Colour colour)
    {
        // At 0.55 an opaque colour gets alpha 140. Only lit keys pass through here, so the others
        // look the same in both states.
        return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * scale)));
    };

    g.setFont (quillmere::editorFont (10.0f));

    for (auto semitone : paintOrder)
    {
        const auto black = isBlackKey (semitone);
        const auto key = getKeyBounds (semitone);
        const auto lit = maskHas (mask, semitone);
        const auto litColour = scaled (semitone == 0 ? SkinPalette::accent : SkinPalette::accent2);
        const auto base = lit ? litColour : juce::Colour (black ? 0xff1b1c1cu : 0xffe9e0cfu);

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
        g.fillRoundedRectangle (key.translated (0.0f, 1.5f), 3.0f);

        // White keys are drawn 0.75 narrower on each side, which leaves a gap of 1.5 between
        // neighbours; their clickable area keeps its full width.
        const auto inset = black ? 0.0f : 0.75f;
        const juce::Rectangle<float> body (key.getX() + inset, key.getY(),
                                           juce::jmax (0.0f, key.getWidth() - 2.0f * inset), key.getHeight());

        g.setGradientFill (juce::ColourGradient (base.brighter (0.1f), key.getX(), key.getY(),
                                                 base.darker (0.15f), key.getX(), key.getBottom(), false));
        g.fillRoundedRectangle (body, 3.0f);

        g.setColour (juce::Colour (0xff3a3632));
        g.drawRoundedRectangle (body, 3.0f, 0.8f);

        if (lit)
        {
            g.setColour (juce::Colour (black ? 0xfff1e8d8u : 0xff1b1c1cu));
            const juce::Rectangle<float> labelArea (key.getX(), key.getBottom() - 22.0f, key.getWidth(), 22.0f);
            g.drawText (intervalLabels[(size_t) semitone], labelArea.toNearestInt(), juce::Justification::centred, true);
        }
    }
}
