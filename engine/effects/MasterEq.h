#pragma once

#include <array>

// The five coefficients of a biquad with a0 normalised to 1.
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// One biquad in transposed direct form II. A new stage passes its input unchanged.
struct EqStage
{
    BiquadCoefficients coefficients;
    float z1 = 0.0f, z2 = 0.0f;

    float processSample (float x) noexcept
    {
        const auto& c = coefficients;
        const auto y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void clear() noexcept { z1 = z2 = 0.0f; }
};

// The master EQ's stages, in signal order.
enum EqStageIndex
{
    eqHighPass = 0,
    eqLowBell,
    eqHighBell,
    eqLowPass,
    numEqStages
};

// What the four stages are gliding to: frequencies limited to 20 Hz .. 0.45 x sampleRate, bell
// gains to -18 .. 18 dB.
struct EqTargets
{
    std::array<float, numEqStages> frequency {};
    std::array<double, numEqStages> log2Frequency {};
    std::array<double, 2> gainDb {}; // low bell, high bell
};

// The glide of the EQ's settings: frequencies in octaves and bell gains in dB, with one 20 ms
// one-pole coefficient, so a frequency move is exponential in Hz. Kept in double precision: in
// float the last steps of a glide fall below the resolution of the value, which would then never
// arrive and keep the stage recomputing its coefficients every sample.
struct EqSmoothing
{
    std::array<double, numEqStages> log2Frequency {};
    std::array<double, 2> gainDb {};
    float coefficient = 1.0f;
    bool initialised = false;

    void jumpTo (const EqTargets& targets) noexcept;
    bool isMoving (const EqTargets& targets, int stage) const noexcept;
    // One sample's step of one stage toward its targets.
    void advance (const EqTargets& targets, int stage) noexcept;
    // The frequency the stage sits at now, in Hz: the exact target once it has arrived.
    float frequency (const EqTargets& targets, int stage) const noexcept;
    BiquadCoefficients coefficientsFor (const EqTargets& targets, int stage, double sampleRate) const noexcept;
};

namespace quillmere
{
BiquadCoefficients normaliseBiquad (double b0, double b1, double b2, double a0, double a1, double a2) noexcept;
BiquadCoefficients makeHighPassBiquad (double sampleRate, double frequency) noexcept;
BiquadCoefficients makeLowPassBiquad (double sampleRate, double frequency) noexcept;
BiquadCoefficients makePeakBiquad (double sampleRate, double frequency, double gainDb) noexcept;

EqTargets makeEqTargets (float highPassHz, float lowBellHz, float highBellHz, float lowPassHz, float lowGainDb,
                         float highGainDb, double sampleRate) noexcept;
} // namespace quillmere
