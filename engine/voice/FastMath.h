#pragma once


// An inline replacement for the library's tan in a filter's sample loop: a call into the library
// clobbers every vector register, so the filter's states could not stay in registers. It is
// accurate far past a float's precision, so the sound does not change.
namespace fastmath
{
// tan (x) for 0 <= x < pi / 2 (a cutoff's warped frequency), about 1e-14 relative in double.
// Below pi / 4 it is sin / cos of x, above cos / sin of pi / 2 - x, both from Taylor series that
// are exact to double precision on [0, pi / 4].
inline double tan (double x) noexcept
{
    constexpr double halfPi = 1.57079632679489661923, quarterPi = 0.78539816339744830962;
    const auto upper = x > quarterPi;
    const auto y = upper ? halfPi - x : x;
    const auto y2 = y * y;

    const auto sine = y * (1.0 + y2 * (-1.0 / 6.0 + y2 * (1.0 / 120.0 + y2 * (-1.0 / 5040.0 + y2 * (1.0 / 362880.0
                        + y2 * (-1.0 / 39916800.0 + y2 * (1.0 / 6227020800.0)))))));
    const auto cosine = 1.0 + y2 * (-0.5 + y2 * (1.0 / 24.0 + y2 * (-1.0 / 720.0 + y2 * (1.0 / 40320.0
                        + y2 * (-1.0 / 3628800.0 + y2 * (1.0 / 479001600.0 + y2 * (-1.0 / 87178291200.0)))))));

    return upper ? cosine / sine : sine / cosine;
}
} // namespace fastmath
