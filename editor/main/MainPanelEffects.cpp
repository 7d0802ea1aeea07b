/*
 * Builds the effect and master EQ controls of the main panel, and converts EQ frequencies between
 * numbers and short text. Tables of records hold the knobs' parameter IDs, captions and tooltips,
 * and loops hand them to addKnob and addCaption together with the member array slot of the same
 * index. The EQ frequency knobs then get their own text conversion in both directions. Positions
 * are left to resized(), which walks the same arrays by the same indices, while paint() repeats
 * the row colours, so order and colours have to stay in step across the three methods.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/Skins.h"
#include "editor/main/EqFrequencyText.h"
#include "engine/QuillmereSynthAudioProcessor.h"

namespace
{
struct KnobRecord
{
    const char* caption;
    const char* parameterId;
    // Passed to addKnob for the reverb, delay, chorus and EQ knobs; the flanger, phaser and drive
    // loop ignores it and works out its own number.
    int decimals;
    const char* tooltip;
};

struct EffectRowRecord
{
    const char* title;
    const char* switchId;
    std::array<KnobRecord, 4> knobs;
    // How many leading entries of knobs are filled in; the rest hold null pointers and must not
    // reach addKnob.
    size_t knobCount;
};
} // namespace

// The 1000 Hz test comes before the rounding, so 999.6 reads 1000 without a k. Larger values are
// divided by 1000 and get one decimal below 10000: 2500 gives 2.5k, 12000 gives 12k.
juce::String quillmere::formatEqFrequency (double hertz)
{
    if (hertz < 1000.0)
        return juce::String (juce::roundToInt (hertz));

    return juce::String (hertz / 1000.0, hertz < 10000.0 ? 1 : 0) + "k";
}

// Reads back what formatEqFrequency writes, and looser typing too: 2.5k and 2.5 kHz both give
// 2500, 800 Hz gives 800.
double quillmere::parseEqFrequency (const juce::String& text)
{
    // Lower case first, so that K and k both count as thousands.
    const auto t = text.trim().toLowerCase();
    // Keeps digits and dots, which drops units and spaces before the conversion; text without a
    // digit gives 0.
    const auto number = t.retainCharacters ("0123456789.").getDoubleValue();
    return t.containsChar ('k') ? number * 1000.0 : number;
}

void QuillmereMainPanel::buildEffectsSection()
{
    // The rows run reverb a1, delay a2, chorus a4, flanger a3, phaser a1, drive a2. effectColours
    // in paint() lists the same order for the accent lines, so change both together.
    const auto a1 = SkinPalette::accent, a2 = SkinPalette::accent2, a3 = SkinPalette::accent3, a4 = SkinPalette::accent4;

    addPowerToggle (reverbPowerButton, reverbPowerAttachment, "fx_reverb_enabled", "REVERB POWER",
                    "Turn master reverb on or off", a1);
    addPowerToggle (delayPowerButton, delayPowerAttachment, "fx_delay_enabled", "DELAY POWER",
                    "Turn master delay on or off", a2);
    addPowerToggle (chorusPowerButton, chorusPowerAttachment, "fx_chorus_enabled", "CHORUS POWER",
                    "Turn master chorus on or off", a4);

    // Index k ties a record to its knob, caption and attachment, so the order of the records is
    // the order from left to right on screen.
    const auto addRowKnobs = [this] (Sliders<3>& knobs, Labels<3>& captions, SliderAttachments<3>& attachments,
                                     const std::array<KnobRecord, 3>& records, juce::Colour colour)
    {
        for (size_t k = 0; k < records.size(); ++k)
        {
            const auto& record = records[k];
            addKnob (knobs[k], attachments[k], record.parameterId, 48, 13, record.decimals, colour, record.tooltip);
            addCaption (captions[k], record.caption, 9.0f);
        }
    };

    addCombo (reverbTypeBox, reverbTypeAttachment, "fx_reverb_type", { "Room", "Hall", "Plate" },
              "Master reverb character", a1);
    addRowKnobs (reverbKnobs, reverbCaptions, reverbAttachments,
                 { { { "SIZE", "fx_reverb_size", 2, "Reverb room size" },
                     { "DECAY", "fx_reverb_decay", 1, "Reverb decay time" },
                     { "WET", "fx_reverb_mix", 2, "Reverb dry/wet mix" } } },
                 a1);

    addCombo (delayTimeBox, delayTimeAttachment, "fx_delay_time",
              { "1/1", "1/2", "1/4", "1/8", "1/16", "1/8 D", "1/8 T", "1/16 D", "1/16 T" },
              "Delay note division synced to Live tempo", a2);
    addRowKnobs (delayKnobs, delayCaptions, delayAttachments,
                 { { { "FEED", "fx_delay_feedback", 2, "Delay feedback" },
                     { "PING PONG", "fx_delay_pingpong", 2,
                       "Ping pong: 0 = each side repeats on itself, 1 = repeats bounce left and right" },
                     { "WET", "fx_delay_mix", 2, "Delay dry/wet mix" } } },
                 a2);

    addRowKnobs (chorusKnobs, chorusCaptions, chorusAttachments,
                 { { { "RATE", "fx_chorus_rate", 2, "Chorus speed in Hz" },
                     { "AMOUNT", "fx_chorus_amount", 2, "Chorus modulation depth" },
                     { "WET", "fx_chorus_mix", 2, "Chorus dry/wet mix" } } },
                 a4);

    // Decimals are worked out below: none for the drive's tone, two for every other knob.
    static const EffectRowRecord rows[] = {
        { "FLANGER",
          "fx_flanger_enabled",
          { { { "RATE", "fx_flanger_rate", 0, "Flanger sweep speed" },
              { "DEPTH", "fx_flanger_depth", 0, "How far the flanger sweeps" },
              { "FEED", "fx_flanger_feedback", 0, "Flanger feedback: higher = more metallic, negative = hollow" },
              { "WET", "fx_flanger_mix", 0, "Flanger dry/wet mix" } } },
          4 },
        { "PHASER",
          "fx_phaser_enabled",
          { { { "RATE", "fx_phaser_rate", 0, "Phaser sweep speed" },
              { "DEPTH", "fx_phaser_depth", 0, "How far the phaser sweeps" },
              { "FEED", "fx_phaser_feedback", 0, "Phaser feedback: higher = more resonant" },
              { "WET", "fx_phaser_mix", 0, "Phaser dry/wet mix" } } },
          4 },
        { "DRIVE",
          "fx_drive_enabled",
          { { { "DRIVE", "fx_drive_amount", 0, "Saturation amount (up to +30 dB into a soft clipper)" },
              { "TONE", "fx_drive_tone", 0, "Low-pass after the saturation to tame fizz" },
              { "WET", "fx_drive_mix", 0, "Drive dry/wet mix (parallel saturation)" },
              { nullptr, nullptr, 0, nullptr } } },
          3 },
    };
    // One colour for each entry of rows, in the same order; a new row needs a colour here and a
    // slot in the effectRow arrays.
    const juce::Colour rowColours[] = { a3, a1, a2 };

    for (size_t r = 0; r < std::size (rows); ++r)
    {
        const auto& row = rows[r];
        // Made a juce::String so the button name and tooltip can be joined from it: FLANGER gives
        // FLANGER POWER and "Turn the flanger on or off".
        const auto title = juce::String (row.title);

        addPowerToggle (effectRowPowerButtons[r], effectRowPowerAttachments[r], row.switchId, title + " POWER",
                        "Turn the " + title.toLowerCase() + " on or off", rowColours[r]);

        // The drive row's fourth knob exists but is never set up.
        for (size_t k = 0; k < row.knobCount; ++k)
        {
            const auto& knob = row.knobs[k];
            // The ID is wrapped in a juce::String because comparing two char pointers would
            // compare addresses, not text.
            const auto decimals = juce::String (knob.parameterId) == "fx_drive_tone" ? 0 : 2;
            addKnob (effectRowKnobs[r][k], effectRowAttachments[r][k], knob.parameterId, 46, 13, decimals,
                     rowColours[r], knob.tooltip);
            addCaption (effectRowCaptions[r][k], knob.caption, 9.0f);
        }
    }

    // Order matters: the index picks the knob, its colour and its column, and the frequency test
    // in the loop below goes by index as well.
    static const KnobRecord eqRecords[] = {
        { "LOW CUT", "master_eq_hp_freq", 0, "Low cut (high-pass): removes everything below this frequency" },
        { "LOW", "master_eq_low_freq", 0, "Low bell frequency" },
        { "LOW DB", "master_eq_low_gain", 1, "Low bell boost or cut" },
        { "HIGH", "master_eq_high_freq", 0, "High bell frequency" },
        { "HIGH DB", "master_eq_high_gain", 1, "High bell boost or cut" },
        { "HIGH CUT", "master_eq_lp_freq", 0, "High cut (low-pass): removes everything above this frequency" },
    };
    // The two knobs of a bell, frequency and gain, share a colour: entries 1 and 2 for the low
    // bell, 3 and 4 for the high one.
    const juce::Colour eqColours[] = { a4, a1, a1, a2, a2, a3 };

    // The count comes from eqKnobs, so eqRecords and eqColours need at least that many entries.
    for (size_t k = 0; k < eqKnobs.size(); ++k)
    {
        const auto& record = eqRecords[k];
        auto& knob = eqKnobs[k];
        addKnob (knob, eqAttachments[k], record.parameterId, 40, 12, record.decimals, eqColours[k], record.tooltip);

        // The attachment gives the knob the parameter's own text; the frequencies read shorter.
        const auto isFrequency = k == 0 || k == 1 || k == 3 || k == 5;
        // The two gain knobs, 2 and 4, keep the text they got from the parameter.
        if (isFrequency)
        {
            // Set after addKnob, since attaching the parameter would replace both functions. They
            // go in as a pair, so that text shown in the box can be typed back in.
            knob.textFromValueFunction = [] (double hertz) { return quillmere::formatEqFrequency (hertz); };
            knob.valueFromTextFunction = [] (const juce::String& text) { return quillmere::parseEqFrequency (text); };
        }

        // getParameter returns null for an unknown ID, and the knob then keeps the double-click
        // value it has. The default is stored as 0 to 1, so it is converted to hertz or decibels
        // first.
        if (auto* parameter = processor.parameters.getParameter (record.parameterId))
            knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));

        // Changing the text functions does not redraw the text box, which would show the old
        // format until the value next moved.
        knob.updateText();

        addCaption (eqCaptions[k], record.caption, 7.5f);
        eqCaptions[k].setColour (juce::Label::textColourId, eqColours[k]);
    }

    addCombo (driveTypeBox, driveTypeAttachment, "fx_drive_type", { "Tape", "Tube", "Diode", "Fuzz" },
              "Drive character: Tape (smooth), Tube (warm, even harmonics), Diode (firmer edge), Fuzz (hard, buzzy)", a2);
}
