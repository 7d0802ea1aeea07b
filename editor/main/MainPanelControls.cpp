/*
 * Builds the main panel's oscillator rows, LFO rows, and filter and amp envelope controls.
 * Controls are tied to processor parameters by an id, often joined from a prefix and a suffix, and
 * by an attachment kept in a member beside the control. Accent colours are read from SkinPalette
 * during the build, so the skin must already be applied. The filter mode box is the exception to
 * the one-control, one-parameter pattern: it stands for two parameters and is kept in step by its
 * own callbacks over two shared indices.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/Skins.h"
#include "editor/look/ControlStyling.h"
#include "editor/look/EditorFont.h"
#include "engine/QuillmereSynthAudioProcessor.h"

// The oscillator, LFO and filter-and-amp sections.

void QuillmereMainPanel::buildOscillatorSection()
{
    // Members are indexed from 0 while parameter ids count from 1: n = 3 uses slot 2 and the
    // prefix "osc3_".
    for (int n = 1; n <= 4; ++n)
    {
        const auto i = (size_t) (n - 1);
        const auto colour = SkinPalette::oscillatorColours[i];
        const auto prefix = "osc" + juce::String (n) + "_";
        const auto number = juce::String (n);

        addLabelledKnob (panKnobs[i], panCaptions[i], panAttachments[i], colour, prefix, "pan", "PAN",
                         "Oscillator " + number + " pan (double-click to centre)");
        addLabelledKnob (fmKnobs[i], fmCaptions[i], fmAttachments[i], colour, prefix, "fm", "FM",
                         "Oscillator " + number
                             + " FM: a sine at the oscillator's own pitch bends its phase, from a soft edge to a metallic"
                               " bark (double-click for off)");
        addLabelledKnob (unisonKnobs[i], unisonCaptions[i], unisonAttachments[i], colour, prefix, "unison", "UNI",
                         "Oscillator " + number
                             + " unison: fades in six detuned copies spread left and right (double-click for off)");
    }

    panCaptions[0].setVisible (true);
    fmCaptions[0].setVisible (true);
    unisonCaptions[0].setVisible (true);

    static const char* const effectNames[] = { "REVERB", "DELAY", "CHORUS", "FLANGER", "PHASER", "DRIVE" };
    // Not static, unlike the names: the palette is read again at each build, where a static array
    // would keep the colours of the first skin.
    const juce::Colour effectColours[] = { SkinPalette::accent,  SkinPalette::accent2, SkinPalette::accent4,
                                           SkinPalette::accent3, SkinPalette::accent,  SkinPalette::accent2 };

    // effectTitles sets the bound, so both tables need at least as many entries, in the order of
    // the titles.
    for (size_t k = 0; k < effectTitles.size(); ++k)
        addTitle (effectTitles[k], effectNames[k], 11.0f, effectColours[k]);

    for (int n = 1; n <= 4; ++n)
    {
        const auto i = (size_t) (n - 1);
        const auto colour = SkinPalette::oscillatorColours[i];
        const auto prefix = "osc" + juce::String (n) + "_";
        const auto number = juce::String (n);
        const bool firstRow = n == 1;

        addPowerToggle (oscillatorPowerButtons[i], oscillatorPowerAttachments[i], prefix + "enabled",
                        "OSC " + number + " POWER", "Turn oscillator " + number + " on or off", colour);

        auto& wave = waveformBoxes[i];
        wave.setComponentID ("waveformIcon");
        // Filled before the attachment is made, because JUCE's combo attachment selects an item by
        // its position among those present. Ids start at 1 since 0 means no selection.
        wave.addItemList ({ "Sine", "Square", "Saw", "White Noise" }, 1);
        wave.setTooltip ("Waveform: Sine, Square, Saw, or White Noise");
        wave.setColour (juce::ComboBox::backgroundColourId, quillmere::colours::controlBackground);
        wave.setColour (juce::ComboBox::outlineColourId, quillmere::colours::controlOutline);
        wave.setColour (juce::ComboBox::arrowColourId, colour);
        wave.setLookAndFeel (&lookAndFeel);
        waveAttachments[i] = std::make_unique<ComboBoxAttachment> (processor.parameters, prefix + "wave", wave);
        addAndMakeVisible (wave);

        addTitle (oscillatorLabels[i], "OSC" + number, 13.0f, quillmere::colours::creamText);

        struct Tuning
        {
            const char* suffix;
            const char* caption;
            int decimals;
            const char* tooltip;
        };

        static const Tuning tunings[] = { { "octave", "OCT", 0, "Octave" },
                                          { "semitone", "SEMI", 0, "Semitone" },
                                          { "detune", "DET", 1, "Fine detune in cents" } };

        for (size_t column = 0; column < 3; ++column)
        {
            // One flat array with three slots per oscillator: oscillator 3 has i = 2, so its
            // semitone knob (column 1) is 3 * 2 + 1 = 7.
            const auto index = 3 * i + column;
            const auto& tuning = tunings[column];
            addKnob (tuningKnobs[index], tuningAttachments[index], prefix + tuning.suffix, 48, 14, tuning.decimals, colour,
                     tuning.tooltip);
            addCaption (tuningCaptions[index], tuning.caption, 10.0f, firstRow);
        }

        addKnob (levelKnobs[i], levelAttachments[i], prefix + "volume", 45, 13, 1, colour,
                 "Oscillator " + number + " level in decibels");
        addCaption (levelCaptions[i], "LEVEL", 9.0f, firstRow);
    }
}

// Expects an empty box. JUCE section headings carry no id and are not counted as items, so ids 1
// to 20 match item positions 0 to 19. A combo attachment works with positions, so inserting or
// reordering entries shifts which destination a given parameter value selects.
void QuillmereMainPanel::fillLfoTargetMenu (juce::ComboBox& box)
{
    box.addItem ("Off", 1);
    box.addSectionHeading ("Filter");
    box.addItem ("Filter Cutoff", 2);
    box.addItem ("Filter Res", 3);
    box.addItem ("Filter Env", 4);

    static const char* const groups[] = { "Detune", "FM", "Unison", "Pan" };

    for (int g = 0; g < 4; ++g)
    {
        box.addSectionHeading (groups[g]);

        // Ids go on from the 4 used above: Detune takes 5 to 8 and Pan takes 17 to 20. "OSC 2
        // Unison" has g = 2 and k = 2, so its id is 8 + 4 + 2 = 14.
        for (int k = 1; k <= 4; ++k)
            box.addItem ("OSC " + juce::String (k) + " " + groups[g], 4 * g + 4 + k);
    }
}

void QuillmereMainPanel::buildLfoSection()
{
    const auto accent4 = SkinPalette::accent4;

    for (int n = 1; n <= 3; ++n)
    {
        const auto i = (size_t) (n - 1);
        const auto number = juce::String (n);
        // The first LFO's switch, waveform and rate ids carry no number.
        const auto idPrefix = n == 1 ? juce::String ("lfo_") : "lfo" + number + "_";
        // Target and depth ids carry the number for every LFO, so the first one mixes "lfo_rate"
        // with "lfo1_depth", while the second uses "lfo2_" throughout.
        const auto numberedPrefix = "lfo" + number + "_";

        addTitle (lfoTitles[i], "LFO " + number, 9.0f, accent4);
        addPowerToggle (lfoPowerButtons[i], lfoPowerAttachments[i], idPrefix + "enabled", "LFO " + number + " POWER",
                        "Turn LFO " + number + " on or off", accent4);

        lfoWaveBoxes[i].setComponentID ("lfoSelector");
        addCombo (lfoWaveBoxes[i], lfoWaveAttachments[i], idPrefix + "wave", { "Sine", "Square", "Saw", "Triangle" },
                  "LFO " + number + " waveform: sine, square, saw, or triangle", accent4);

        lfoTargetBoxes[i].setComponentID ("lfoSelector");
        // Filled before addCombo receives the attachment, so that the destinations exist when the
        // parameter's value is turned into a selection. That is also why the item list passed
        // there is empty.
        fillLfoTargetMenu (lfoTargetBoxes[i]);
        addCombo (lfoTargetBoxes[i], lfoTargetAttachments[i], numberedPrefix + "target", {},
                  "Choose the single destination modulated by LFO " + number
                      + ": filter, or an oscillator's detune, FM, unison or pan",
                  accent4);

        // Shared by the rate and depth faders, which differ only in slot, parameter id, colour and
        // tooltip. Fader and attachment are taken by reference because the panel's members own
        // them.
        const auto addFader = [this] (juce::Slider& fader, std::unique_ptr<SliderAttachment>& attachment,
                                      const juce::String& parameterId, juce::Colour colour, const juce::String& tooltip)
        {
            quillmere::styleFader (fader, lookAndFeel, colour);
            fader.setComponentID ("lfoWoodFader");
            fader.setTooltip (tooltip);
            fader.setPopupDisplayEnabled (true, true, this, 2000);
            bindSlider (fader, attachment, parameterId);
            addAndMakeVisible (fader);
        };

        addFader (lfoRateFaders[i], lfoRateAttachments[i], idPrefix + "rate", accent4,
                  "LFO " + number + " speed from 0.05 to 20 Hz");
        addFader (lfoDepthFaders[i], lfoDepthAttachments[i], numberedPrefix + "depth", SkinPalette::accent2,
                  "Bipolar depth, scaled for the chosen filter or oscillator destination");

        for (auto [caption, text] : { std::pair<juce::Label*, const char*> { &lfoRateCaptions[i], "RATE" },
                                      std::pair<juce::Label*, const char*> { &lfoDepthCaptions[i], "DEPTH" } })
        {
            addCaption (*caption, text, 8.0f);
            caption->setJustificationType (juce::Justification::centredLeft);
            caption->setColour (juce::Label::textColourId, quillmere::colours::captionText);
        }
    }
}

// Filter controls take accent4 and the amp envelope takes accent, so the two sets of knobs
// lettered A, D, S and R can be told apart by colour.
void QuillmereMainPanel::buildFilterAndAmpSection()
{
    const auto accent4 = SkinPalette::accent4;

    addPowerToggle (filterPowerButton, filterPowerAttachment, "master_filter_enabled", "FILTER POWER",
                    "Turn the filter on or off", accent4);
    buildFilterModeBox();

    struct KnobRow
    {
        const char* parameterId;
        const char* caption;
        int textBoxWidth;
        int decimals;
        const char* tooltip;
    };

    // Row k describes filterKnobs[k], its attachment and its caption. The loop below is bounded by
    // the knob array, so a knob added there needs a row here too, or the read runs past the table.
    static const KnobRow filterRows[] = {
        { "master_filter_cutoff", "CUTOFF", 43, 0, "Filter cutoff" },
        { "master_filter_resonance", "RES", 43, 2, "Filter resonance" },
        { "master_filter_env_amount", "ENV", 43, 2, "Filter envelope depth in semitones" },
        { "master_filter_attack", "A", 36, 2, "Filter envelope A" },
        { "master_filter_decay", "D", 36, 2, "Filter envelope D" },
        { "master_filter_sustain", "S", 36, 2, "Filter envelope S" },
        { "master_filter_release", "R", 36, 2, "Filter envelope R" },
    };

    for (size_t k = 0; k < filterKnobs.size(); ++k)
    {
        const auto& row = filterRows[k];
        addKnob (filterKnobs[k], filterAttachments[k], row.parameterId, row.textBoxWidth, 12, row.decimals, accent4, row.tooltip);
        addCaption (filterCaptions[k], row.caption, 8.0f);
    }

    addKnob (fatKnob, fatAttachment, "master_filter_drive", 43, 12, 0, accent4,
             "Fat: drives each voice into the filter for a thicker, more compressed sound (double-click for off)");
    // Set after addKnob has received the attachment: a JUCE slider attachment installs the
    // parameter's default as the double-click value when it is created, and this call replaces it
    // with 0.
    fatKnob.setDoubleClickReturnValue (true, 0.0);
    addCaption (fatCaption, "FAT", 8.0f);

    addSmallKnob (keyTrackKnob, keyTrackCaption, keyTrackAttachment, "master_filter_keytrack", "KEY",
                  "Key tracking: higher notes open the filter (100 % = follows the keys 1:1 around C3; double-click for off)");
    addSmallKnob (velocityKnob, velocityCaption, velocityAttachment, "master_filter_velocity", "VEL",
                  "Velocity to cutoff: softer notes sound darker (100 % = up to three octaves; double-click for off)");

    addAnalogToggle (filterEnvelopeAnalogButton, filterEnvelopeAnalogAttachment, "master_filter_env_analog", accent4,
                     "Filter envelope");
    addAnalogToggle (ampEnvelopeAnalogButton, ampEnvelopeAnalogAttachment, "master_amp_env_analog", SkinPalette::accent,
                     "Amp envelope");

    static const char* const ampIds[] = { "master_amp_attack", "master_amp_decay", "master_amp_sustain", "master_amp_release" };
    static const char* const letters[] = { "A", "D", "S", "R" };

    for (size_t k = 0; k < ampEnvelopeKnobs.size(); ++k)
    {
        addKnob (ampEnvelopeKnobs[k], ampEnvelopeAttachments[k], ampIds[k], 48, 12, 2, SkinPalette::accent,
                 juce::String ("Master amplitude envelope ") + letters[k]);
        addCaption (ampEnvelopeCaptions[k], letters[k], 8.0f);
        ampEnvelopeCaptions[k].setColour (juce::Label::textColourId, SkinPalette::accent);
    }
}

// Links the box in both directions. From a parameter, a callback stores its index and showIndices
// selects the combined id; from the box, onChange splits the id into two values. A plain combo
// attachment serves a single parameter, so it would not do here.
void QuillmereMainPanel::buildFilterModeBox()
{
    // One box shows the character (four groups) and the mode (six responses in each): item id
    // mode + 6 x character + 1.
    static const char* const characters[] = { "Clean", "Ladder", "Acid", "Vintage SVF" };
    static const char* const shortCharacters[] = { "", "Ladder", "Acid", "Vintage" };
    static const char* const modes[] = { "HP 12 dB", "HP 24 dB", "LP 12 dB", "LP 24 dB", "BP 12 dB", "BP 24 dB" };

    filterModeBox.setComponentID ("filterIcon");

    for (int c = 0; c < 4; ++c)
    {
        filterModeBox.addSectionHeading (characters[c]);

        for (int m = 0; m < 6; ++m)
        {
            const juce::String mode (modes[m]);
            // Clean entries keep the full mode text; the others put the short name in front and
            // drop the unit. Character 1 with mode 3 reads "Ladder LP 24" and gets id 3 + 6 + 1 =
            // 10.
            const auto text = c == 0 ? mode : juce::String (shortCharacters[c]) + " " + mode.upToLastOccurrenceOf (" dB", false, false);
            filterModeBox.addItem (text, m + 6 * c + 1);
        }
    }

    styleCombo (filterModeBox,
                "Filter character and mode. Clean: the original filter. Ladder: warm Moog-style, bass thins as resonance"
                " rises. Acid: squelchy 303-style diode ladder. Vintage SVF: smooth, saturating SEM/Juno-style."
                " HP = low cut, LP = high cut, BP = band pass.",
                SkinPalette::accent4);

    // Selecting without notification keeps onChange from running, so a value that came from a
    // parameter is not written back as a new gesture. The indices are read from the members at
    // each call, so either callback can refresh the box after changing its own.
    const auto showIndices = [this]
    { filterModeBox.setSelectedId (filterModeIndex + 6 * filterCharacterIndex + 1, juce::dontSendNotification); };

    // With an unknown parameter id the attachment stays null, hence the tests before each later
    // use.
    if (auto* mode = processor.parameters.getParameter ("master_filter_mode"))
        filterModeAttachment = std::make_unique<juce::ParameterAttachment> (
            *mode,
            [this, showIndices] (float value)
            {
                filterModeIndex = juce::roundToInt (value);
                showIndices();
            },
            nullptr);

    if (auto* character = processor.parameters.getParameter ("master_filter_character"))
        filterCharacterAttachment = std::make_unique<juce::ParameterAttachment> (
            *character,
            [this, showIndices] (float value)
            {
                filterCharacterIndex = juce::roundToInt (value);
                showIndices();
            },
            nullptr);

    filterModeBox.onChange = [this]
    {
        // Held in a local because the box can change midway: writing the mode can call back into
        // showIndices, which selects the new mode with the old character. Reading the box again
        // for the second write would lose the chosen character.
        const auto id = filterModeBox.getSelectedId();

        // JUCE reports 0 when no item is selected, and 0 - 1 would give a negative mode.
        if (id < 1)
            return;

        // Reverses the id formula, with the mode as remainder and the character as quotient: id 10
        // gives 9, so mode 9 % 6 = 3 and character 9 / 6 = 1. The 6 must stay equal to the number
        // of modes in a group.
        if (filterModeAttachment != nullptr)
            filterModeAttachment->setValueAsCompleteGesture ((float) ((id - 1) % 6));

        if (filterCharacterAttachment != nullptr)
            filterCharacterAttachment->setValueAsCompleteGesture ((float) ((id - 1) / 6));
    };

    // Brings the box to the parameters' current values, now that the items and both callbacks
    // exist. Between the two calls the character index may not yet match its parameter; the second
    // call settles the selection.
    if (filterModeAttachment != nullptr)
        filterModeAttachment->sendInitialUpdate();

    if (filterCharacterAttachment != nullptr)
        filterCharacterAttachment->sendInitialUpdate();

    addAndMakeVisible (filterModeBox);
}
