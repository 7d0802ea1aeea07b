/*
 * Builds the chord controls: a power switch, the chord type box, the keyboard that shows the
 * chord, and a hint line. Accent colours are read from SkinPalette while this runs, so the skin
 * has to be applied first.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/Skins.h"
#include "editor/main/QuillmereChordKeyboard.h"
#include "engine/ChordTypes.h"
#include "engine/QuillmereSynthAudioProcessor.h"

void QuillmereMainPanel::buildChordSection()
{
    addPowerToggle (chordPowerButton, chordPowerAttachment, "chord_enabled", "CHORD POWER", "Play a chord on every note",
                    SkinPalette::accent);
    addCombo (chordTypeBox, chordTypeAttachment, "chord_type", chordTypeNames,
              "Chord type. Clicking keys below makes a Custom chord.", SkinPalette::accent2);

    chordKeyboard = std::make_unique<QuillmereChordKeyboard> (processor);
    addAndMakeVisible (*chordKeyboard);

    addCaption (chordHint, "Play any note: the lit keys sound with it. R stands for the note you play.", 8.5f);
    chordHint.setJustificationType (juce::Justification::centredLeft);
}
