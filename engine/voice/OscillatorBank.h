#pragma once

#include "engine/voice/OscillatorLanes.h"
#include "engine/voice/VoiceModulation.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>

enum class OscillatorWaveform
{
    sine = 0,
    square = 1,
    saw = 2,
    whiteNoise = 3
};

// One oscillator's settings as read from its parameters for one render call.
struct OscillatorSnapshot
{
    bool enabled = false;
    int waveform = 0;
    int octave = 0;
    int semitone = 0;
    float detuneCents = 0.0f;
    float volumeDb = 0.0f;
    float pan = 0.0f;          // -1 .. 1
    float fmAmount = 0.0f;     // 0 .. 1
    float unisonAmount = 0.0f; // 0 .. 1
};

// The global unison stack's settings as read for one render call.
struct UnisonSnapshot
{
    bool enabled = false;
    int voicesIndex = 1; // 0..3 for 2, 4, 8, 16 voices
    float detuneCents = 12.0f;
    float spread = 0.65f;
    float mix = 1.0f;
};

// The four oscillators of one voice: band-limited sine, square and saw and white noise, each with
// its own tuning, level, pan and self-FM, a place in the global unison stack and up to six extra
// thickening voices of its own. `configure` works out everything that holds for a render call;
// `render` then gives the dry stereo samples of a run, oscillator by oscillator, each with all its
// voices side by side in vector lanes.
class OscillatorBank
{
public:
    static constexpr int numOscillators = 4;
    static constexpr int maxStackVoices = 16;
    static constexpr int numExtraVoices = 6;
    static constexpr int maxRunLength = oscillatorlanes::maxRunLength;

    struct Setup
    {
        std::array<OscillatorSnapshot, numOscillators> oscillators {};
        UnisonSnapshot unison {};
        double noteFrequency = 440.0; // Hz
        double bendRatio = 1.0;
        double sampleRate = 44100.0;
        bool cpuFriendly = false;
        bool stereo = true;
    };

    void configure (const Setup& setup) noexcept;

    // A full note start: stack and centre phases at 0, every extra-voice phase random.
    void startNote (juce::Random& phaseRandom) noexcept;

    // Renders numSamples (at most maxRunLength) dry samples into left and right, each with its own
    // modulation record, of which only the parts `use` marks are read. Disabled oscillators add
    // nothing and keep their phases. With a mono setup only `left` is meaningful.
    void render (const VoiceModulation* modulation, const ModulationUse& use, int numSamples, float* left,
                 float* right) noexcept;

    void setNoiseSeed (juce::int64 seed) noexcept { noiseRandom.setSeed (seed); }
    int getEnabledCount() const noexcept { return numEnabled; }

    static double oscillatorBaseFrequency (double noteFrequency, double bendRatio, int octave, int semitone,
                                           float detuneCents, double sampleRate) noexcept;
    static double polyBlep (double t, double dt) noexcept;

    // The pan law of the stack positions, the extra voices and the oscillator pan: the near side
    // stays at unity and the far side falls linearly.
    static void balanceGains (float position, float& left, float& right) noexcept;

private:
    // Phases (integer turns) and extra-voice ratios: the part that lives from note to note.
    struct OscillatorState
    {
        std::array<std::uint32_t, maxStackVoices> stackPhase {};
        std::array<std::uint32_t, numExtraVoices> extraPhase {};
        std::array<double, numExtraVoices> extraRatio {};
        std::uint32_t centrePhase = 0;
        float ratioAmount = -1.0f; // the unison amount extraRatio was made for
    };

    // What one render call fixes, plus the extra voices' increments and gains for the latest
    // amount (recomputed when the amount moves within the call).
    struct OscillatorSetup
    {
        OscillatorWaveform waveform = OscillatorWaveform::sine;
        double frequency = 440.0;
        double centreIncrement = 0.01;
        std::array<double, maxStackVoices> stackIncrement {};
        float gain = 1.0f;
        float pan = 0.0f;
        float fmAmount = 0.0f;
        float unisonAmount = 0.0f;

