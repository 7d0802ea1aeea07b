#include "engine/QuillmereSynthAudioProcessor.h"

#include "engine/synth/BasicSound.h"
#include "engine/voice/BasicVoice.h"

namespace
{
juce::String twoDigits (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}
} // namespace

QuillmereSynthAudioProcessor::QuillmereSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout()),
      updateChecker (getSharedUpdateChecker())
{
    bindParameters();
    addVoices();
    applyInitialSound();
}

QuillmereSynthAudioProcessor::~QuillmereSynthAudioProcessor() = default;

QuillmereSynthAudioProcessor::RawParameter QuillmereSynthAudioProcessor::raw (const juce::String& id)
{
    return parameterBinding.bind (id);
}

void QuillmereSynthAudioProcessor::bindParameters()
{
    chordEnabledParameter = raw ("chord_enabled");
    chordTypeParameter = raw ("chord_type");

    for (int n = 1; n <= 11; ++n)
        chordNoteParameters[(size_t) n - 1] = raw ("chord_note_" + twoDigits (n));

    const char* switchIds[] = { "fx_reverb_enabled", "fx_delay_enabled", "fx_chorus_enabled",
                                "fx_flanger_enabled", "fx_phaser_enabled", "fx_drive_enabled" };

    for (size_t i = 0; i < effectSwitchParameters.size(); ++i)
        effectSwitchParameters[i] = raw (switchIds[i]);

    auto& fx = effectSettingParameters;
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

    masterOutputParameter = raw ("master_output");
    masterEqEnabledParameter = raw ("master_eq_enabled");

    eqParameters.hpFreq = raw ("master_eq_hp_freq");
    eqParameters.lowFreq = raw ("master_eq_low_freq");
    eqParameters.highFreq = raw ("master_eq_high_freq");
    eqParameters.lpFreq = raw ("master_eq_lp_freq");
    eqParameters.lowGain = raw ("master_eq_low_gain");
    eqParameters.highGain = raw ("master_eq_high_gain");

    sequencerEnabledParameter = raw ("sequencer_enabled");
    sequencerLengthParameter = raw ("sequencer_length");
    sequencerDirectionParameter = raw ("sequencer_direction");
    sequencerRateParameter = raw ("sequencer_rate");
    sequencerSwingParameter = raw ("sequencer_swing");
    sequencerRootParameter = raw ("sequencer_root");
    sequencerScaleParameter = raw ("sequencer_scale");

    for (int s = 1; s <= 16; ++s)
    {
        const auto prefix = "sequencer_step_" + twoDigits (s) + "_";
        const auto i = (size_t) s - 1;
        stepEnabledParameters[i] = raw (prefix + "enabled");
        stepPitchParameters[i] = raw (prefix + "pitch");
        stepOctaveParameters[i] = raw (prefix + "octave");
        stepVelocityParameters[i] = raw (prefix + "velocity");
        stepGateParameters[i] = raw (prefix + "gate");
    }
}

void QuillmereSynthAudioProcessor::addVoices()
{
    OscillatorParameterRefs oscillatorRefs;

    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "osc" + juce::String (n) + "_";
        auto& o = oscillatorRefs.oscillators[(size_t) n - 1];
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

    const UnisonParameterRefs unisonRefs { raw ("unison_enabled"), raw ("unison_voices"), raw ("unison_detune"),
                                           raw ("unison_spread"), raw ("unison_mix") };

    // The first LFO's enable, waveform and rate carry no number in their ids.
    LfoParameterRefs lfoRefs;

    for (int k = 1; k <= 3; ++k)
    {
        const auto number = juce::String (k);
        const auto settings = k == 1 ? juce::String ("lfo_") : "lfo" + number + "_";
        auto& l = lfoRefs.lfos[(size_t) k - 1];
        l.enabled = raw (settings + "enabled");
        l.wave = raw (settings + "wave");
        l.rate = raw (settings + "rate");
        l.target = raw ("lfo" + number + "_target");
        l.depth = raw ("lfo" + number + "_depth");
    }

    FilterParameterRefs filterRefs;
    filterRefs.enabled = raw ("master_filter_enabled");
    filterRefs.cutoff = raw ("master_filter_cutoff");
    filterRefs.resonance = raw ("master_filter_resonance");
    filterRefs.mode = raw ("master_filter_mode");
    filterRefs.attack = raw ("master_filter_attack");
    filterRefs.decay = raw ("master_filter_decay");
    filterRefs.sustain = raw ("master_filter_sustain");
    filterRefs.release = raw ("master_filter_release");
    filterRefs.envAmount = raw ("master_filter_env_amount");
    filterRefs.drive = raw ("master_filter_drive");
    filterRefs.character = raw ("master_filter_character");
    filterRefs.envAnalog = raw ("master_filter_env_analog");
    filterRefs.keytrack = raw ("master_filter_keytrack");
    filterRefs.velocity = raw ("master_filter_velocity");

    const AmpEnvelopeParameterRefs ampRefs { raw ("master_amp_attack"), raw ("master_amp_decay"),
                                             raw ("master_amp_sustain"), raw ("master_amp_release"),
                                             raw ("master_amp_env_analog") };
    const PerformanceParameterRefs performanceRefs { raw ("pitch_bend_range"), raw ("mod_wheel_target"),
                                                     raw ("mod_wheel_amount"), raw ("glide_time") };
    const DriftParameterRefs driftRefs { raw ("drift_enabled"), raw ("drift_amount") };

    for (int index = 0; index < QuillmereSynthesiser::maxVoices; ++index)
        synth.addVoice (new BasicVoice (oscillatorRefs, unisonRefs, lfoRefs, filterRefs, ampRefs, performanceRefs,
                                        &synth.performanceState, driftRefs, index, &cpuFriendlyMode,
                                        &presetLoadCounter));

    synth.addSound (new BasicSound());
    synth.playModeParameter = raw ("play_mode");
}

const juce::String QuillmereSynthAudioProcessor::getName() const { return "Quillmere"; }
double QuillmereSynthAudioProcessor::getTailLengthSeconds() const { return 20.0; }
bool QuillmereSynthAudioProcessor::acceptsMidi() const { return true; }
bool QuillmereSynthAudioProcessor::producesMidi() const { return false; }
bool QuillmereSynthAudioProcessor::hasEditor() const { return true; }
int QuillmereSynthAudioProcessor::getNumPrograms() { return 1; }
int QuillmereSynthAudioProcessor::getCurrentProgram() { return 0; }
void QuillmereSynthAudioProcessor::setCurrentProgram (int) {}
const juce::String QuillmereSynthAudioProcessor::getProgramName (int) { return {}; }
void QuillmereSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuillmereSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void QuillmereSynthAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    outputPeakDb.store (-100.0f);
    outputClipped.store (false);

    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<BasicVoice*> (synth.getVoice (i)))
            voice->prepareVoice (sampleRate, samplesPerBlock);

    preparedBlockSize = samplesPerBlock > 0 ? samplesPerBlock : 512;
    prepareEffects (sampleRate);

    blockMidi.ensureSize (blockMidiCapacityBytes);
    chordScratchBuffer.ensureSize (chordScratchCapacity);

    synth.allNotesOff (0, false);

    clearChordTables();

    masterGain.reset (sampleRate, 0.02);
    masterGain.setCurrentAndTargetValue (1.0f);
}

void QuillmereSynthAudioProcessor::releaseResources()
{
    reverb.reset();
    delayLine.reset();
    chorus.reset();
    flanger.reset();
    phaser.reset();
    chorusMonoScratch.setSize (0, 0);
}
