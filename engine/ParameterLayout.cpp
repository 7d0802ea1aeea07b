/*
 * Builds the parameter set the plug-in offers to its host: ids, names, ranges, defaults, units and
 * value texts. createParameterLayout first sets up the choice lists, then makes the parameters
 * section by section through the small add helpers, which hand each new object to the layout that
 * is returned. The ids are plain strings that ParameterBinding and the table in
 * engine/LegacyParameters.h look up, so a changed id has to change there too. Defaults matter
 * beyond a fresh instrument: the binding keeps each one, and the readers fall back on it when a
 * raw value is not finite.
 */
#include "engine/QuillmereSynthAudioProcessor.h"

#include "engine/ChordTypes.h"
#include "engine/ParameterTexts.h"

// The whole parameter vocabulary, in host order. Every parameter is appended right after it is
// made, so creation order is what the host lists.
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using FloatAttributes = juce::AudioParameterFloatAttributes;
using StringFromValue = std::function<juce::String (float, int)>;

// The second field is JUCE's version hint, which Audio Unit builds use to keep the parameter order
// stable when later releases add parameters. Every parameter made here carries hint 1.
juce::ParameterID pid (const juce::String& id)
{
    return { id, 1 };
}

// Two digits with a leading zero, so 7 gives "07" and 12 gives "12". The padding is part of the
// ids built from it, so whoever looks those ids up must spell them the same way.
juce::String padded (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}

void addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (pid (id), name, defaultValue));
}

// The default is a position in the list counted from 0, not one of its texts: 3 in the filter
// modes selects "High Cut 24 dB".
void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (id), name, choices, defaultIndex));
}

// Both limits are included. The unit becomes the parameter's label, which a host reads separately
// from the value text.
void addInt (Layout& layout, const juce::String& id, const juce::String& name, int minimum, int maximum,
             int defaultValue, const juce::String& unit = {})
{
    layout.add (std::make_unique<juce::AudioParameterInt> (pid (id), name, minimum, maximum, defaultValue,
                                                           juce::AudioParameterIntAttributes().withLabel (unit)));
}

// Either converter may be left null, and JUCE's own conversion then serves that direction. The
// unit is only a label, so a converter that returns bare digits, as the whole-number one does,
// relies on the label for its "%".
void addFloat (Layout& layout, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue, const juce::String& unit = {},
               StringFromValue toText = nullptr,
               std::function<float (const juce::String&)> fromText = nullptr)
{
    auto attributes = FloatAttributes().withLabel (unit);
    // Worked out before the converters are moved into the attributes: a moved-from std::function
    // has an unspecified state, so testing it afterwards could pick the wrong class below. One
    // converter is enough to count as own text.
    const auto ownText = toText != nullptr || fromText != nullptr;

    if (toText != nullptr)
        attributes = attributes.withStringFromValueFunction (std::move (toText));

    if (fromText != nullptr)
        attributes = attributes.withValueFromStringFunction (std::move (fromText));

    if (ownText)
        layout.add (std::make_unique<quillmere::AudioParameterFloatWithOwnText> (pid (id), name, range, defaultValue, attributes));
    else
        layout.add (std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, defaultValue, attributes));
}

juce::NormalisableRange<float> range (float start, float end, float interval, float skew = 1.0f)
{
    return { start, end, interval, skew };
}

