/*
 * Builds the master output and master EQ titles, the EQ switch and graph, the output knob and the
 * meter; resized() gives them their places.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"

void QuillmereMainPanel::buildMasterSection()
{
    const auto a1 = SkinPalette::accent;

    addTitle (masterOutputTitle, "MASTER OUTPUT", 11.0f, a1, juce::Justification::centred);
    addTitle (masterEqTitle, "MASTER EQ", 11.0f, a1);

    addPowerToggle (masterEqPowerButton, masterEqPowerAttachment, "master_eq_enabled", "MASTER EQ POWER",
                    "Turn the master EQ on or off", a1);
    // The knobs below this graph are set up in buildEffectsSection, so the EQ section is built in
    // two methods.
    addAndMakeVisible (eqGraph);

    // No double-click value: a slip of the mouse must not jump the output level.
    addKnob (masterOutputKnob, masterOutputAttachment, "master_output", 58, 15, 1, a1,
             "Overall synth output level in decibels");
    masterOutputKnob.setComponentID ("masterOutput");

    addAndMakeVisible (outputMeter);
}
