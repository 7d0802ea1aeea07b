#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/ParameterBinding.h"
#include "engine/ScopeRingBuffer.h"
#include "engine/effects/DelayEffect.h"
#include "engine/effects/DriveEffect.h"
#include "engine/effects/FlangerDelayLine.h"
#include "engine/effects/MasterEq.h"
#include "engine/synth/QuillmereSynthesiser.h"

#include <array>
#include <atomic>
#include <memory>

namespace quillmere::updates
{
class Checker;
}

// The instrument: one per plug-in instance or standalone program.
class QuillmereSynthAudioProcessor : public juce::AudioProcessor
{
public:
    using RawParameter = quillmere::RawParameter;

    QuillmereSynthAudioProcessor();
    ~QuillmereSynthAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Saved state: every parameter missing from a state takes its default, and older states are
    // migrated. Both also serve preset application.
    void fillMissingParameters (juce::ValueTree& tree);
    void migrateLfoTargets (juce::ValueTree& tree, bool hasLfo1Target);

    // Makes a parsed preset the sound, keeping the window and CPU settings. False, with nothing
    // changed, for an element that is not a preset.
    bool applyPresetXml (const juce::XmlElement& preset);
    juce::String getPresetName() const;
    juce::String getPresetCategory() const;
    void setPresetNameAndCategory (const juce::String& category, const juce::String& name);
    bool isCpuFriendly() const;
    void setCpuFriendly (bool enabled);

    // Replaces the whole parameter state, with presetLoadCounter moving before and after so that
    // sounding voices de-click and jump their filter instead of sweeping.
    void replaceParameterState (const juce::ValueTree& tree);

private:
    void storeActualParameterValues();

public:

    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;

    // Every parameter id the engine reads, bound once at construction, and any that were missing.
    const quillmere::ParameterBinding& getParameterBinding() const noexcept { return parameterBinding; }

    // Display taps and requests shared with the editor without locks. The exchanges and the peak's
    // compare-and-swap are sequentially consistent; every other access is a relaxed load or store.
    std::atomic<int> pendingPitchWheel { -1 }; // 0..16383, -1 = nothing pending
    std::atomic<int> pendingModWheel { -1 };   // 0..127, -1 = nothing pending
    std::atomic<float> pitchWheelValue { 0.0f };
    std::atomic<float> modWheelValue { 0.0f };
    std::atomic<float> outputPeakDb { -100.0f };
    std::atomic<bool> outputClipped { false };
    ScopeRingBuffer scopeRing;    // the voices' output, before the effects
    ScopeRingBuffer analyserRing; // the final output
    std::atomic<float> lowestNoteFrequency { 0.0f };

    std::atomic<bool> cpuFriendlyMode { false };
    std::atomic<bool> resetRequested { false };
    std::atomic<int> presetLoadCounter { 0 };

    // The process's one update checker, shared by every instance; the editor's update flow asks it.
    // The engine cannot see the updates layer, so the program's entry points hand it out, as they
    // make the editor: the deliverables give the shared checker, programs without their entry points
    // (tests, benchmarks, tools) give none and ask no site.
    std::shared_ptr<quillmere::updates::Checker> updateChecker;
    static std::shared_ptr<quillmere::updates::Checker> getSharedUpdateChecker();

    QuillmereSynthesiser synth;

    // The MIDI of the latest block as the synthesiser received it.
    const juce::MidiBuffer& getBlockMidi() const noexcept { return blockMidi; }

    // The preset file last loaded or saved, empty after Init: the editor's panels are rebuilt at
    // every skin change and find it here. Message thread only.
    juce::File getCurrentPresetFile() const { return currentPresetFile; }
    void setCurrentPresetFile (const juce::File& file) { currentPresetFile = file; }