// Both ends are included, so the text at index i is first + i: for 1..16, index 15 reads "16". A
// last below first gives an empty list.
juce::StringArray numberTexts (int first, int last)
{
    juce::StringArray texts;

    for (int n = first; n <= last; ++n)
        texts.add (juce::String (n));

    return texts;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout QuillmereSynthAudioProcessor::createParameterLayout()
{
    // The order of these lists is part of the sound format, since a choice's raw value is its
    // index. Inserting or reordering entries changes what stored indices mean. Even appending one
    // shifts host automation, which is normalised by the list length: "Saw" is 2 of 0..3, sent as
    // 0.667, and with a fifth entry the same 0.667 would land on index 3.
    const juce::StringArray oscillatorWaves { "Sine", "Square", "Saw", "White Noise" };
    const juce::StringArray unisonVoices { "2", "4", "8", "16" };
    const juce::StringArray filterModes { "Low Cut 12 dB", "Low Cut 24 dB", "High Cut 12 dB",
                                          "High Cut 24 dB", "Band Pass 12 dB", "Band Pass 24 dB" };
    const juce::StringArray filterCharacters { "Clean", "Ladder", "Acid", "Vintage SVF" };
    const juce::StringArray lfoWaves { "Sine", "Square", "Saw", "Triangle" };
    // The legacy amounts name their destinations by index into this list: 1 for the filter cutoff
    // and 4 to 7 for the four oscillator detunes. Moving those entries would send migrated sounds
    // to the wrong destination.
    const juce::StringArray lfoDestinations { "Off", "Filter Cutoff", "Filter Resonance", "Filter Env",
                                              "OSC 1 Detune", "OSC 2 Detune", "OSC 3 Detune", "OSC 4 Detune",
                                              "OSC 1 FM", "OSC 2 FM", "OSC 3 FM", "OSC 4 FM",
                                              "OSC 1 Unison", "OSC 2 Unison", "OSC 3 Unison", "OSC 4 Unison",
                                              "OSC 1 Pan", "OSC 2 Pan", "OSC 3 Pan", "OSC 4 Pan" };
    const juce::StringArray reverbTypes { "Room", "Hall", "Plate" };
    const juce::StringArray delayDivisions { "1/1", "1/2", "1/4", "1/8", "1/16",
                                             "1/8 D", "1/8 T", "1/16 D", "1/16 T" };
    const juce::StringArray driveTypes { "Tape", "Tube", "Diode", "Fuzz" };
    const juce::StringArray modWheelTargets { "Off", "Vibrato", "Filter Cutoff" };
    const juce::StringArray playModes { "Poly", "Mono", "Legato" };
    const juce::StringArray sequencerDirections { "Forward", "Reverse", "Ping-Pong", "Random" };
    const juce::StringArray sequencerRates { "1/4", "1/8", "1/16", "1/8T", "1/16T", "1/8D" };
    const juce::StringArray noteNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const juce::StringArray scales { "Chromatic", "Major", "Minor", "Dorian", "Mixolydian",
                                     "Maj Pent", "Min Pent", "Blues" };
    // Index 2 is the neutral entry, so the octave shift shown is the index minus 2.
    const juce::StringArray stepOctaves { "-2", "-1", "0", "+1", "+2" };

    // addFloat takes its converters by value, so each call moves from a copy of its own and this
    // one stays usable for all the parameters below.
    const StringFromValue wholeNumber = quillmere::wholeNumberToText;

    Layout layout;

    for (int n = 1; n <= 4; ++n)
    {
        // Prefixes shared by the oscillator's parameters, counted from 1: the first one gets ids
        // such as "osc1_wave" and host names such as "Oscillator 1 Waveform".
        const auto id = "osc" + juce::String (n) + "_";
        const auto name = "Oscillator " + juce::String (n) + " ";
        addBool (layout, id + "enabled", name + "On", true);
        addChoice (layout, id + "wave", name + "Waveform", oscillatorWaves, 0);
        addInt (layout, id + "octave", name + "Octave", -3, 3, 0);
        addInt (layout, id + "semitone", name + "Semitone", -12, 12, 0);
        addFloat (layout, id + "detune", name + "Detune", range (-100.0f, 100.0f, 0.1f), 0.0f, "ct");
        addFloat (layout, id + "volume", name + "Volume", range (-60.0f, 6.0f, 0.1f), 0.0f, "dB");
        // Pan needs both directions, because its text carries the side as a letter instead of a
        // sign: -30 shows as "30L" and has to be read back as -30. The label stays empty for the
        // same reason.
        addFloat (layout, id + "pan", name + "Pan", range (-100.0f, 100.0f, 1.0f), 0.0f, {},
                  quillmere::panToText, quillmere::panFromText);
        // Only the text is whole: the value still moves in steps of 0.1, so 12.3 is kept as 12.3
        // and shown as "12".
        addFloat (layout, id + "fm", name + "FM", range (0.0f, 100.0f, 0.1f), 0.0f, "%", wholeNumber);
        addFloat (layout, id + "unison", name + "Unison", range (0.0f, 100.0f, 0.1f), 0.0f, "%", wholeNumber);
    }

    addBool (layout, "unison_enabled", "Unison On", true);
    addChoice (layout, "unison_voices", "Unison Voices", unisonVoices, 0);
    addFloat (layout, "unison_detune", "Unison Detune", range (0.0f, 50.0f, 0.1f), 12.0f, "ct");
    addFloat (layout, "unison_spread", "Unison Spread", range (0.0f, 1.0f, 0.001f), 0.65f);
    addFloat (layout, "unison_mix", "Unison Dry Wet", range (0.0f, 1.0f, 0.001f), 0.0f);
    // The bottom of this range means silence, not a quiet level: processBlock makes a gain only
    // from values above -60 dB and uses 0 at -60. Raising the minimum here would leave no setting
    // that mutes the output. The top, 6 dB, is a gain of about 2.
    addFloat (layout, "master_output", "Master Output", range (-60.0f, 6.0f, 0.1f), 0.0f, "dB");
    addBool (layout, "master_filter_enabled", "Filter On", true);
    addChoice (layout, "master_filter_mode", "Filter Mode", filterModes, 3);
    addFloat (layout, "master_filter_cutoff", "Filter Cutoff", range (20.0f, 20000.0f, 1.0f, 0.25f), 20000.0f, "Hz");
    addFloat (layout, "master_filter_resonance", "Filter Resonance", range (0.1f, 10.0f, 0.01f, 0.4f), 0.707f);
    addFloat (layout, "master_filter_env_amount", "Filter Envelope Amount", range (-48.0f, 48.0f, 0.1f), 0.0f, "st");
    addFloat (layout, "master_filter_drive", "Filter Fat", range (0.0f, 100.0f, 0.1f), 0.0f, "%", wholeNumber);
    addChoice (layout, "master_filter_character", "Filter Character", filterCharacters, 0);
    addFloat (layout, "master_filter_keytrack", "Filter Key Track", range (0.0f, 100.0f, 0.1f), 0.0f, "%", wholeNumber);
    addFloat (layout, "master_filter_velocity", "Filter Velocity", range (0.0f, 100.0f, 0.1f), 0.0f, "%", wholeNumber);
    // Envelope times start at 1 ms, so a time in range is never zero. The skew of 0.35 puts the
    // middle of the control at about 1.38 s of the 10 s, which leaves finer control over short
    // times. The amp envelope below uses the same ranges and defaults.
    addFloat (layout, "master_filter_attack", "Filter Envelope Attack", range (0.001f, 10.0f, 0.001f, 0.35f), 0.01f, "s");
    addFloat (layout, "master_filter_decay", "Filter Envelope Decay", range (0.001f, 10.0f, 0.001f, 0.35f), 0.3f, "s");
    addFloat (layout, "master_filter_sustain", "Filter Envelope Sustain", range (0.0f, 1.0f, 0.001f), 0.75f);
    addFloat (layout, "master_filter_release", "Filter Envelope Release", range (0.001f, 10.0f, 0.001f, 0.35f), 0.3f, "s");
    addBool (layout, "master_eq_enabled", "Master EQ On", true);
    // The defaults place the two cut frequencies at the outer ends of their ranges and both bell
    // gains at 0 dB, so the EQ can be on from the start without a boost or cut being dialled in.
    addFloat (layout, "master_eq_hp_freq", "Master EQ High Pass", range (20.0f, 20000.0f, 1.0f, 0.25f), 20.0f, "Hz");
    addFloat (layout, "master_eq_low_freq", "Master EQ Low Bell Frequency", range (20.0f, 20000.0f, 1.0f, 0.25f), 250.0f, "Hz");
    addFloat (layout, "master_eq_low_gain", "Master EQ Low Bell Gain", range (-18.0f, 18.0f, 0.1f), 0.0f, "dB");
    addFloat (layout, "master_eq_high_freq", "Master EQ High Bell Frequency", range (20.0f, 20000.0f, 1.0f, 0.25f), 2500.0f, "Hz");
    addFloat (layout, "master_eq_high_gain", "Master EQ High Bell Gain", range (-18.0f, 18.0f, 0.1f), 0.0f, "dB");
    addFloat (layout, "master_eq_lp_freq", "Master EQ Low Pass", range (20.0f, 20000.0f, 1.0f, 0.25f), 20000.0f, "Hz");
    addFloat (layout, "master_amp_attack", "Master Amp Attack", range (0.001f, 10.0f, 0.001f, 0.35f), 0.01f, "s");
    addFloat (layout, "master_amp_decay", "Master Amp Decay", range (0.001f, 10.0f, 0.001f, 0.35f), 0.3f, "s");
    addFloat (layout, "master_amp_sustain", "Master Amp Sustain", range (0.0f, 1.0f, 0.001f), 0.75f);
    addFloat (layout, "master_amp_release", "Master Amp Release", range (0.001f, 10.0f, 0.001f, 0.35f), 0.3f, "s");
    addBool (layout, "master_filter_env_analog", "Filter Envelope Analog", false);
    addBool (layout, "master_amp_env_analog", "Amp Envelope Analog", false);

    // LFO 1's enable, waveform and rate carry no number; its destination and depth do.
    addBool (layout, "lfo_enabled", "LFO 1 On", false);
    addChoice (layout, "lfo_wave", "LFO 1 Waveform", lfoWaves, 0);
    addFloat (layout, "lfo_rate", "LFO 1 Rate", range (0.05f, 20.0f, 0.001f, 0.35f), 1.0f, "Hz");

    for (int k = 1; k <= 3; ++k)
    {
        const auto id = "lfo" + juce::String (k) + "_";
        const auto name = "LFO " + juce::String (k) + " ";

        // LFO 1 skips this part because its three parameters were added just above under ids
        // without a number. Making them here as well would add "lfo1_enabled" and its siblings as
        // extra controls next to the real ones.
        if (k > 1)
        {
            addBool (layout, id + "enabled", name + "On", false);
            addChoice (layout, id + "wave", name + "Waveform", lfoWaves, 0);
            addFloat (layout, id + "rate", name + "Rate", range (0.05f, 20.0f, 0.001f, 0.35f), 1.0f, "Hz");
        }

        // Index 0 is "Off" and the depth starts at 0, so a new LFO has no destination until one is
        // chosen. The depth is signed, so it can also be set negative.
        addChoice (layout, id + "target", name + "Destination", lfoDestinations, 0);
        addFloat (layout, id + "depth", name + "Depth", range (-1.0f, 1.0f, 0.001f), 0.0f);
    }

    // Fixed LFO amounts of the earlier parameter set: kept so that old states and presets load.
    addFloat (layout, "lfo_master_filter", "LFO Master Filter Amount", range (-1.0f, 1.0f, 0.001f), 0.0f);

    // Together with the filter amount above, these are the five ids listed in legacyLfoAmounts.
    // Their default of 0 counts as negligible there, so an untouched amount claims no destination.
    for (int n = 1; n <= 4; ++n)
        addFloat (layout, "lfo_osc" + juce::String (n) + "_tune", "LFO Oscillator " + juce::String (n) + " Tune Amount",
                  range (-1.0f, 1.0f, 0.001f), 0.0f);

    addBool (layout, "fx_reverb_enabled", "Reverb On", true);
    addChoice (layout, "fx_reverb_type", "Reverb Type", reverbTypes, 0);
    addFloat (layout, "fx_reverb_size", "Reverb Size", range (0.0f, 1.0f, 0.001f), 0.55f);
    addFloat (layout, "fx_reverb_decay", "Reverb Decay", range (0.1f, 10.0f, 0.01f, 0.45f), 2.5f, "s");
    addFloat (layout, "fx_reverb_mix", "Reverb Dry Wet", range (0.0f, 1.0f, 0.001f), 0.25f);
    addBool (layout, "fx_delay_enabled", "Delay On", true);
    addChoice (layout, "fx_delay_time", "Delay Division", delayDivisions, 2);
    // The range stops at 0.95, short of a feedback of 1, at which repeats would no longer die
    // away. The flanger and phaser feedbacks keep the same limit on both sides of zero.
    addFloat (layout, "fx_delay_feedback", "Delay Feedback", range (0.0f, 0.95f, 0.001f), 0.35f);
    addFloat (layout, "fx_delay_mix", "Delay Dry Wet", range (0.0f, 1.0f, 0.001f), 0.25f);
    addFloat (layout, "fx_delay_pingpong", "Delay Ping Pong", range (0.0f, 1.0f, 0.001f), 0.0f);
    addBool (layout, "fx_chorus_enabled", "Chorus On", true);
    addFloat (layout, "fx_chorus_amount", "Chorus Amount", range (0.0f, 1.0f, 0.001f), 0.35f);
    addFloat (layout, "fx_chorus_mix", "Chorus Dry Wet", range (0.0f, 1.0f, 0.001f), 0.25f);
    addFloat (layout, "fx_chorus_rate", "Chorus Rate", range (0.1f, 5.0f, 0.01f, 0.5f), 0.7f, "Hz");
    addBool (layout, "fx_flanger_enabled", "Flanger On", false);
    addFloat (layout, "fx_flanger_rate", "Flanger Rate", range (0.05f, 5.0f, 0.01f, 0.4f), 0.3f, "Hz");
    addFloat (layout, "fx_flanger_depth", "Flanger Depth", range (0.0f, 1.0f, 0.001f), 0.6f);
    addFloat (layout, "fx_flanger_feedback", "Flanger Feedback", range (-0.95f, 0.95f, 0.001f), 0.5f);
    addFloat (layout, "fx_flanger_mix", "Flanger Dry Wet", range (0.0f, 1.0f, 0.001f), 0.5f);
    addBool (layout, "fx_phaser_enabled", "Phaser On", false);
    addFloat (layout, "fx_phaser_rate", "Phaser Rate", range (0.05f, 5.0f, 0.01f, 0.4f), 0.4f, "Hz");
    addFloat (layout, "fx_phaser_depth", "Phaser Depth", range (0.0f, 1.0f, 0.001f), 0.7f);
    addFloat (layout, "fx_phaser_feedback", "Phaser Feedback", range (-0.95f, 0.95f, 0.001f), 0.5f);
    addFloat (layout, "fx_phaser_mix", "Phaser Dry Wet", range (0.0f, 1.0f, 0.001f), 0.5f);
    addBool (layout, "fx_drive_enabled", "Drive On", false);
    addChoice (layout, "fx_drive_type", "Drive Type", driveTypes, 0);
    addFloat (layout, "fx_drive_amount", "Drive Amount", range (0.0f, 1.0f, 0.001f), 0.4f);
    addFloat (layout, "fx_drive_tone", "Drive Tone", range (1000.0f, 20000.0f, 1.0f, 0.3f), 8000.0f, "Hz");
    addFloat (layout, "fx_drive_mix", "Drive Dry Wet", range (0.0f, 1.0f, 0.001f), 1.0f);

    addBool (layout, "drift_enabled", "Drift On", false);
    addFloat (layout, "drift_amount", "Drift Amount", range (0.0f, 100.0f, 0.1f), 35.0f, "%");
    addInt (layout, "pitch_bend_range", "Pitch Bend Range", 0, 24, 2, "st");
    addChoice (layout, "mod_wheel_target", "Mod Wheel Destination", modWheelTargets, 1);
    addFloat (layout, "mod_wheel_amount", "Mod Wheel Amount", range (0.0f, 100.0f, 0.1f), 50.0f, "%");
    addChoice (layout, "play_mode", "Play Mode", playModes, 0);
    addFloat (layout, "glide_time", "Glide Time", range (0.0f, 2000.0f, 1.0f, 0.4f), 0.0f, "ms",
              quillmere::millisecondsToText);
    addBool (layout, "chord_enabled", "Chord On", false);
    addChoice (layout, "chord_type", "Chord Type", chordTypeNames, 1);

    // A fresh custom chord is a major triad.
    for (int n = 1; n <= 11; ++n)
        addBool (layout, "chord_note_" + padded (n), "Chord Custom +" + juce::String (n) + " st", n == 4 || n == 7);

    addBool (layout, "sequencer_enabled", "Step Sequencer On", false);
    // The stored value is one less than the length shown: index 15 is the text "16", so a new
    // sequence uses all sixteen steps.
    addChoice (layout, "sequencer_length", "Sequencer Length", numberTexts (1, 16), 15);
    addChoice (layout, "sequencer_direction", "Sequencer Direction", sequencerDirections, 0);
    addChoice (layout, "sequencer_rate", "Sequencer Rate", sequencerRates, 1);
    addFloat (layout, "sequencer_swing", "Sequencer Swing", range (0.0f, 100.0f, 1.0f), 0.0f, "%");
    addChoice (layout, "sequencer_root", "Sequencer Key", noteNames, 0);
    addChoice (layout, "sequencer_scale", "Sequencer Scale", scales, 1);

    // All sixteen steps get their parameters whatever the sequencer length is, since a layout is
    // fixed once the processor has been built. The number is padded in the id but not in the name:
    // "sequencer_step_03_gate" is listed as "Sequencer Step 3 Note Length".
    for (int s = 1; s <= 16; ++s)
    {
        const auto id = "sequencer_step_" + padded (s) + "_";
        const auto name = "Sequencer Step " + juce::String (s) + " ";
        addBool (layout, id + "enabled", name + "On", true);
        // Degrees are shown from 1 but stored from 0, so the default index 0 is the first degree,
        // "1".
        addChoice (layout, id + "pitch", name + "Scale Degree", numberTexts (1, 12), 0);
        addChoice (layout, id + "octave", name + "Octave", stepOctaves, 2);
        // Starts at 1 because a MIDI note-on with velocity 0 means note-off. A silent step is made
        // with its switch instead.
        addInt (layout, id + "velocity", name + "Velocity", 1, 127, 100);
        addFloat (layout, id + "gate", name + "Note Length", range (5.0f, 100.0f, 1.0f), 100.0f, "%");
    }

    return layout;
}
