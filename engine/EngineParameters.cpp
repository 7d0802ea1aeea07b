/*
 * Fills the engine's parameter structs by asking one ParameterBinding for each parameter by its
 * string id. The top-level function passes the same binding to a function per group (voices,
 * chords, sequencer, effects) and gathers the returned structs by value. Numbered ids are put
 * together in loops, counting from 1 while the arrays count from 0. The compiler cannot check the
 * ids, so a misspelt one shows up only when the program runs.
 */
#include "engine/EngineParameters.h"

namespace quillmere
{
namespace
{
// Pads to the width used in chord note and step ids: 7 becomes "07", 11 stays "11". Oscillator and
// LFO ids use the plain number instead.
juce::String twoDigits (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}
} // namespace

VoiceParameters bindVoiceParameters (ParameterBinding& binding)
{
    // Captures the binding by reference, which is fine because the lambda is not used after this
    // function returns.
    const auto raw = [&binding] (const juce::String& id) { return binding.bind (id); };
    VoiceParameters v;

    // With n = 3 the ids start with "osc3_" and fill element 2. The cast applies to n before the
    // subtraction, and n starts at 1, so the unsigned index cannot wrap.
    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "osc" + juce::String (n) + "_";
        auto& o = v.oscillators.oscillators[(size_t) n - 1];
        o.enabled = raw (prefix + "enabled");
        o.wave = raw (prefix + "wave");
        o.octave = raw (prefix + "octave");
        o.semitone = raw (prefix + "semitone");
        o.detune = raw (prefix + "detune");
        o.volume = raw (prefix + "volume");
        o.pan = raw (prefix + "pan");
        o.fm = raw (prefix + "fm");
        o.unison = raw (prefix + "unison");
    }

    // Filled by position, not by name: the order of the ids must match the order of the struct's
    // fields. The amp, performance and drift groups below depend on the same rule.
    v.unison = { raw ("unison_enabled"), raw ("unison_voices"), raw ("unison_detune"), raw ("unison_spread"),
                 raw ("unison_mix") };

    // The first LFO's enable, waveform and rate carry no number in their ids.
    for (int k = 1; k <= 3; ++k)
    {
        const auto number = juce::String (k);
        const auto settings = k == 1 ? juce::String ("lfo_") : "lfo" + number + "_";
        auto& l = v.lfos.lfos[(size_t) k - 1];
        l.enabled = raw (settings + "enabled");
        l.wave = raw (settings + "wave");
        l.rate = raw (settings + "rate");
        // Target and depth are numbered for every LFO, the first included: LFO 1 reads "lfo_wave"
        // but "lfo1_target", LFO 2 reads "lfo2_wave" and "lfo2_target".
        l.target = raw ("lfo" + number + "_target");
        l.depth = raw ("lfo" + number + "_depth");
    }

    auto& f = v.filter;
    f.enabled = raw ("master_filter_enabled");
    f.cutoff = raw ("master_filter_cutoff");
    f.resonance = raw ("master_filter_resonance");
    f.mode = raw ("master_filter_mode");
    // The filter has envelope parameters of its own; the amp's carry the same endings behind
    // "master_amp_", so the prefix alone tells the two apart.
    f.attack = raw ("master_filter_attack");
    f.decay = raw ("master_filter_decay");
    f.sustain = raw ("master_filter_sustain");
    f.release = raw ("master_filter_release");
    f.envAmount = raw ("master_filter_env_amount");
    f.drive = raw ("master_filter_drive");
    f.character = raw ("master_filter_character");
    f.envAnalog = raw ("master_filter_env_analog");
    f.keytrack = raw ("master_filter_keytrack");
    f.velocity = raw ("master_filter_velocity");

    v.amp = { raw ("master_amp_attack"), raw ("master_amp_decay"), raw ("master_amp_sustain"),
              raw ("master_amp_release"), raw ("master_amp_env_analog") };
    v.performance = { raw ("pitch_bend_range"), raw ("mod_wheel_target"), raw ("mod_wheel_amount"),
                      raw ("glide_time") };
    v.drift = { raw ("drift_enabled"), raw ("drift_amount") };
    return v;
}

ChordParameters bindChordParameters (ParameterBinding& binding)
{
    ChordParameters c;
    c.enabled = binding.bind ("chord_enabled");
    c.type = binding.bind ("chord_type");

    // Runs from "chord_note_01" in element 0 to "chord_note_11" in element 10.
    for (int n = 1; n <= 11; ++n)
        c.notes[(size_t) n - 1] = binding.bind ("chord_note_" + twoDigits (n));

    return c;
}

