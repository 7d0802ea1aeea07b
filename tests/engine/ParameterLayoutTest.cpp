/*
 * Checks the parameters a host sees against a hand-written table, then the rules by which stored
 * values become plain values, texts and engine readings. Small builder functions turn each row
 * into a plain record, and the table function lists the records in host order. A fixture holds a
 * fresh processor and that table; one test walks both side by side, so a row's place matters as
 * much as its content. Three more fixture tests look parameters up by id and probe skew, stepping
 * and display text. The last test needs no processor: it feeds the read functions a local atomic
 * or a null pointer.
 */
#include "engine/QuillmereSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>

// The host-visible parameter vocabulary, checked row by row against a table written out here.
namespace
{
// Selects which JUCE parameter class a row must turn out to be. The range alone cannot tell: a
// switch and a two-way choice both run from 0 to 1 in steps of 1.
enum class Kind
{
    boolean,
    choice,
    integer,
    real
};

// One row of the table. The builders below fill it by position in a braced list, so reordering or
// inserting a field means changing all four of them.
struct Expected
{
    juce::String id, name;
    Kind kind;
    // Range in plain units, compared field by field with the parameter's own range. A skew of 1 is
    // linear.
    float minimum = 0, maximum = 1, step = 0, skew = 1;
    float defaultValue = 0; // plain value: 0/1, index, integer or value in its unit
    // Compared with the parameter's label, not with its value text: the cutoff has the label "Hz"
    // while its text is just "1000".
    juce::String unit;
    // Stays empty for the other kinds and is compared only for choices, where order counts because
    // the value is an index.
    juce::StringArray choices;
};

// A switch is held as a float range from 0 to 1 with step 1, so the same range checks serve it as
// any other row.
Expected boolean (juce::String id, juce::String name, bool on)
{
    return { id, name, Kind::boolean, 0, 1, 1, 1, on ? 1.0f : 0.0f, {}, {} };
}

// The value is an index, so the maximum is one less than the number of entries: the six filter
// modes give 0 to 5, and default 3 means "High Cut 24 dB".
Expected choice (juce::String id, juce::String name, juce::StringArray choices, int defaultIndex)
{
    return { id, name, Kind::choice, 0, (float) choices.size() - 1, 1, 1, (float) defaultIndex, {}, choices };
}

// Whole numbers with step 1 and no skew. The unit is optional, as most integer rows have no label.
Expected integer (juce::String id, juce::String name, int minimum, int maximum, int defaultValue, juce::String unit = {})
{
    return { id, name, Kind::integer, (float) minimum, (float) maximum, 1, 1, (float) defaultValue, unit, {} };
}

// Unit and skew come last so that plain rows can leave both out. A row with a skew but no unit has
// to pass an empty unit, as the filter resonance does.
Expected real (juce::String id, juce::String name, float minimum, float maximum, float step, float defaultValue,
               juce::String unit = {}, float skew = 1.0f)
{
    return { id, name, Kind::real, minimum, maximum, step, skew, defaultValue, unit, {} };
}

// Both ends are included, so 1 to 16 gives sixteen entries and entry i reads first + i. A last
// below first gives an empty list.
juce::StringArray numbers (int first, int last)
{
    juce::StringArray a;
    for (int i = first; i <= last; ++i)
        a.add (juce::String (i));
    return a;
}

// Builds the rows in the order the host must see them, since row i is compared with parameter i. A
// new parameter needs its row at the same position as in the layout, and the count of 224 in the
// order test must follow; a row in the wrong place makes the rows after it fail too.
std::vector<Expected> expectedLayout()
{
    std::vector<Expected> rows;
    const juce::StringArray lfoWaves { "Sine", "Square", "Saw", "Triangle" };
    // Shared by the three LFOs. The position is the stored value: 1 is the cutoff, 4 to 7 are the
    // detunes, 8 to 11 FM, 12 to 15 unison and 16 to 19 pan, so an entry added in the middle would
    // change what a stored index selects.
    const juce::StringArray destinations { "Off", "Filter Cutoff", "Filter Resonance", "Filter Env",
                                           "OSC 1 Detune", "OSC 2 Detune", "OSC 3 Detune", "OSC 4 Detune",
                                           "OSC 1 FM", "OSC 2 FM", "OSC 3 FM", "OSC 4 FM",
                                           "OSC 1 Unison", "OSC 2 Unison", "OSC 3 Unison", "OSC 4 Unison",
                                           "OSC 1 Pan", "OSC 2 Pan", "OSC 3 Pan", "OSC 4 Pan" };

    // Nine rows per oscillator, grouped by oscillator and not by control, which makes 36. For n =
    // 2 the first row is "osc2_enabled", named "Oscillator 2 On".
    for (int n = 1; n <= 4; ++n)
    {
        const juce::String i = "osc" + juce::String (n) + "_", m = "Oscillator " + juce::String (n) + " ";
        rows.push_back (boolean (i + "enabled", m + "On", true));
        rows.push_back (choice (i + "wave", m + "Waveform", { "Sine", "Square", "Saw", "White Noise" }, 0));
        rows.push_back (integer (i + "octave", m + "Octave", -3, 3, 0));
        rows.push_back (integer (i + "semitone", m + "Semitone", -12, 12, 0));
        rows.push_back (real (i + "detune", m + "Detune", -100, 100, 0.1f, 0, "ct"));
        rows.push_back (real (i + "volume", m + "Volume", -60, 6, 0.1f, 0, "dB"));
        // Has no unit because the side is part of the value text, such as "100L" or "C".
        rows.push_back (real (i + "pan", m + "Pan", -100, 100, 1, 0));
        rows.push_back (real (i + "fm", m + "FM", 0, 100, 0.1f, 0, "%"));
        rows.push_back (real (i + "unison", m + "Unison", 0, 100, 0.1f, 0, "%"));
    }

    rows.push_back (boolean ("unison_enabled", "Unison On", true));
    // The default 0 is an index and means 2 voices; index 3 means 16.
    rows.push_back (choice ("unison_voices", "Unison Voices", { "2", "4", "8", "16" }, 0));
    rows.push_back (real ("unison_detune", "Unison Detune", 0, 50, 0.1f, 12, "ct"));
    rows.push_back (real ("unison_spread", "Unison Spread", 0, 1, 0.001f, 0.65f));
    rows.push_back (real ("unison_mix", "Unison Dry Wet", 0, 1, 0.001f, 0));
    rows.push_back (real ("master_output", "Master Output", -60, 6, 0.1f, 0, "dB"));
    rows.push_back (boolean ("master_filter_enabled", "Filter On", true));
    rows.push_back (choice ("master_filter_mode", "Filter Mode",
                            { "Low Cut 12 dB", "Low Cut 24 dB", "High Cut 12 dB", "High Cut 24 dB",
                              "Band Pass 12 dB", "Band Pass 24 dB" }, 3));
    // A skew below 1 gives the low end more of the control's travel. The other frequency, time and
    // rate rows with a skew use the same device with their own exponents.
    rows.push_back (real ("master_filter_cutoff", "Filter Cutoff", 20, 20000, 1, 20000, "Hz", 0.25f));
    // The default is written as 0.707 although the step of 0.01 cannot hold it; the order test
    // snaps it before comparing.
    rows.push_back (real ("master_filter_resonance", "Filter Resonance", 0.1f, 10, 0.01f, 0.707f, {}, 0.4f));
    rows.push_back (real ("master_filter_env_amount", "Filter Envelope Amount", -48, 48, 0.1f, 0, "st"));
    rows.push_back (real ("master_filter_drive", "Filter Fat", 0, 100, 0.1f, 0, "%"));
    rows.push_back (choice ("master_filter_character", "Filter Character", { "Clean", "Ladder", "Acid", "Vintage SVF" }, 0));
    rows.push_back (real ("master_filter_keytrack", "Filter Key Track", 0, 100, 0.1f, 0, "%"));
    rows.push_back (real ("master_filter_velocity", "Filter Velocity", 0, 100, 0.1f, 0, "%"));
    rows.push_back (real ("master_filter_attack", "Filter Envelope Attack", 0.001f, 10, 0.001f, 0.01f, "s", 0.35f));
    rows.push_back (real ("master_filter_decay", "Filter Envelope Decay", 0.001f, 10, 0.001f, 0.3f, "s", 0.35f));
    rows.push_back (real ("master_filter_sustain", "Filter Envelope Sustain", 0, 1, 0.001f, 0.75f));
    rows.push_back (real ("master_filter_release", "Filter Envelope Release", 0.001f, 10, 0.001f, 0.3f, "s", 0.35f));
    rows.push_back (boolean ("master_eq_enabled", "Master EQ On", true));
    rows.push_back (real ("master_eq_hp_freq", "Master EQ High Pass", 20, 20000, 1, 20, "Hz", 0.25f));
    rows.push_back (real ("master_eq_low_freq", "Master EQ Low Bell Frequency", 20, 20000, 1, 250, "Hz", 0.25f));
    rows.push_back (real ("master_eq_low_gain", "Master EQ Low Bell Gain", -18, 18, 0.1f, 0, "dB"));
    rows.push_back (real ("master_eq_high_freq", "Master EQ High Bell Frequency", 20, 20000, 1, 2500, "Hz", 0.25f));
    rows.push_back (real ("master_eq_high_gain", "Master EQ High Bell Gain", -18, 18, 0.1f, 0, "dB"));
    rows.push_back (real ("master_eq_lp_freq", "Master EQ Low Pass", 20, 20000, 1, 20000, "Hz", 0.25f));
    rows.push_back (real ("master_amp_attack", "Master Amp Attack", 0.001f, 10, 0.001f, 0.01f, "s", 0.35f));
    rows.push_back (real ("master_amp_decay", "Master Amp Decay", 0.001f, 10, 0.001f, 0.3f, "s", 0.35f));
    rows.push_back (real ("master_amp_sustain", "Master Amp Sustain", 0, 1, 0.001f, 0.75f));
    rows.push_back (real ("master_amp_release", "Master Amp Release", 0.001f, 10, 0.001f, 0.3f, "s", 0.35f));
    rows.push_back (boolean ("master_filter_env_analog", "Filter Envelope Analog", false));
    rows.push_back (boolean ("master_amp_env_analog", "Amp Envelope Analog", false));

    // Five rows per LFO, 15 in all.
    for (int k = 1; k <= 3; ++k)
    {
        const juce::String i = "lfo" + juce::String (k) + "_", m = "LFO " + juce::String (k) + " ";
        // The first LFO mixes two prefixes: its switch, waveform and rate are "lfo_enabled",
        // "lfo_wave" and "lfo_rate", but its destination and depth are "lfo1_target" and
        // "lfo1_depth". The second and third use their number throughout. Making the ids uniform
        // here would no longer match the layout.
        const juce::String unnumbered = k == 1 ? "lfo_" : i;
        rows.push_back (boolean (unnumbered + "enabled", m + "On", false));
        rows.push_back (choice (unnumbered + "wave", m + "Waveform", lfoWaves, 0));
        rows.push_back (real (unnumbered + "rate", m + "Rate", 0.05f, 20, 0.001f, 1, "Hz", 0.35f));
        rows.push_back (choice (i + "target", m + "Destination", destinations, 0));
        rows.push_back (real (i + "depth", m + "Depth", -1, 1, 0.001f, 0));
    }

    // These five amounts share the "lfo_" prefix with the first LFO's controls but come after all
    // three LFO groups, at positions 84 to 88.
    rows.push_back (real ("lfo_master_filter", "LFO Master Filter Amount", -1, 1, 0.001f, 0));
    for (int n = 1; n <= 4; ++n)
        rows.push_back (real ("lfo_osc" + juce::String (n) + "_tune", "LFO Oscillator " + juce::String (n) + " Tune Amount",
                              -1, 1, 0.001f, 0));

    rows.push_back (boolean ("fx_reverb_enabled", "Reverb On", true));
    rows.push_back (choice ("fx_reverb_type", "Reverb Type", { "Room", "Hall", "Plate" }, 0));
    rows.push_back (real ("fx_reverb_size", "Reverb Size", 0, 1, 0.001f, 0.55f));
    rows.push_back (real ("fx_reverb_decay", "Reverb Decay", 0.1f, 10, 0.01f, 2.5f, "s", 0.45f));
    rows.push_back (real ("fx_reverb_mix", "Reverb Dry Wet", 0, 1, 0.001f, 0.25f));
    rows.push_back (boolean ("fx_delay_enabled", "Delay On", true));
    // The index does not follow the note length: the straight divisions come first, then the
    // dotted and triplet ones, so "1/8 D" at 5 follows "1/16" at 4. The default 2 is "1/4".
    rows.push_back (choice ("fx_delay_time", "Delay Division",
                            { "1/1", "1/2", "1/4", "1/8", "1/16", "1/8 D", "1/8 T", "1/16 D", "1/16 T" }, 2));
    rows.push_back (real ("fx_delay_feedback", "Delay Feedback", 0, 0.95f, 0.001f, 0.35f));
    rows.push_back (real ("fx_delay_mix", "Delay Dry Wet", 0, 1, 0.001f, 0.25f));
    rows.push_back (real ("fx_delay_pingpong", "Delay Ping Pong", 0, 1, 0.001f, 0));
    rows.push_back (boolean ("fx_chorus_enabled", "Chorus On", true));
    rows.push_back (real ("fx_chorus_amount", "Chorus Amount", 0, 1, 0.001f, 0.35f));
    rows.push_back (real ("fx_chorus_mix", "Chorus Dry Wet", 0, 1, 0.001f, 0.25f));
    rows.push_back (real ("fx_chorus_rate", "Chorus Rate", 0.1f, 5, 0.01f, 0.7f, "Hz", 0.5f));
    rows.push_back (boolean ("fx_flanger_enabled", "Flanger On", false));
    rows.push_back (real ("fx_flanger_rate", "Flanger Rate", 0.05f, 5, 0.01f, 0.3f, "Hz", 0.4f));
    rows.push_back (real ("fx_flanger_depth", "Flanger Depth", 0, 1, 0.001f, 0.6f));
    // Feedback is signed here and in the phaser, from -0.95 to 0.95, while the delay's starts at
    // 0.
    rows.push_back (real ("fx_flanger_feedback", "Flanger Feedback", -0.95f, 0.95f, 0.001f, 0.5f));
    rows.push_back (real ("fx_flanger_mix", "Flanger Dry Wet", 0, 1, 0.001f, 0.5f));
    rows.push_back (boolean ("fx_phaser_enabled", "Phaser On", false));
    rows.push_back (real ("fx_phaser_rate", "Phaser Rate", 0.05f, 5, 0.01f, 0.4f, "Hz", 0.4f));
    rows.push_back (real ("fx_phaser_depth", "Phaser Depth", 0, 1, 0.001f, 0.7f));
    rows.push_back (real ("fx_phaser_feedback", "Phaser Feedback", -0.95f, 0.95f, 0.001f, 0.5f));
    rows.push_back (real ("fx_phaser_mix", "Phaser Dry Wet", 0, 1, 0.001f, 0.5f));
    rows.push_back (boolean ("fx_drive_enabled", "Drive On", false));
    rows.push_back (choice ("fx_drive_type", "Drive Type", { "Tape", "Tube", "Diode", "Fuzz" }, 0));
    rows.push_back (real ("fx_drive_amount", "Drive Amount", 0, 1, 0.001f, 0.4f));
    rows.push_back (real ("fx_drive_tone", "Drive Tone", 1000, 20000, 1, 8000, "Hz", 0.3f));
    rows.push_back (real ("fx_drive_mix", "Drive Dry Wet", 0, 1, 0.001f, 1));

    rows.push_back (boolean ("drift_enabled", "Drift On", false));
    rows.push_back (real ("drift_amount", "Drift Amount", 0, 100, 0.1f, 35, "%"));
    rows.push_back (integer ("pitch_bend_range", "Pitch Bend Range", 0, 24, 2, "st"));
    rows.push_back (choice ("mod_wheel_target", "Mod Wheel Destination", { "Off", "Vibrato", "Filter Cutoff" }, 1));
    rows.push_back (real ("mod_wheel_amount", "Mod Wheel Amount", 0, 100, 0.1f, 50, "%"));
    rows.push_back (choice ("play_mode", "Play Mode", { "Poly", "Mono", "Legato" }, 0));
    rows.push_back (real ("glide_time", "Glide Time", 0, 2000, 1, 0, "ms", 0.4f));
    rows.push_back (boolean ("chord_enabled", "Chord On", false));
    rows.push_back (choice ("chord_type", "Chord Type",
                            { "Custom", "Major", "Minor", "Sus2", "Sus4", "Dim", "Aug", "Major 6", "Minor 6",
                              "Dom 7", "Major 7", "Minor 7", "Minor 9", "Minor 11", "Power" }, 1));

    // Ids of chord notes and sequencer steps are padded to two digits, while their display names
    // use the plain number. The array counts from 0, hence the n - 1 and s - 1 below.
    const char* twoDigits[] = { "01", "02", "03", "04", "05", "06", "07", "08",
                                "09", "10", "11", "12", "13", "14", "15", "16" };

    // Eleven switches for 1 to 11 semitones above the root. Only 4 and 7 start on, a major third
    // and a fifth, so the custom chord begins as a major triad.
    for (int n = 1; n <= 11; ++n)
        rows.push_back (boolean (juce::String ("chord_note_") + twoDigits[n - 1],
                                 "Chord Custom +" + juce::String (n) + " st", n == 4 || n == 7));

    rows.push_back (boolean ("sequencer_enabled", "Step Sequencer On", false));
    // The index is one less than the length: default 15 reads "16".
    rows.push_back (choice ("sequencer_length", "Sequencer Length", numbers (1, 16), 15));
    rows.push_back (choice ("sequencer_direction", "Sequencer Direction", { "Forward", "Reverse", "Ping-Pong", "Random" }, 0));
    rows.push_back (choice ("sequencer_rate", "Sequencer Rate", { "1/4", "1/8", "1/16", "1/8T", "1/16T", "1/8D" }, 1));
    rows.push_back (real ("sequencer_swing", "Sequencer Swing", 0, 100, 1, 0, "%"));
    rows.push_back (choice ("sequencer_root", "Sequencer Key",
                            { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 0));
    rows.push_back (choice ("sequencer_scale", "Sequencer Scale",
                            { "Chromatic", "Major", "Minor", "Dorian", "Mixolydian", "Maj Pent", "Min Pent", "Blues" }, 1));

    // Five rows for each of sixteen steps, 80 in all, which fill positions 145 to 224 and close
    // the table.
    for (int s = 1; s <= 16; ++s)
    {
        const juce::String i = juce::String ("sequencer_step_") + twoDigits[s - 1] + "_",
                           m = "Sequencer Step " + juce::String (s) + " ";
        rows.push_back (boolean (i + "enabled", m + "On", true));
        // Index 0 reads "1", the first degree; in the next row index 2 reads "0", no octave shift.
        rows.push_back (choice (i + "pitch", m + "Scale Degree", numbers (1, 12), 0));
        rows.push_back (choice (i + "octave", m + "Octave", { "-2", "-1", "0", "+1", "+2" }, 2));
        // Starts at 1, not 0: in MIDI a note-on with velocity 0 counts as a note-off.
        rows.push_back (integer (i + "velocity", m + "Velocity", 1, 127, 100));
        rows.push_back (real (i + "gate", m + "Note Length", 5, 100, 1, 100, "%"));
    }

    return rows;
}

// GoogleTest builds a new fixture for each test, so a preset applied in one test cannot change the
// values another one sees.
class ParameterLayout : public ::testing::Test
{
protected:
    QuillmereSynthAudioProcessor processor;
    const std::vector<Expected> expected = expectedLayout();

    // Finds a parameter by id, so tests that use it do not depend on the order of the layout. The
    // id must be one the layout has; a failed lookup is reported with the id.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
};
} // namespace

// Walks table and processor in step and compares identity, range, class, default and current value
// of each row.
TEST_F (ParameterLayout, HostSeesEveryParameterInOrder)
{
    // Both counts are checked before the loop, and a mismatch ends the test, because the loop uses
    // one index for both lists.
    ASSERT_EQ (expected.size(), 224u);
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 224);

