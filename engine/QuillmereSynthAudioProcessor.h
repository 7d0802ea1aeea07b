#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/EngineParameters.h"
#include "engine/ScopeRingBuffer.h"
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
    int getPreparedBlockSize() const noexcept { return effectChain.getPreparedBlockSize(); }

    // The chord shape of the chord parameters, whether chord mode is on or not. Reads only atomic
    // raw values, so the editor may call it as well as the audio thread.
    juce::uint16 getChordMask() const noexcept;

    static constexpr size_t numEffectSlots = quillmere::EffectChain::numEffectSlots;
    static constexpr size_t eqSlot = quillmere::EffectChain::eqSlot;

private:
    quillmere::ParameterBinding parameterBinding { parameters };
    juce::File currentPresetFile;
    const quillmere::EngineParameters engineParameters { quillmere::bindEngineParameters (parameterBinding) };

    // The block's MIDI is gathered here rather than in the host's buffer, so that events added by
    // the keyboard, the wheels, the sequencer and chord mode find room reserved in prepareToPlay.
    juce::MidiBuffer blockMidi;
    static constexpr size_t blockMidiCapacityBytes = 8192;

    quillmere::StepSequencer stepSequencer { engineParameters.sequencer, engineParameters.playMode };
    quillmere::ChordMode chordMode { engineParameters.chords };
    quillmere::EffectChain effectChain { engineParameters.effects };

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> masterGain;
    double currentSampleRate = 44100.0;

    void addVoices();

    void applyInitialSound();
    juce::ValueTree makeIncomingState (const juce::XmlElement& parameterElement) const;
    void fillMissingParameters (juce::ValueTree& tree, const juce::ValueTree& current);
    static bool holdsLfoDestinations (const juce::ValueTree& tree);
    static double defaultValueOf (const juce::RangedAudioParameter& parameter);

    // The steps of the audio block, in their order.
    void processStepSequencer (juce::MidiBuffer& midiMessages, int numSamples);
    void processChordMode (juce::MidiBuffer& midiMessages);
    void processEffectChain (juce::AudioBuffer<float>& buffer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereSynthAudioProcessor)
};
