/*
 * Builds the sequencer section: captions, power switch, five pattern settings, swing, dice and the
 * controls of each step. Controls are tied to processor parameters by attachments, so edits go to
 * the parameters and changes made there come back to the controls without code here. The dice are
 * the exception: they have no attachment, and their clicks go through randomiseSequencer, which
 * hands the parameters to throwSequencerDice. The tables of texts are matched to the arrays of
 * controls by position alone, so the order of both has to stay the same.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "editor/main/SequencerDice.h"
#include "engine/QuillmereSynthAudioProcessor.h"

namespace
{
// Both ends are included: numbers (1, 16) gives sixteen texts. If last is below first the list is
// empty.
juce::StringArray numbers (int first, int last)
{
    juce::StringArray texts;
    for (int n = first; n <= last; ++n)
        texts.add (juce::String (n));
    return texts;
}

// One row of the settings table: what the box offers, its tooltip and the id of the parameter it
// is attached to.
struct SettingBox
{
    juce::StringArray items;
    const char* tooltip;
    const char* parameterId;
};
} // namespace

void QuillmereMainPanel::buildSequencerSection()
{
    const auto a1 = SkinPalette::accent, a2 = SkinPalette::accent2, a4 = SkinPalette::accent4;

    addTitle (sequencerTitle, "SEQUENCER", 12.0f, a1);

    static const char* const captionTexts[] = { "LEN", "DIR", "RATE", "SWING", "KEY", "SCALE",
                                                "STEP", "PITCH", "OCT", "VEL", "GATE" };
    // The loop runs over the captions, not the texts, so captionTexts needs at least as many
    // entries as there are captions.
    for (size_t i = 0; i < sequencerCaptions.size(); ++i)
        addSequencerCaption (sequencerCaptions[i], captionTexts[i]);

    // Index 3 is "SWING" in captionTexts; moving a text there means changing this number too. Its
    // font and colour come after the loop so that they replace what addSequencerCaption set.
    auto& swingCaption = sequencerCaptions[3];
    swingCaption.setFont (quillmere::editorFont (11.0f));
    swingCaption.setColour (juce::Label::textColourId, a2);

    for (auto& caption : sequencerCaptions)
        addAndMakeVisible (caption);

    addPowerToggle (sequencerPowerButton, sequencerPowerAttachment, "sequencer_enabled", "SEQUENCER POWER",
                    "Enable the tempo-synced step sequencer", a1);

    // No component id: the look-and-feel draws the narrow ones compact.
    const SettingBox settings[] = {
        { numbers (1, 16), "Number of active steps in the pattern", "sequencer_length" },
        { { "Forward", "Reverse", "Ping-Pong", "Random" }, "Playback direction: forward, reverse, ping-pong, or random",
          "sequencer_direction" },
        { { "1/4", "1/8", "1/16", "1/8T", "1/16T", "1/8D" }, "Tempo-synced step duration", "sequencer_rate" },
        { { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, "Root note for the sequencer scale",
          "sequencer_root" },
        { { "Chromatic", "Major", "Minor", "Dorian", "Mixolydian", "Maj Pent", "Min Pent", "Blues" },
          "Scale used to map sequencer scale degrees to notes", "sequencer_scale" },
    };

    // The table needs a row for each box. An attachment picks an item by its position, so the
    // items here must match the parameter's choices in number and order.
    for (size_t i = 0; i < sequencerSettingBoxes.size(); ++i)
        addCompactCombo (sequencerSettingBoxes[i], settings[i].items, settings[i].tooltip);

    // Runs after the boxes are filled: an attachment selects the current value as soon as it is
    // created, and in an empty box there would be nothing to select.
    for (size_t i = 0; i < sequencerSettingBoxes.size(); ++i)
        sequencerSettingAttachments[i] = std::make_unique<ComboBoxAttachment> (processor.parameters, settings[i].parameterId,
                                                                               sequencerSettingBoxes[i]);

    swingFader.setComponentID ("swingFader");
    swingFader.setLookAndFeel (&lookAndFeel);
    swingFader.setSliderStyle (juce::Slider::LinearHorizontal);
    swingFader.setTextBoxStyle (juce::Slider::TextBoxRight, false, 42, 19);
    swingFader.setNumDecimalPlacesToDisplay (0);
    swingFader.setTextValueSuffix ("%");
    swingFader.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    swingFader.setColour (juce::Slider::trackColourId, juce::Colour (0xff594638));
    swingFader.setColour (juce::Slider::thumbColourId, a2);
    swingFader.setColour (juce::Slider::textBoxTextColourId, quillmere::colours::creamText);
    swingFader.setColour (juce::Slider::textBoxBackgroundColourId, quillmere::colours::controlBackground);
    swingFader.setColour (juce::Slider::textBoxOutlineColourId, quillmere::colours::controlOutline);
    swingFader.setTooltip ("Swing delays every second step, up to a triplet feel at 100 %. The little steps show the"
                           " groove (double-click for straight)");
    bindSlider (swingFader, swingAttachment, "sequencer_swing");
    // Comes after the binding, since a JUCE slider attachment sets its own double-click value, the
    // parameter's default, when it is created.
    swingFader.setDoubleClickReturnValue (true, 0.0);
    addAndMakeVisible (swingFader);

    const auto addDie = [this] (juce::TextButton& die, const juce::String& tooltip, int row)
    {
        die.setComponentID ("sequencerDice");
        die.setTooltip (tooltip);
        die.setLookAndFeel (&lookAndFeel);
        // The row is captured by value, because addDie's arguments are gone by the time of a
        // click.
        die.onClick = [this, row] { randomiseSequencer (row); };
        addAndMakeVisible (die);
    };

    // This die passes a constant of its own instead of a row index; randomiseSequencer takes
    // either.
    addDie (randomiseAllButton, "Randomize the complete pattern: active steps, pitch, octave, velocity, and note length",
            quillmere::diceRows::wholePattern);

    static const char* const rowTooltips[] = {
        "Randomize which steps are active",
        "Randomize all step pitches within the selected scale",
        "Randomize all step octave offsets",
        "Randomize all step velocities (40-127)",
        "Randomize all step note lengths (10-100% of a step)",
    };
    // The index is also the row number given to the dice, so the tooltips have to stay in the
    // dice's order: 0 active steps, 1 pitch, 2 octave, 3 velocity, 4 note length.
    for (size_t r = 0; r < randomiseRowButtons.size(); ++r)
        addDie (randomiseRowButtons[r], rowTooltips[r], (int) r);

    const auto pitchItems = numbers (1, 12);
    // The position counts, not the text: with five items a normalised value of 0.5 selects index
    // 2, which reads "0".
    const juce::StringArray octaveItems { "-2", "-1", "0", "+1", "+2" };

    for (size_t i = 0; i < stepButtons.size(); ++i)
    {
        // Texts number the steps from 1 without padding; the ids pad to two digits.
        const auto n = juce::String ((int) i + 1);
        // For i = 0 the text is "1" and the prefix "sequencer_step_01_", so the switch is attached
        // to "sequencer_step_01_enabled"; for i = 9 the prefix is "sequencer_step_10_". The
        // endings enabled, pitch, octave, velocity and gate complete the five ids of a step.
        const auto prefix = "sequencer_step_" + n.paddedLeft ('0', 2) + "_";

        auto& step = stepButtons[i];
        step.setButtonText (n);
        step.setComponentID ("sequencerStep");
        step.setTooltip ("Toggle sequencer step " + n);
        step.setColour (juce::ToggleButton::tickColourId, a1);
        step.setLookAndFeel (&lookAndFeel);
        stepEnabledAttachments[i] = std::make_unique<ButtonAttachment> (processor.parameters, prefix + "enabled", step);
        addAndMakeVisible (step);

        addCompactCombo (stepPitchBoxes[i], pitchItems, "Scale degree for step " + n);
        stepPitchBoxes[i].setComponentID ("sequencerCompactValue");
        stepPitchAttachments[i] = std::make_unique<ComboBoxAttachment> (processor.parameters, prefix + "pitch",
                                                                        stepPitchBoxes[i]);

        addCompactCombo (stepOctaveBoxes[i], octaveItems, "Octave offset for step " + n);
        stepOctaveBoxes[i].setComponentID ("sequencerCompactValue");
        stepOctaveAttachments[i] = std::make_unique<ComboBoxAttachment> (processor.parameters, prefix + "octave",
                                                                         stepOctaveBoxes[i]);

        addStepBar (stepVelocityBars[i], a2, "Velocity for step " + n + " (drag up/down, double-click resets to 100)");
        bindSlider (stepVelocityBars[i], stepVelocityAttachments[i], prefix + "velocity");
        // As with swing, the reset value follows the binding so that it is the one that stays.
        stepVelocityBars[i].setDoubleClickReturnValue (true, 100.0);

        addStepBar (stepGateBars[i], a4, "Note length for step " + n + " as % of the step (double-click resets to 100%)");
        bindSlider (stepGateBars[i], stepGateAttachments[i], prefix + "gate");
        stepGateBars[i].setDoubleClickReturnValue (true, 100.0);
        stepGateBars[i].setTextValueSuffix ("%");
    }
}

// Takes the row captured by addDie. Nothing here touches the step controls: they follow the
// parameters through their attachments.
void QuillmereMainPanel::randomiseSequencer (int row)
{
    // A generator seeded afresh for every click; the throw itself takes any generator, so that a
    // seeded one can check it.
    juce::Random random;
    quillmere::throwSequencerDice (processor.parameters, row, random);
}
