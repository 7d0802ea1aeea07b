#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/voice/VoiceLanes.h"
#include "engine/voice/FilterTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

// One voice's filter section: the per-sample cutoff and resonance with their smoothing, the
// "Filter Fat" pre-drive and the four characters. The drive and the non-linear characters run at
// twice the voice's rate; "Clean" runs at the voice's rate after the oversampler. The sample
// loops are the lane kernels' (VoiceLanes), for this voice alone or for several voices at once.
//
// Use per render call: setControls (after the snapshot), then per sample computeSample into the
// chunk's slots, then process over the chunk's dry signal.
class VoiceFilter
{
public:
    // One render call's filter parameter values, as read (the defaults are the readers' fallbacks).
    struct Controls
    {
        bool enabled = false;
        int mode = 0;                 // FilterMode
        int character = 0;            // FilterCharacter
        float cutoff = 20000.0f;      // Hz
        float resonance = 0.707f;
        float envelopeAmount = 0.0f;  // semitones at full filter envelope
        float drive = 0.0f;           // "Filter Fat", %
        float keyTrack = 0.0f;        // %
        float velocityAmount = 0.0f;  // %
    };

    VoiceFilter();

    void prepare (double sampleRate, int maxChunkSize);

    // Every state to zero, the oversampler's too: a full note start.
    void reset() noexcept;

    // The filters' states to zero, the oversampler's kept: the filter switched on or off or given
    // another character.
    void resetFilters() noexcept;

    // Only the mode changed: the 24 dB half of "Clean" starts afresh.
    void resetSecondStage() noexcept;

    // The next setControls jumps the smoothed cutoff and resonance to their targets.
    void restartSmoothing() noexcept { smoothingInitialised = false; }

    // The per-call settings for the note and velocity (0..1) now sounding.
    void setControls (const Controls& controls, int noteNumber, float velocity) noexcept;

    // The smoothed cutoff and resonance take their targets at once (a whole new parameter state).
    void jumpToTargets() noexcept;

    bool isEnabled() const noexcept { return enabled; }

    // Sample i of the chunk: filterEnvelope is the filter envelope's value; the offsets are this
    // sample's modulation: semitones added to the envelope amount, semitones of cutoff (mod wheel
    // and LFOs), and resonance added before its clamp.
    void computeSample (int i, float filterEnvelope, float envelopeAmountOffset, float cutoffOffset,
                        float resonanceOffset) noexcept;

    // Filters the first numSamples of the chunk's dry signal in place (both channels: in mono the
    // second carries nothing of use), with the cutoffs and resonances computeSample stored. When
    // the filter is off the signal passes unchanged.
    void process (juce::AudioBuffer<float>& signal, int numSamples) noexcept;

    float getCutoff (int i) const noexcept { return cutoffPerSample[(size_t) i]; }
    float getResonance (int i) const noexcept { return resonancePerSample[(size_t) i]; }

    // Room for filtering the chunks of up to maxVoices voices together.
    class Workspace
    {
    public:
        void prepare (int maxVoices, int maxChunkSize);

    private:
        friend class VoiceFilter;
        std::vector<float> signal, oversampled, cutoff, resonance; // by sample, then lane
        voicelanes::LaneStates states {};
        int laneCapacity = 0, chunkCapacity = 0;
    };

    // Filters that run alike and so can share one pass over their lanes: -1 for a filter that is
    // off, else one number per character, mode and drive on or off.
    int getLaneGroup() const noexcept;

    // process for count filters of one lane group at once, each over its own chunk's signal,
    // with the same result for each as its own process. count is at most the workspace's voices
    // and numSamples at most its chunk size and the filters' own.
    static void processTogether (VoiceFilter* const* filters, juce::AudioBuffer<float>* const* signals, int count,
                                 int numSamples, Workspace& workspace) noexcept;

private:
    static constexpr float minimumCutoff = 20.0f;
    static constexpr float minimumResonance = 0.1f, maximumResonance = 10.0f;
    static constexpr double smoothingSnap = 0.00001;

    // The states of one filter per row, left and right.
    using ChannelStates = float[voicelanes::row::numStates][2];

    void clearRows (int first, int end) noexcept;

    double sampleRate = 44100.0;
    float maxCutoff = 0.45f * 44100.0f;
    double smoothingCoefficient = 1.0;
    float highPassCoefficient = 0.0f; // the Acid feedback's, at the oversampled rate

    ChannelStates states {};
    voicelanes::Design design;
    Workspace ownWorkspace;

    std::vector<float> cutoffPerSample, resonancePerSample;

    // This render call's settings.
    bool enabled = false;
    int mode = 0;
    int character = 0;
    float cutoffTarget = 20000.0f, resonanceTarget = 0.707f;
    double log2Target = 0.0;
    float envelopeAmount = 0.0f, keyOffset = 0.0f;
    float fat = 0.0f, driveGain = 1.0f, driveNormaliser = 1.0f, driveMix = 0.0f;

    // In double: in float, steps of a slow glide fall below the resolution before they reach the
    // snapping distance, and the glide would stall short of its target.
    double smoothedLog2Cutoff = 0.0, smoothedResonance = 0.707;
    bool smoothingInitialised = false;
    float lastSemitones = 0.0f, lastFactor = 1.0f; // the cutoff offset's last factor

    JUCE_DECLARE_NON_COPYABLE (VoiceFilter)
};

// Inline: the voice calls it for every sample.
inline void VoiceFilter::computeSample (int i, float filterEnvelope, float envelopeAmountOffset, float cutoffOffset,
                                 float resonanceOffset) noexcept
{
    // The cutoff glides in log2, so a change sweeps exponentially in Hz (12 ms time constant).
    if (smoothedLog2Cutoff != log2Target)
    {
        smoothedLog2Cutoff += (log2Target - smoothedLog2Cutoff) * smoothingCoefficient;

        if (std::abs (log2Target - smoothedLog2Cutoff) <= smoothingSnap)
            smoothedLog2Cutoff = log2Target;
    }

    const auto resonanceGoal = (double) resonanceTarget;

    if (smoothedResonance != resonanceGoal)
    {
        smoothedResonance += (resonanceGoal - smoothedResonance) * smoothingCoefficient;

        if (std::abs (resonanceGoal - smoothedResonance) <= smoothingSnap)
            smoothedResonance = resonanceGoal;
    }

    const auto base = smoothedLog2Cutoff == log2Target ? cutoffTarget : std::exp2 ((float) smoothedLog2Cutoff);
    const auto semitones = (envelopeAmount + envelopeAmountOffset) * filterEnvelope + cutoffOffset + keyOffset;

    // A held offset (key tracking, velocity, a sustained envelope) keeps its factor.
    if (semitones != lastSemitones)
    {
        lastSemitones = semitones;
        lastFactor = std::exp2 (semitones / 12.0f);
    }

    const auto cutoff = semitones != 0.0f ? base * lastFactor : base;

    cutoffPerSample[(size_t) i] = std::clamp (cutoff, minimumCutoff, maxCutoff);
    resonancePerSample[(size_t) i] = std::clamp ((float) smoothedResonance + resonanceOffset, minimumResonance, maximumResonance);
}
