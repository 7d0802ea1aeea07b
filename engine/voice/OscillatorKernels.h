#pragma once

#include "engine/voice/OscillatorBank.h"
#include "engine/voice/OscillatorMath.h"

#include <array>

// The oscillator bank's inner loops: one sample of a tone, one layer of voices (the stack or the
// extra voices) moved on by a sample, and the gain-weighted sum of a layer. Header-only, so that
// they inline into the bank's per-waveform loops.
namespace oscillatorkernels
{
using namespace oscillatormath;

// One band-limited sample of a tone oscillator at `phase`, self-modulated by a sine at its own
// frequency when withFm is set.
template <OscillatorWaveform waveform, bool withFm>
forcedinline float toneSample (double phase, double increment, double fmIndex) noexcept
{
    auto phi = phase;
    auto d = increment;

    if constexpr (withFm)
    {
        double sine = 0.0, cosine = 0.0;
        sinCosTwoPi (phase, sine, cosine);
        phi = fractionOfNear (phase + fmIndex * sine);
        const auto stretch = 1.0 + twoPi * fmIndex * cosine;
        d = clampIncrement ((stretch < 0.0 ? -stretch : stretch) * increment);
    }

    if constexpr (waveform == OscillatorWaveform::sine)
    {
        return (float) sinTwoPi (phi);
    }
    else if constexpr (waveform == OscillatorWaveform::square)
    {
        const auto inverseD = 1.0 / d;
        const auto shifted = phi < 0.5 ? phi + 0.5 : phi - 0.5;
        return (float) ((phi < 0.5 ? 1.0 : -1.0) + polyBlep (phi, d, inverseD) - polyBlep (shifted, d, inverseD));
    }
    else
    {
        return (float) (2.0 * phi - 1.0 - polyBlep (phi, d, 1.0 / d));
    }
}

// Whether the step correction at `phase` is non-zero: the tests of polyBlep, on the phase and, for
// the square, on its half-turn shifted phase as well.
forcedinline double correctionDue (double t, double dt) noexcept
{
    return (t < dt ? 1.0 : 0.0) + (t > 1.0 - dt ? 1.0 : 0.0);
}

template <OscillatorWaveform waveform>
forcedinline double nearStep (double phase, double increment) noexcept
{
    if constexpr (waveform == OscillatorWaveform::square)
        return correctionDue (phase, increment) + correctionDue (phase < 0.5 ? phase + 0.5 : phase - 0.5, increment);
    else
        return correctionDue (phase, increment);
}

// Renders `count` voices of one oscillator layer (stack or extra voices) into `values`, moving
// their phases on by their own increments. The tone loops carry no branch and no call, so they
// run on several voices at once. Without FM a saw or square is corrected only at its steps, which
// a voice meets on a few samples per period: the loop gives the plain values, and the few voices
// near a step get the full computation afterwards (the same value, for the correction elsewhere
// is exactly 0).
template <OscillatorWaveform waveform, bool withFm>
forcedinline void renderLayer (double* __restrict phases, const double* __restrict increments, float* __restrict values,
                               int count, double multiplier, double fmIndex, juce::Random& noise) noexcept
{
    if constexpr (waveform == OscillatorWaveform::whiteNoise)
    {
        for (int m = 0; m < count; ++m)
        {
            values[m] = noise.nextFloat() * 2.0f - 1.0f;
            phases[m] = wrapPhase (phases[m] + clampIncrement (multiplier * increments[m]));
        }
    }
    else if constexpr (! withFm && waveform != OscillatorWaveform::sine)
    {
        std::array<double, OscillatorBank::maxStackVoices> phaseOf, incrementOf, nearOf;

        for (int m = 0; m < count; ++m)
        {
            const auto increment = clampIncrement (multiplier * increments[m]);
            const auto phase = phases[m];
            phaseOf[(size_t) m] = phase;
            incrementOf[(size_t) m] = increment;
            nearOf[(size_t) m] = nearStep<waveform> (phase, increment);

            if constexpr (waveform == OscillatorWaveform::square)
                values[m] = (float) (phase < 0.5 ? 1.0 : -1.0);
            else
                values[m] = (float) (2.0 * phase - 1.0);

            phases[m] = wrapPhase (phase + increment);
        }

        // A sum in two interleaved parts, so that the test, too, runs on two voices at once.
        double near[2] = {};
        int m = 0;

        for (; m + 2 <= count; m += 2)
            for (int j = 0; j < 2; ++j)
                near[j] += nearOf[(size_t) (m + j)];

        for (; m < count; ++m)
            near[0] += nearOf[(size_t) m];

        if (near[0] + near[1] > 0.0)
            for (int k = 0; k < count; ++k)
                if (nearOf[(size_t) k] > 0.0)
                    values[k] = toneSample<waveform, false> (phaseOf[(size_t) k], incrementOf[(size_t) k], 0.0);
    }
    else
    {
        for (int m = 0; m < count; ++m)
        {
            const auto increment = clampIncrement (multiplier * increments[m]);
            const auto phase = phases[m];
            values[m] = toneSample<waveform, withFm> (phase, increment, fmIndex);
            phases[m] = wrapPhase (phase + increment);
        }
    }
}

// Sums gain × value over `count` voices in four interleaved partial sums, which the compiler can
// keep in one vector register.
forcedinline float weightedSum (const float* __restrict gains, const float* __restrict values, int count) noexcept
{
    float partial[4] = {};
    int m = 0;

    for (; m + 4 <= count; m += 4)
        for (int j = 0; j < 4; ++j)
            partial[j] += gains[m + j] * values[m + j];

    for (; m < count; ++m)
        partial[0] += gains[m] * values[m];

    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}
} // namespace oscillatorkernels
