#pragma once

#include "engine/synth/PerformanceState.h"
#include "engine/voice/AnalogEnvelope.h"
#include "engine/voice/OscillatorBank.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceLfos.h"
#include "engine/voice/VoiceModulation.h"
#include "engine/voice/VoiceParameterRefs.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

// One of the synthesiser's sixteen voices: four oscillators, the filter and amplitude envelopes,
// the LFOs and the voice filter, rendered in chunks into the synthesiser's output.
class BasicVoice : public juce::SynthesiserVoice
{
public:
    static constexpr int numOscillators = OscillatorBank::numOscillators;

    BasicVoice (OscillatorParameterRefs oscillatorRefs, UnisonParameterRefs unisonRefs, LfoParameterRefs lfoRefs,
                FilterParameterRefs filterRefs, AmpEnvelopeParameterRefs ampRefs,
                PerformanceParameterRefs performanceRefs, PerformanceState* performanceState,
                DriftParameterRefs driftRefs, int voiceIndex, const std::atomic<bool>* cpuFriendlyMode,
                const std::atomic<int>* presetLoadCounter);

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                    int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;

    // Sizes every buffer for chunks of max (16, maximumBlockSize) samples; called by the processor
    // for every voice before playback.
    void prepareVoice (double sampleRate, int maximumBlockSize);

    // Room for the envelopes of up to maxVoices voices' chunks at once.
    class EnvelopeWorkspace
    {
    public:
        void prepare (int maxVoices, int chunkSize);

    private:
        friend class BasicVoice;
        voicelanes::EnvelopeLanes lanes {};
        std::vector<float> filterLevels, gains; // by sample, then voice
        int laneCapacity = 0, chunkCapacity = 0;
    };

    // One chunk of at most getMaxChunkSize() samples in steps, for a synthesiser that runs the
    // envelopes and filters of several voices together: prepareChunk takes the chunk's settings;
    // renderPreparedChunks runs the envelopes of the voices with a note in lanes, then renders
    // each one's dry signal and per-sample filter settings; then either filterChunk or a group's
    // VoiceFilter::processTogether over getFilter() and getChunkSignal(); then renderChunkEnd adds
    // the voice to the output. A voice without a note adds only its de-click tail, at the end.
    // renderChunkStart is the first two steps for this voice alone.
    void prepareChunk (int numOutputChannels, int numSamples);
    static void renderPreparedChunks (BasicVoice* const* voices, int count, int numSamples,
                                      EnvelopeWorkspace& workspace) noexcept;
    void renderChunkStart (int numOutputChannels, int numSamples);
    void filterChunk() noexcept;
    void renderChunkEnd (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples);

    // The filter's lane group (VoiceFilter::getLaneGroup) when the chunk has a note that lasted
    // the whole chunk, else -1: the voice filters alone.
    int getChunkLaneGroup() const noexcept;
    VoiceFilter& getFilter() noexcept { return filter; }
    juce::AudioBuffer<float>& getChunkSignal() noexcept { return scratchBuffer; }

    // Makes noise, drift and the extra voices' start phases repeatable (tests and benchmarks).
    void setRandomSeed (juce::int64 seed) noexcept;

    int getVoiceIndex() const noexcept { return voiceIndex; }
    int getMaxChunkSize() const noexcept { return maxChunkSize; }
    bool isNoteActive() const noexcept { return noteActive; }
    double getNoteFrequency() const noexcept { return noteFrequency; }

    const OscillatorParameterRefs& getOscillatorRefs() const noexcept { return oscillatorRefs; }
    const UnisonParameterRefs& getUnisonRefs() const noexcept { return unisonRefs; }
    const LfoParameterRefs& getLfoRefs() const noexcept { return lfoRefs; }
    const FilterParameterRefs& getFilterRefs() const noexcept { return filterRefs; }
    const AmpEnvelopeParameterRefs& getAmpEnvelopeRefs() const noexcept { return ampRefs; }
    const PerformanceParameterRefs& getPerformanceRefs() const noexcept { return performanceRefs; }
    const DriftParameterRefs& getDriftRefs() const noexcept { return driftRefs; }

private:
    struct DriftState
    {
        float current = 0.0f;
        float target = 0.0f;
        int countdown = 0;
    };

    // What one render call reads from the parameters, beyond what goes straight to the oscillator
    // bank, the envelopes, the filter and the LFOs.
    struct CallSettings
    {
        VoiceFilter::Controls filterControls;
        int signature = 0;
        bool driftOn = false;
        double driftDepth = 0.0; // octaves at full drift
    };

    CallSettings takeSettingsSnapshot (int numOutputChannels);
    void detectChanges (int signature);
    void applyDrift (double depth, VoiceModulation& modulation);
    // Gathers the modulation and renders numSamples dry oscillator samples into the scratch
    // buffer, with the gain of each sample; the filter envelope's values and the gains come from
    // the envelope lanes, `stride` apart.
    void renderDrySamples (const CallSettings& settings, int numSamples, const float* filterLevels, const float* gains,
                           int stride);
    void addToOutputWithTail (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples);
    void renderTail (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples);
    void applyEnvelopeParameters();
    // Returns the filter settings it handed to the filter, for the change detection of the call.
    VoiceFilter::Controls applyFilterAndLfoParameters();
    void readOscillatorSetup (OscillatorBank::Setup& setup) const;
    static int computeConfigSignature (const OscillatorBank::Setup& setup, const VoiceFilter::Controls& filterControls);
    void restartDrift (DriftState& drift);
    void sizeBuffers (int chunkSize);

    const OscillatorParameterRefs oscillatorRefs;
    const UnisonParameterRefs unisonRefs;
    const LfoParameterRefs lfoRefs;
    const FilterParameterRefs filterRefs;
    const AmpEnvelopeParameterRefs ampRefs;
    const PerformanceParameterRefs performanceRefs;
    PerformanceState* const performanceState;
    const DriftParameterRefs driftRefs;
    const int voiceIndex;
    const std::atomic<bool>* const cpuFriendlyMode;
    const std::atomic<int>* const presetLoadCounter;

    juce::Random driftRandom, phaseRandom;
    std::array<DriftState, numOscillators> drift {};

    OscillatorBank oscillators; // holds the phases, extra-voice ratios and the noise generator
    std::array<VoiceModulation, OscillatorBank::maxRunLength> modulationRun {};

    int configSignature = 0;
    int lastPresetLoadCount = 0;
    bool signatureValid = false;
    bool crossfadeTail = false;

    AnalogEnvelope ampEnvelope, filterEnvelope;
    VoiceFilter filter; // with the per-sample cutoff and resonance and their smoothing

    juce::AudioBuffer<float> scratchBuffer; // the dry voice signal of one chunk
    std::vector<float> gainPerSample;
    int maxChunkSize = 512;

    // The chunk in progress.
    CallSettings chunkSettings;
    EnvelopeWorkspace envelopeWorkspace;
    bool chunkHasNote = false, chunkWasActive = false;
    int chunkRequested = 0, chunkRendered = 0;

    std::array<float, 2> lastOutput {};
    std::array<float, 2> tailValue {};
    float tailGain = 0.0f;
    float tailDecay = 0.0f;
    float driftCoefficient = 0.0f; // one-pole step of the drift toward its target

    VoiceLfos lfos; // the LFO and vibrato phases and the smoothed mod wheel
    double noteFrequency = 440.0;
    double glideOffset = 0.0; // octaves
    double glideStep = 0.0;
    bool noteActive = false;
    float velocityGain = 0.0f;
    float velocity = 1.0f;
    int currentNote = 60;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicVoice)
};
