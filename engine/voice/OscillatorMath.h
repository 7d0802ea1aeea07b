#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

// The oscillator bank's per-voice arithmetic, written without branches or library calls so that
// the compiler can run it on several voices at once. Double precision throughout. Everything is
// inlined into the voice loops: a call would stop their vectorisation.
namespace oscillatormath
{
constexpr double twoPi = 6.283185307179586476925286766559;

forcedinline double clampIncrement (double increment) noexcept
{
    return std::min (std::max (increment, 0.000001), 0.45);
}

// Increments stay below 0.45, so one subtraction brings a phase back into 0..1.
forcedinline double wrapPhase (double phase) noexcept
{
    return phase - (phase >= 1.0 ? 1.0 : 0.0);
}

// The fractional part of a value in (-1, 2).
forcedinline double fractionOfNear (double x) noexcept
{
    return x < 0.0 ? x + 1.0 : (x >= 1.0 ? x - 1.0 : x);
}

// The polynomial step correction around a phase wrap, for increments below 0.5 (so that the two
// corrected regions never overlap).
forcedinline double polyBlep (double t, double dt, double inverseDt) noexcept
{
    const auto x = t * inverseDt;
    const auto y = (t - 1.0) * inverseDt;
    const auto rising = 2.0 * x - x * x - 1.0;
    const auto falling = y * y + 2.0 * y + 1.0;
    // The two regions never overlap, so adding the masked corrections selects one of them.
    return (t < dt ? rising : 0.0) + (t > 1.0 - dt ? falling : 0.0);
}

// sin (2 pi phase) and cos (2 pi phase) for a phase in [0, 1): the phase is reduced to a quarter
// turn around the nearest multiple of 1/4, where Taylor series to x^15 and x^16 are accurate to
// about 1e-16, then turned back by that multiple.
forcedinline void sinCosTwoPi (double phase, double& sine, double& cosine) noexcept
{
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const auto quarter = (phase * 4.0 + roundingShift) - roundingShift; // 0 .. 4
    const auto x = (phase - quarter * 0.25) * twoPi;                     // -pi/4 .. pi/4
    const auto x2 = x * x;

    const auto s = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0
                   + x2 * (-1.0 / 39916800.0 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
    const auto c = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0
                   + x2 * (-1.0 / 3628800.0 + x2 * (1.0 / 479001600.0 + x2 * (-1.0 / 87178291200.0
                   + x2 * (1.0 / 20922789888000.0))))))));

    // Quarter turns 1 and 3 swap sine and cosine; 2 and 3 negate the sine, 1 and 2 the cosine.
    // Each choice is one comparison, and the swap a blend by exact multiplications by 0 and 1,
    // which keeps the selection within what every vector unit can do.
    const auto q = quarter == 4.0 ? 0.0 : quarter;
    const auto odd = (q - 2.0) * (q - 2.0) == 1.0 ? 1.0 : 0.0;
    const auto rawSine = odd * c + (1.0 - odd) * s;
    const auto rawCosine = odd * s + (1.0 - odd) * c;
    sine = rawSine * (q >= 2.0 ? -1.0 : 1.0);
    cosine = rawCosine * ((q - 1.5) * (q - 1.5) < 1.0 ? -1.0 : 1.0);
}

forcedinline double sinTwoPi (double phase) noexcept
{
    double s = 0.0, c = 0.0;
    sinCosTwoPi (phase, s, c);
    return s;
}
} // namespace oscillatormath
