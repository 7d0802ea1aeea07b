/*
 * Builds the instrument, readies it for playback and answers the host's basic questions about it.
 * Construction gives the synthesiser its voices and its sound, then applies the initial sound.
 * prepareToPlay hands the sample rate to the voices, sequencer and effects, and clears whatever an
 * earlier run left sounding or held. The three process methods at the end forward one step of the
 * audio block each, passing the host's play head where tempo or position may matter.
 */
#include "engine/QuillmereSynthAudioProcessor.h"

#include "engine/synth/BasicSound.h"
#include "engine/voice/BasicVoice.h"

QuillmereSynthAudioProcessor::QuillmereSynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout()),
      updateChecker (getSharedUpdateChecker())
{
    addVoices();
    applyInitialSound();
}

QuillmereSynthAudioProcessor::~QuillmereSynthAudioProcessor() = default;

void QuillmereSynthAudioProcessor::addVoices()
{
    const auto& v = engineParameters.voices;

    // All voices get the addresses of the same CPU flag and preset counter, so one store reaches
    // every voice. Both are declared before synth in the class and therefore outlive it.
    for (int index = 0; index < QuillmereSynthesiser::maxVoices; ++index)
        synth.addVoice (new BasicVoice (v.oscillators, v.unison, v.lfos, v.filter, v.amp, v.performance,
                                        &synth.performanceState, v.drift, index, &cpuFriendlyMode,
                                        &presetLoadCounter));

    synth.addSound (new BasicSound());
    synth.playModeParameter = engineParameters.playMode;
}

const juce::String QuillmereSynthAudioProcessor::getName() const { return "Quillmere"; }
double QuillmereSynthAudioProcessor::getTailLengthSeconds() const { return 20.0; }
bool QuillmereSynthAudioProcessor::acceptsMidi() const { return true; }
bool QuillmereSynthAudioProcessor::producesMidi() const { return false; }
bool QuillmereSynthAudioProcessor::hasEditor() const { return true; }
// Some hosts cope badly with zero programs, so one is reported; selecting or renaming it does
// nothing.
int QuillmereSynthAudioProcessor::getNumPrograms() { return 1; }
int QuillmereSynthAudioProcessor::getCurrentProgram() { return 0; }
void QuillmereSynthAudioProcessor::setCurrentProgram (int) {}
const juce::String QuillmereSynthAudioProcessor::getProgramName (int) { return {}; }
void QuillmereSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuillmereSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A disabled output is neither mono nor stereo, so it is refused too.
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

    synth.prepareVoiceLanes();

    stepSequencer.setSampleRate (sampleRate);
    effectChain.prepareEffects (sampleRate, samplesPerBlock, getTotalNumOutputChannels());

    blockMidi.ensureSize (blockMidiCapacityBytes);

    // Channel 0 means all channels, and false stops the voices at once, without a release tail.
    synth.allNotesOff (0, false);

    // Chord mode must forget its held keys as well: a note count left above zero would swallow the
    // next note-on of that pitch.
    chordMode.prepare();

    // The gain ramps over 20 ms, 960 samples at 48 kHz, but starts at unity without a fade-in.
    masterGain.reset (sampleRate, 0.02);
    masterGain.setCurrentAndTargetValue (1.0f);
}

void QuillmereSynthAudioProcessor::releaseResources()
{
    effectChain.releaseEffects();
}

juce::uint16 QuillmereSynthAudioProcessor::getChordMask() const noexcept
{
    return chordMode.getChordMask();
}

void QuillmereSynthAudioProcessor::processStepSequencer (juce::MidiBuffer& midiMessages, int numSamples)
{
    stepSequencer.processStepSequencer (midiMessages, numSamples, getPlayHead());
}

void QuillmereSynthAudioProcessor::processChordMode (juce::MidiBuffer& midiMessages)
{
    chordMode.processChordMode (midiMessages);
}

void QuillmereSynthAudioProcessor::processEffectChain (juce::AudioBuffer<float>& buffer)
{
    effectChain.processEffectChain (buffer, getPlayHead());
}
