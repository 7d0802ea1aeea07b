#pragma once

#include "engine/ParameterReading.h"
#include "engine/effects/DelayEffect.h"
#include "engine/effects/DriveEffect.h"
#include "engine/effects/FlangerDelayLine.h"
#include "engine/effects/MasterEq.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace quillmere
{
// The parameters of the master chain: the six effect switches in chain order (reverb, delay,
// chorus, flanger, phaser, drive), each effect's settings, and the master EQ's switch and bands.
struct EffectParameters
{
    std::array<RawParameter, 6> switches {};

    struct Settings
    {
        RawParameter reverbType, reverbSize, reverbDecay, reverbMix;
        RawParameter delayTime, delayFeedback, delayMix, delayPingPong;
        RawParameter chorusRate, chorusAmount, chorusMix;
        RawParameter flangerRate, flangerDepth, flangerFeedback, flangerMix;
        RawParameter phaserRate, phaserDepth, phaserFeedback, phaserMix;
        RawParameter driveAmount, driveTone, driveMix, driveType;
    };
    Settings settings;

    RawParameter eqEnabled;

    struct Eq
    {
        RawParameter hpFreq, lowFreq, highFreq, lpFreq;
        RawParameter lowGain, highGain;
    };
    Eq eq;
};

// The master effect chain: reverb, delay, chorus, flanger, phaser, drive and master EQ, each in a
// slot that crossfades over 10 ms when its switch changes and resets the effect once it has faded
// out. Prepared on the message thread, run on the audio thread in place on each block.
class EffectChain
{
public:
    static constexpr size_t numEffectSlots = 7;
    static constexpr size_t eqSlot = 6;

    explicit EffectChain (const EffectParameters& parameters) noexcept;

    // Every effect for the sample rate, for blocks of up to blockSize samples (512 for a size
    // that is not positive) and the given number of output channels. The next block starts each
    // slot at once at its switch's level.
    void prepareEffects (double sampleRate, int blockSize, int numChannels);

    // Lets go of what the effects hold while playback is stopped.
    void releaseEffects();

    // One block: reads the seven switches and runs every slot in chain order. The play head gives
    // the delay its tempo (none: 120 bpm).
    void processEffectChain (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead);

    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

private:
    using EffectStep = void (EffectChain::*) (juce::AudioBuffer<float>&);
    using EffectReset = void (EffectChain::*)();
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

    // Chain order: reverb, delay, chorus, flanger, phaser, drive.
    std::array<RawParameter, 6> effectSwitchParameters;
    EffectParameters::Settings effectSettingParameters;
    RawParameter masterEqEnabledParameter;
    EffectParameters::Eq eqParameters;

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
        { 2, driveOversamplingStages, Oversampler::filterHalfBandPolyphaseIIR, true, true },
        { 1, driveOversamplingStages, Oversampler::filterHalfBandPolyphaseIIR, true, true } } };

    std::array<float, numEffectSlots> effectMixes {};
    bool effectMixesInitialised = false;
    float effectCrossfadeStep = 0.01f;
    juce::AudioBuffer<float> dryScratchBuffer;
    DelayState delayState;
    std::array<std::array<EqStage, numEqStages>, 2> eqStages {};
    EqSmoothing eqSmoothing;
    double currentSampleRate = 44100.0;
    juce::AudioPlayHead* blockPlayHead = nullptr;
};
} // namespace quillmere
