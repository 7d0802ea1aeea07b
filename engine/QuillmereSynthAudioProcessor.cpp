#include "engine/QuillmereSynthAudioProcessor.h"

namespace
{
juce::String twoDigits (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}
} // namespace

QuillmereSynthAudioProcessor::QuillmereSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    bindParameters();
}

QuillmereSynthAudioProcessor::~QuillmereSynthAudioProcessor() = default;

QuillmereSynthAudioProcessor::RawParameter QuillmereSynthAudioProcessor::raw (const juce::String& id) const
{
    return parameters.getRawParameterValue (id);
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
    preparedBlockSize = samplesPerBlock > 0 ? samplesPerBlock : 512;
}

void QuillmereSynthAudioProcessor::releaseResources()
{
}

void QuillmereSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}