    // A new instrument starts with a factory sound; a preset that sets nothing brings every
    // parameter to its default.
    juce::XmlElement emptyPreset ("QUILLMERE_PRESET");
    emptyPreset.createNewChildElement ("PARAMETERS");
    ASSERT_TRUE (processor.applyPresetXml (emptyPreset));

    std::set<juce::String> ids;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& row = expected[i];
        // The host's list holds base class pointers; range and conversions need the ranged type. A
        // failed cast stops the test before the pointer is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        // Adds the row's id to every failure message below, as most of the checks do not name it
        // themselves.
        SCOPED_TRACE (row.id.toStdString());

        EXPECT_EQ (p->getParameterID(), row.id) << "position " << i + 1;
        // The argument is a maximum length, set far above any name in the table so that nothing is
        // cut off.
        EXPECT_EQ (p->getName (1024), row.name);
        EXPECT_EQ (p->getLabel(), row.unit);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_TRUE (ids.insert (p->getParameterID()).second) << "repeated id";

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        // The skew has to act from the start of the range, not outwards from its centre. A
        // symmetric skew with the same exponent would map values differently and pass the checks
        // above.
        EXPECT_FALSE (range.symmetricSkew);

        // Checks the class itself, since ranges of different kinds can be identical.
        switch (row.kind)
        {
            case Kind::boolean: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
            case Kind::integer: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr); break;
            case Kind::real: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr); break;
            case Kind::choice:
                if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (p))
                    EXPECT_EQ (c->choices, row.choices);
                else
                    ADD_FAILURE() << "not a choice";
                break;
        }

        // The framework snaps a default onto its parameter's step (0.707 becomes 0.71).
        const auto snappedDefault = range.snapToLegalValue (row.defaultValue);
        // The float round trip through 0 to 1 loses accuracy in proportion to the value, so the
        // tolerance grows above 100: 0.02 for a default of 20000, but 0.0001 for 0.71.
        const auto tolerance = std::max (1.0e-4f, std::abs (snappedDefault) * 1.0e-6f);
        // The default comes back normalised and is converted to plain units first. The raw value
        // on the next line is already plain, and it equals the default only because the empty
        // preset was applied above.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), snappedDefault, tolerance);
        EXPECT_NEAR (processor.parameters.getRawParameterValue (row.id)->load(), snappedDefault, tolerance);
    }
}

