/*
 * Builds the performance section: four knob rows from a table, their switch and combo boxes, and
 * the panic button. The loop sets up the rows alike, and the code after it adds what single rows
 * need, so it relies on the table order. The panic button does not silence anything itself; it
 * leaves requests with the processor.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"

namespace
{
struct PerformanceGroup
{
    const char* title;
    // May be empty but not left out; resized() puts a combo box over that area in the last two
    // rows.
    const char* subCaption;
    const char* parameterId;
    int decimals;
    const char* tooltip;
};
} // namespace

void QuillmereMainPanel::buildPerformanceSection()
{
    const auto a1 = SkinPalette::accent, a2 = SkinPalette::accent2, a3 = SkinPalette::accent3, a4 = SkinPalette::accent4;

    addTitle (performanceTitle, "PERFORMANCE", 12.0f, a1);

    static const PerformanceGroup groups[] = {
        { "DRIFT", "ANALOG\nINSTABILITY", "drift_amount", 1,
          "How far each oscillator slowly wanders off pitch, like an analog VCO (100% = up to 8 cents)" },
        { "PITCH BEND", "RANGE\n(SEMITONES)", "pitch_bend_range", 0, "Pitch bend range in semitones, up and down" },
        { "MOD WHEEL", "", "mod_wheel_amount", 1,
          "How much the mod wheel adds: up to 1 semitone of vibrato, or up to 48 semitones of filter cutoff" },
        { "GLIDE", "", "glide_time", 1,
          "Glide (portamento) time: how long a note takes to slide to the next one, 0 = off (double-click for off)" },
    };
    // One colour per group, in the order that performanceColours in paint() repeats.
    const juce::Colour groupColours[] = { a1, a2, a4, a3 };

    for (size_t k = 0; k < std::size (groups); ++k)
    {
        const auto& group = groups[k];
        const juce::String subCaption (group.subCaption);

        addTitle (performanceTitles[k], group.title, 9.0f, groupColours[k]);
        addCaption (performanceSubCaptions[k], subCaption, 7.0f, subCaption.isNotEmpty());
        performanceSubCaptions[k].setJustificationType (juce::Justification::centredLeft);
        addKnob (performanceKnobs[k], performanceAttachments[k], group.parameterId, 43, 12, group.decimals,
                 groupColours[k], group.tooltip);
    }

    addPowerToggle (driftPowerButton, driftPowerAttachment, "drift_enabled", "DRIFT POWER",
                    "Turn oscillator drift on or off", a1);
    // Index 3 is GLIDE. This follows the loop because attaching the parameter sets a double-click
    // value of its own, which would replace the 0.
    performanceKnobs[3].setDoubleClickReturnValue (true, 0.0);

    addCombo (playModeBox, playModeAttachment, "play_mode", { "Poly", "Mono", "Legato" },
              "Poly: chords, GLIDE slides each new note in from the last one. Mono: one note at a time, every note"
              " glides and restarts the envelopes. Legato: one note; notes played while another key is held glide"
              " without restarting the envelopes",
              a3);
    addCombo (modWheelTargetBox, modWheelTargetAttachment, "mod_wheel_target", { "Off", "Vibrato", "Filter Cutoff" },
              "What the mod wheel controls", a4);

    panicButton.setComponentID ("panicButton");
    panicButton.setTooltip ("Panic: stops every sounding note at once (stuck notes, held sustain pedal). Effect tails"
                            " ring out.");
    // The button does not own the look-and-feel, which must therefore stay alive for as long as
    // the button uses it.
    panicButton.setLookAndFeel (&lookAndFeel);
    panicButton.onClick = [this]
    {
        // Note-offs for every key held on the on-screen keyboard, on all channels; the next block
        // stops every voice and clears the chord tables, while the effects ring out.
        processor.keyboardState.allNotesOff (0);
        // Only raises a flag, so several clicks before it is picked up count as one request; the
        // old value that exchange returns is not needed.
        processor.resetRequested.exchange (true);
    };
    addAndMakeVisible (panicButton);
}
