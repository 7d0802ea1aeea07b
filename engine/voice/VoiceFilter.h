#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/voice/FastMath.h"
#include "engine/voice/FilterTypes.h"
#include "engine/voice/HalfBandOversampler.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/VintageSvf.h"

#include <vector>

// One voice's filter section: the per-sample cutoff and resonance with their smoothing, the
// "Filter Fat" pre-drive and the four characters. The drive and the non-linear characters run at
// twice the voice's rate; "Clean" runs at the voice's rate after the oversampler.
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

    // Filters the first numSamples of the chunk's dry signal in place (numChannels 1 or 2), with
    // the cutoffs and resonances computeSample stored. When the filter is off the signal passes
    // unchanged.
    void process (juce::AudioBuffer<float>& signal, int numChannels, int numSamples) noexcept;

    float getCutoff (int i) const noexcept { return cutoffPerSample[(size_t) i]; }
    float getResonance (int i) const noexcept { return resonancePerSample[(size_t) i]; }

private:
    template <int mode>
    void processOversampled (float* const* channels, int numChannels, int numSamples) noexcept;
    // What runs at the oversampled rate besides the drive.
    enum class Shaper
    {
        driveOnly,
        ladder,
        acid,
        vintage
    };

    template <int mode, Shaper kind, bool useDrive>
    void processShaped (float* const* channels, int numChannels, int numSamples) noexcept;
    template <int mode>
    void processClean (juce::AudioBuffer<float>& signal, int numChannels, int numSamples) noexcept;
    float drive (float x) const noexcept;

    double sampleRate = 44100.0;
    float maxCutoff = 0.45f * 44100.0f;
    double smoothingCoefficient = 1.0;

    // The "Clean" character: two topology-preserving state-variable stages (the second for the
    // 24 dB modes) that share one cutoff and resonance, so a change is worked out once for both.
    struct CleanStages
    {
        float g = 0.0f, h = 0.0f, r2 = 0.0f;
        float dampedResonance = -1.0f; // the resonance r2 was worked out for
        float s1[2][2] {}, s2[2][2] {}; // [stage][channel]

        void setCoefficients (float cutoff, float resonance, double rate) noexcept
        {
            // In the same precisions as the framework's state-variable filter, whose sound this
            // keeps; the inline tan leaves the states in registers.
            g = (float) fastmath::tan (juce::MathConstants<double>::pi * (double) cutoff / rate);

            // Mostly only the cutoff moves: the division for the damping only on a new resonance.
            if (resonance != dampedResonance)
            {
                r2 = (float) (1.0 / (double) resonance);
                dampedResonance = resonance;
            }

            h = (float) (1.0 / (1.0 + (double) (r2 * g) + (double) (g * g)));
        }

        void reset() noexcept;
        void resetStage (int stage) noexcept;

        template <int type> // 0 low-pass, 1 band-pass, 2 high-pass
        float process (int stage, int channel, float x) noexcept
        {
            auto& ls1 = s1[stage][channel];
            auto& ls2 = s2[stage][channel];
            const auto yHP = h * (x - ls1 * (g + r2) - ls2);
            const auto yBP = yHP * g + ls1;
            ls1 = yHP * g + yBP;
            const auto yLP = yBP * g + ls2;
            ls2 = yBP * g + yLP;

            if constexpr (type == 0)
                return yLP;
            else if constexpr (type == 1)
                return yBP;
            else
                return yHP;
        }
    };

    CleanStages clean;
    LadderFilter ladder;
    VintageSvf vintage;
    HalfBandOversampler oversampler;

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

    JUCE_DECLARE_NON_COPYABLE (VoiceFilter)
};