// Binds the settings shared by the whole pattern first, then five values for each of the sixteen
// steps.
SequencerParameters bindSequencerParameters (ParameterBinding& binding)
{
    SequencerParameters s;
    s.enabled = binding.bind ("sequencer_enabled");
    s.length = binding.bind ("sequencer_length");
    s.direction = binding.bind ("sequencer_direction");
    s.rate = binding.bind ("sequencer_rate");
    s.swing = binding.bind ("sequencer_swing");
    s.root = binding.bind ("sequencer_root");
    s.scale = binding.bind ("sequencer_scale");

    // Each property has its own array, and one index means the same step in all five. Step 3 reads
    // "sequencer_step_03_gate" into stepGate[2].
    for (int step = 1; step <= 16; ++step)
    {
        const auto prefix = "sequencer_step_" + twoDigits (step) + "_";
        const auto i = (size_t) step - 1;
        s.stepEnabled[i] = binding.bind (prefix + "enabled");
        s.stepPitch[i] = binding.bind (prefix + "pitch");
        s.stepOctave[i] = binding.bind (prefix + "octave");
        s.stepVelocity[i] = binding.bind (prefix + "velocity");
        s.stepGate[i] = binding.bind (prefix + "gate");
    }

    return s;
}

EffectParameters bindEffectParameters (ParameterBinding& binding)
{
    const auto raw = [&binding] (const juce::String& id) { return binding.bind (id); };
    EffectParameters e;

    // The position in this table picks the switch: reverb is 0, drive is 5. Reordering it would
    // connect the effects to each other's switches.
    const char* switchIds[] = { "fx_reverb_enabled", "fx_delay_enabled", "fx_chorus_enabled",
                                "fx_flanger_enabled", "fx_phaser_enabled", "fx_drive_enabled" };

    // The limit comes from the switch array, not from the table, so the table needs an id for each
    // element; a larger array alone would make this read past the table's end.
    for (size_t i = 0; i < e.switches.size(); ++i)
        e.switches[i] = raw (switchIds[i]);

    auto& fx = e.settings;
    fx.reverbType = raw ("fx_reverb_type");
    fx.reverbSize = raw ("fx_reverb_size");
    fx.reverbDecay = raw ("fx_reverb_decay");
    fx.reverbMix = raw ("fx_reverb_mix");
    fx.delayTime = raw ("fx_delay_time");
    fx.delayFeedback = raw ("fx_delay_feedback");
    fx.delayMix = raw ("fx_delay_mix");
    fx.delayPingPong = raw ("fx_delay_pingpong");
    fx.chorusRate = raw ("fx_chorus_rate");
    fx.chorusAmount = raw ("fx_chorus_amount");
    fx.chorusMix = raw ("fx_chorus_mix");
    fx.flangerRate = raw ("fx_flanger_rate");
    fx.flangerDepth = raw ("fx_flanger_depth");
    fx.flangerFeedback = raw ("fx_flanger_feedback");
    fx.flangerMix = raw ("fx_flanger_mix");
    fx.phaserRate = raw ("fx_phaser_rate");
    fx.phaserDepth = raw ("fx_phaser_depth");
    fx.phaserFeedback = raw ("fx_phaser_feedback");
    fx.phaserMix = raw ("fx_phaser_mix");
    fx.driveAmount = raw ("fx_drive_amount");
    fx.driveTone = raw ("fx_drive_tone");
    fx.driveMix = raw ("fx_drive_mix");
    fx.driveType = raw ("fx_drive_type");

    // The equaliser's switch has its own field and a "master_eq_" id, outside the table of effect
    // switches above.
    e.eqEnabled = raw ("master_eq_enabled");
    e.eq.hpFreq = raw ("master_eq_hp_freq");
    e.eq.lowFreq = raw ("master_eq_low_freq");
    e.eq.highFreq = raw ("master_eq_high_freq");
    e.eq.lpFreq = raw ("master_eq_lp_freq");
    e.eq.lowGain = raw ("master_eq_low_gain");
    e.eq.highGain = raw ("master_eq_high_gain");
    return e;
}

// Play mode and master output belong to no group, so they are bound here directly.
EngineParameters bindEngineParameters (ParameterBinding& binding)
{
    EngineParameters p;
    p.voices = bindVoiceParameters (binding);
    p.playMode = binding.bind ("play_mode");
    p.chords = bindChordParameters (binding);
    p.sequencer = bindSequencerParameters (binding);
    p.effects = bindEffectParameters (binding);
    p.masterOutput = binding.bind ("master_output");
    return p;
}
} // namespace quillmere