    double getCurrentSampleRate() const noexcept { return currentSampleRate; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

    // The chord shape of the chord parameters, whether chord mode is on or not. Reads only atomic
    // raw values, so the editor may call it as well as the audio thread.
    juce::uint16 getChordMask() const noexcept;

    // Audio thread: rewrites every note of the block into its chord.
    void processChordMode (juce::MidiBuffer& midiMessages);

    // Audio thread: adds the sequencer's notes of the block, on MIDI channel 16.
    void processStepSequencer (juce::MidiBuffer& midiMessages, int numSamples);

    // The master chain, in place on one block of the audio callback: reads the seven switches and
    // runs every effect slot in chain order (reverb, delay, chorus, flanger, phaser, drive, EQ).
    void processEffectChain (juce::AudioBuffer<float>& buffer);

    static constexpr size_t numEffectSlots = 7;
    static constexpr size_t eqSlot = 6;

private:
    quillmere::ParameterBinding parameterBinding { parameters };
    juce::File currentPresetFile;

    RawParameter chordEnabledParameter {};
    RawParameter chordTypeParameter {};
    std::array<RawParameter, 11> chordNoteParameters {};

    // Chain order: reverb, delay, chorus, flanger, phaser, drive.
    std::array<RawParameter, 6> effectSwitchParameters {};

    struct EffectSettingParameters
    {
        RawParameter reverbType {}, reverbSize {}, reverbDecay {}, reverbMix {};
        RawParameter delayTime {}, delayFeedback {}, delayMix {}, delayPingPong {};
        RawParameter chorusRate {}, chorusAmount {}, chorusMix {};
        RawParameter flangerRate {}, flangerDepth {}, flangerFeedback {}, flangerMix {};
        RawParameter phaserRate {}, phaserDepth {}, phaserFeedback {}, phaserMix {};
        RawParameter driveAmount {}, driveTone {}, driveMix {}, driveType {};
    };
    EffectSettingParameters effectSettingParameters;

    RawParameter masterOutputParameter {};
    RawParameter masterEqEnabledParameter {};

    struct EqParameters
    {
        RawParameter hpFreq {}, lowFreq {}, highFreq {}, lpFreq {};
        RawParameter lowGain {}, highGain {};
    };
    EqParameters eqParameters;

    RawParameter sequencerEnabledParameter {};
    RawParameter sequencerLengthParameter {};
    RawParameter sequencerDirectionParameter {};
    RawParameter sequencerRateParameter {};
    RawParameter sequencerSwingParameter {};
    RawParameter sequencerRootParameter {};
    RawParameter sequencerScaleParameter {};
    std::array<RawParameter, 16> stepEnabledParameters {};
    std::array<RawParameter, 16> stepPitchParameters {};
    std::array<RawParameter, 16> stepOctaveParameters {};
    std::array<RawParameter, 16> stepVelocityParameters {};
    std::array<RawParameter, 16> stepGateParameters {};

    // The block's MIDI is gathered here rather than in the host's buffer, so that events added by
    // the keyboard, the wheels, the sequencer and chord mode find room reserved in prepareToPlay.
    juce::MidiBuffer blockMidi;
    static constexpr size_t blockMidiCapacityBytes = 8192;

    // Room for a dense block of chords, reserved again on every use: the swap at the end of the
    // chord rewrite hands this storage to the block's buffer and takes that buffer's in exchange.
    static constexpr size_t chordScratchCapacity = 8192;
    juce::MidiBuffer chordScratchBuffer;
    // Per MIDI channel and key: the mask its sounding note-on started (0 = none); per channel and
    // note: how many held keys sound it.
    std::array<std::array<juce::uint16, 128>, 16> chordNoteMasks {};
    std::array<std::array<juce::uint8, 128>, 16> chordNoteCounts {};

    juce::Random sequencerRandom;
    juce::int64 stepCounter = 0;
    int heldStepNote = -1;
    double stepNoteOffPpq = -1.0;
    double lastBlockEndPpq = 0.0;
    bool stepCounterValid = false;
    bool lastBlockEndValid = false;
    // The rate choice the grid index belongs to; a change restarts the count from the position.
    int stepCounterRate = -1;

    juce::Reverb reverb;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine { 1 };
    juce::dsp::Chorus<float> chorus;
    juce::AudioBuffer<float> chorusMonoScratch;
    FlangerDelayLine flanger;
    juce::dsp::Phaser<float> phaser;
    int preparedBlockSize = 512;
    DriveState driveState {};

    using Oversampler = juce::dsp::Oversampling<float>;
    std::array<Oversampler, 2> driveOversamplers { {
        { 2, quillmere::driveOversamplingStages, Oversampler::filterHalfBandPolyphaseIIR, true, true },
        { 1, quillmere::driveOversamplingStages, Oversampler::filterHalfBandPolyphaseIIR, true, true } } };

    std::array<float, numEffectSlots> effectMixes {};
    bool effectMixesInitialised = false;
    float effectCrossfadeStep = 0.01f;
    juce::AudioBuffer<float> dryScratchBuffer;
    DelayState delayState;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> masterGain;
    std::array<std::array<EqStage, numEqStages>, 2> eqStages {};
    EqSmoothing eqSmoothing;
    double currentSampleRate = 44100.0;

    RawParameter raw (const juce::String& id);
    void bindParameters();
    void addVoices();

    void applyInitialSound();
    juce::ValueTree makeIncomingState (const juce::XmlElement& parameterElement) const;
    void fillMissingParameters (juce::ValueTree& tree, const juce::ValueTree& current);
    static bool holdsLfoDestinations (const juce::ValueTree& tree);
    static double defaultValueOf (const juce::RangedAudioParameter& parameter);

    void clearChordTables() noexcept;
    bool releaseChordKey (int channel, int key, juce::uint8 releaseVelocity, int samplePosition);

    bool isLegatoPlayMode() const noexcept;
    void releaseDueStepNote (juce::MidiBuffer& midiMessages, double position, double blockStart,
                             double quarterNotesPerSample, int numSamples);
    void stopStepNote (juce::MidiBuffer& midiMessages);

    void prepareEffects (double sampleRate);

    using EffectStep = void (QuillmereSynthAudioProcessor::*) (juce::AudioBuffer<float>&);
    using EffectReset = void (QuillmereSynthAudioProcessor::*)();
    void processEffectSlot (juce::AudioBuffer<float>& buffer, size_t index, bool enabled, EffectStep processStep,
                            EffectReset resetStep);

    void processReverb (juce::AudioBuffer<float>& buffer);
    void resetReverb();
    void processDelay (juce::AudioBuffer<float>& buffer);
    void resetDelay();
    void processChorus (juce::AudioBuffer<float>& buffer);
    void resetChorus();
    void processFlanger (juce::AudioBuffer<float>& buffer);
    void resetFlanger();
    void processPhaser (juce::AudioBuffer<float>& buffer);
    void resetPhaser();
    void processDrive (juce::AudioBuffer<float>& buffer);
    void resetDrive();
    void processMasterEq (juce::AudioBuffer<float>& buffer);
    void resetMasterEq();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereSynthAudioProcessor)
};