// Pins the mapping to numbers worked out apart from the code, where the order test compares only
// the skew field.
TEST_F (ParameterLayout, SkewedRangesMapByTheirSkew)
{
    // The position is ((value - start) / (end - start)) raised to the skew. For 1000 Hz that is
    // 980 / 19980 = 0.04905, and to the power 0.25 it is 0.4706. The two ends stay at 0 and 1
    // whatever the skew.
    const std::tuple<const char*, float, float> cases[] = {
        { "master_filter_cutoff", 20.0f, 0.0f },
        { "master_filter_cutoff", 20000.0f, 1.0f },
        { "master_filter_cutoff", 1000.0f, 0.4706f },
        { "master_eq_low_freq", 250.0f, 0.3276f },
    };

    for (const auto& [id, value, normalised] : cases)
        EXPECT_NEAR (parameter (id).convertTo0to1 (value), normalised, 1.0e-4f) << id << " " << value;
}

// Sends a value to 0 to 1 and back, and expects the nearest step within the range.
TEST_F (ParameterLayout, StepsLimitWhatAParameterCanHold)
{
    // Steps count from the start of the range, not from 0. For the resonance, (0.707 - 0.1) / 0.01
    // = 60.7 rounds to 61, which gives 0.71. A gate of 1 lies below the minimum and becomes 5.
    const std::tuple<const char*, float, float> cases[] = {
        { "sequencer_swing", 33.4f, 33.0f },
        { "sequencer_step_01_gate", 1.0f, 5.0f },
        { "sequencer_step_16_gate", 47.6f, 48.0f },
        { "master_filter_resonance", 0.707f, 0.71f },
    };

    for (const auto& [id, value, held] : cases)
    {
        auto& p = parameter (id);
        EXPECT_NEAR (p.convertFrom0to1 (p.convertTo0to1 (value)), held, 1.0e-4f) << id;
    }
}