        float extraAmount = -1.0f;
        float extraNorm = 1.0f;
        std::array<double, numExtraVoices> extraIncrement {};
        std::array<float, numExtraVoices> extraGainLeft {};
        std::array<float, numExtraVoices> extraGainRight {};
    };

    // One oscillator's per-sample values over a run, from the modulation records.
    struct RunValues
    {
        std::array<float, maxRunLength> multiplier;
        std::array<float, maxRunLength> fmIndex;
        std::array<float, maxRunLength> unisonAmount;
        std::array<float, maxRunLength> unisonNorm; // while the amount moves within the run
        std::array<float, maxRunLength> panLeft;
        std::array<float, maxRunLength> panRight;
        std::array<float, maxRunLength> left;  // the oscillator's voices summed, before gain and pan
        std::array<float, maxRunLength> right;
    };

    // Lanes of the oscillator's voices: the stack first, then the centre, then the extra voices
    // in use (only when the run needs them). `fillLanes` takes the phases and picks the kernels,
    // `setStackSteps` the stack's and the centre's steps,
    // `setExtraStepsAndGains` the extra voices' steps and every gain for one unison amount;
    // `storePhases` hands the phases back. The fixed steps are only worked out for a run whose
    // pitch is not modulated.
    void fillLanes (int index, bool withExtras, bool widest) noexcept;
    void setLaneStep (int lane, double increment, bool moves, bool fixedMultiplier) noexcept;
    void setStackSteps (int index, bool fixedMultiplier) noexcept;
    void setExtraStepsAndGains (int index, float unisonAmount, bool fixedMultiplier) noexcept;
    // For a run whose unison amount moves: the gains without the amount, which the kernels then
    // apply per sample, and every lane's steps per sample.
    void setMovingExtras (int index, const RunValues& run, int numSamples, bool fixedMultiplier) noexcept;
    void storePhases (int index) noexcept;
    void renderNoise (RunValues& run, int start, int end) noexcept;

    void updateExtraVoices (int index, float amount) noexcept;
    // Each extra voice weighs `amount` against the stack's 1, so the power before the
    // normalisation is 1 + K amount².
    float extraNormFor (float amount) const noexcept { return 1.0f / std::sqrt (1.0f + extraPowerFactor * amount * amount); }

    std::array<OscillatorState, numOscillators> state {};
    std::array<OscillatorSetup, numOscillators> setup {};

    std::array<int, numOscillators> enabledIndices {};
    int numEnabled = 0;

    int stackCount = 1;
    bool useCentre = false;   // unison on with more than one voice: the plain oscillator runs too
    bool stackActive = true;  // false when the unison mix is 0: only the centre is heard
    bool centreHeard = false; // the centre runs but is not heard at mix 1: only its phase moves
    float unisonMix = 1.0f;
    std::array<float, maxStackVoices> stackGainLeft {};  // balance gain / count
    std::array<float, maxStackVoices> stackGainRight {};

    std::array<int, numExtraVoices> usedExtraSlots {};
    int numUsedExtra = numExtraVoices;
    float extraPowerFactor = 6.0f;

    double sampleRate = 44100.0;
    bool stereo = true;

    const oscillatorlanes::KernelChoice* kernelChoice = &oscillatorlanes::kernelChoice(); // at construction
    const oscillatorlanes::Kernels* kernels = nullptr; // the set for the oscillator being rendered
    oscillatorlanes::LaneBlock lanes {};
    int centreLane = -1;     // the centre's lane, or -1
    int firstExtraLane = 0;  // the extra voices' lanes follow in the order of usedExtraSlots
    bool extrasInLanes = false;
    // The kernels' tables of a moving unison amount: the extra voices' phases along the samples
    // (without a multiplier), and their increments in either layout.
    alignas (64) std::array<std::uint32_t, oscillatorlanes::tableSize> phaseAlongSamples {};
    alignas (64) std::array<float, oscillatorlanes::tableSize> incrementPerSample {};

    juce::Random noiseRandom;
};
