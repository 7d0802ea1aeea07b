#pragma once

#include "engine/voice/VoiceLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>


// The framework's linear ADSR (juce::ADSR), computed the same way in the same precisions, with its
// stage, level and rates open to the lane kernels.
class LinearEnvelope
{
public:
    struct Parameters
    {
        float attack = 0.1f, decay = 0.1f, sustain = 1.0f, release = 0.1f;
    };

    LinearEnvelope() noexcept { recalculateRates(); }

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setParameters (const Parameters& newParameters) noexcept;
    const Parameters& getParameters() const noexcept { return parameters; }
    void noteOn() noexcept;
    void noteOff() noexcept;
    float getNextSample() noexcept;
    bool isActive() const noexcept { return stage != EnvelopeStage::idle; }
    void reset() noexcept;

    EnvelopeStage stage = EnvelopeStage::idle;
    float level = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;

private:
    void recalculateRates() noexcept;
    void goToNextStage() noexcept;

    Parameters parameters;
    double sampleRate = 44100.0;
};

// An ADSR envelope that runs either as the framework's linear envelope or in an "analog" mode of
// exponential segments. The mode is chosen at each noteOn from the latest setParameters call.
class AnalogEnvelope
{
public:
    AnalogEnvelope() = default;

    // Also works the framework envelope's linear rates out again for the new rate: its own
    // setSampleRate keeps the rates of the old one, which would stretch or shrink every time.
    void setSampleRate (double newSampleRate) noexcept;

    // Seconds for the times, 0..1 for the sustain. Called at every render call and note start; a
    // change during a release reaches the linear envelope at the next noteOn, while the analog
    // coefficients always follow at once.
    void setParameters (float attack, float decay, float sustain, float release, bool analog) noexcept;

    void noteOn() noexcept;
    void noteOff() noexcept;
    float getNextSample() noexcept;
    bool isActive() const noexcept;
    void reset() noexcept;

    bool isAnalogActive() const noexcept { return analogActive; }

    // Into and out of lane `lane` of the envelope kernels' rows (set 0 the filter envelope's, 1
    // the amplitude envelope's): the stage, level and coefficients of the mode now running.
    void copyToLane (voicelanes::EnvelopeLanes& lanes, int set, int lane) const noexcept;
    void copyFromLane (const voicelanes::EnvelopeLanes& lanes, int set, int lane) noexcept;

private:
    static constexpr double attackTarget = voicelanes::envelopeAttackTarget;
    static constexpr float stageThreshold = voicelanes::envelopeStageThreshold;

    using AnalogState = EnvelopeStage;

    void updateAnalogCoefficients() noexcept;

    LinearEnvelope linear;

    float cachedAttack = -1.0f, cachedDecay = -1.0f, cachedSustain = -1.0f, cachedRelease = -1.0f;
    double sampleRate = 44100.0;
    float level = 0.0f;
    float attackCoefficient = 1.0f;
    float decayCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    AnalogState analogState = AnalogState::idle;
    bool analogActive = false;
    bool analogRequested = false;
    bool released = false;
    bool parametersPending = false;
};

// Inline: the voice calls it for every sample.
inline float AnalogEnvelope::getNextSample() noexcept
{
    if (! analogActive)
        return linear.getNextSample();

    switch (analogState)
    {
        case AnalogState::attack:
            level += (float) (attackTarget - level) * attackCoefficient;

            if (level >= 1.0f)
            {
                level = 1.0f;
                analogState = AnalogState::decay;
            }
            break;

        case AnalogState::decay:
            level = (level - cachedSustain) * decayCoefficient + cachedSustain;

            if (level - cachedSustain < stageThreshold)
                analogState = AnalogState::sustain;
            break;

        case AnalogState::sustain:
            level = cachedSustain;
            break;

        case AnalogState::release:
            level *= releaseCoefficient;

            if (level < stageThreshold)
            {
                level = 0.0f;
                analogState = AnalogState::idle;
            }
            break;

        case AnalogState::idle:
            break;
    }

    return level;
}