TEST_F (ParameterLayout, ValueTextsShownToTheHost)
{
    // Each row gives a plain value and the exact text. Decimals differ by parameter: spread shows
    // three, output one, FM and drive none. Glide time carries its unit in the text, and 249.6
    // reads "250 ms"; a choice shows the entry at its index, so 14 is "Power".
    const std::tuple<const char*, float, const char*> cases[] = {
        { "osc1_pan", -100.0f, "100L" },
        { "osc4_pan", 0.0f, "C" },
        { "osc2_fm", 35.5f, "36" },
        { "master_filter_drive", 12.3f, "12" },
        { "glide_time", 249.6f, "250 ms" },
        { "master_output", 0.0f, "0.0" },
        { "unison_spread", 0.65f, "0.650" },
        { "master_filter_cutoff", 1000.0f, "1000" },
        { "master_filter_resonance", 0.71f, "0.71" },
        { "osc1_enabled", 1.0f, "On" },
        { "chord_note_02", 0.0f, "Off" },
        { "chord_type", 14.0f, "Power" },
        { "pitch_bend_range", 12.0f, "12" },
    };

    for (const auto& [id, value, text] : cases)
    {
        auto& p = parameter (id);
        // The text function takes a normalised value, so the plain one is converted first.
        EXPECT_EQ (p.getText (p.convertTo0to1 (value), 0), juce::String (text)) << id;
    }

    // The other direction, text to value. A left position is negative, and "150R" lies beyond the
    // range and is held at 100.
    auto& pan = parameter ("osc3_pan");
    EXPECT_NEAR (pan.convertFrom0to1 (pan.getValueForText ("30L")), -30.0f, 1.0e-4f);
    EXPECT_NEAR (pan.convertFrom0to1 (pan.getValueForText ("150R")), 100.0f, 1.0e-4f);

    // Typed text may include the unit, so a text that was displayed can be read back.
    auto& glide = parameter ("glide_time");
    EXPECT_NEAR (glide.convertFrom0to1 (glide.getValueForText ("250 ms")), 250.0f, 1.0e-3f);
}

// Covers how the engine reads a stored float as a choice, integer, switch or real number,
// including a value that is not a number and a pointer that is null.
TEST (ParameterReading, ChoicesRoundHalvesToEvenAndClamp)
{
    std::atomic<float> raw { 0.0f };
    // Pairs the address of the stored value with the default to fall back on. The default of 3 is
    // not an expected result in the table below, so a reading that wrongly fell back would show.
    const quillmere::RawParameter choice { &raw, 3.0f };
    // With six choices the valid indices are 0 to 5. Halves go to the even neighbour, so 2.5 gives
    // 2 but 3.5 gives 4, and 0.5 gives 0; -1 and 9 are held at the ends.
    const std::pair<float, int> cases[] = { { 2.5f, 2 }, { 3.5f, 4 }, { -1.0f, 0 }, { 9.0f, 5 }, { 4.49f, 4 }, { 0.5f, 0 } };

    for (const auto& [value, read] : cases)
    {
        raw = value;
        EXPECT_EQ (quillmere::readChoice (choice, 6), read) << value;
    }

    // A value that is not a number cannot be rounded or clamped to an index, so the default is
    // read. A null pointer, as in the next lines, gives the default as well.
    raw = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (quillmere::readChoice (choice, 6), 3);
    EXPECT_EQ (quillmere::readChoice ({ nullptr, 3.0f }, 6), 3);
    EXPECT_EQ (quillmere::readInt ({ nullptr, -2.0f }, -3, 3), -2);

    // The threshold is strict: exactly 0.5 is still off.
    const std::pair<float, bool> bools[] = { { 0.5f, false }, { 0.51f, true }, { 1.0f, true }, { 0.0f, false } };

    for (const auto& [value, on] : bools)
    {
        raw = value;
        // The default is the opposite of the expected result, so a reader that ignored the stored
        // value would fail on every row.
        EXPECT_EQ (quillmere::readBool ({ &raw, on ? 0.0f : 1.0f }), on) << value;
    }

    EXPECT_TRUE (quillmere::readBool ({ nullptr, 1.0f }));
    EXPECT_FLOAT_EQ (quillmere::readFloat ({ nullptr, 0.707f }), 0.707f);
}
