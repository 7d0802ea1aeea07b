#pragma once

#include <cstdint>
#include <cstring>

// The voice filter's arithmetic on the compiler's vector types, for any width: the kernels of
// every instruction set (and the tests) instantiate it. Plain arithmetic and selects only, no
// library call, so a lane gives the same result at every width when the build uses no fused
// multiply-add.
namespace voicelanemath
{
template <int width>
struct Vectors
{
    typedef float F __attribute__ ((vector_size (width * 4)));
    typedef std::int32_t I __attribute__ ((vector_size (width * 4)));
    typedef double D __attribute__ ((vector_size (width * 8)));
    typedef std::int64_t L __attribute__ ((vector_size (width * 8)));
};

template <typename V>
inline V loadVector (const float* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

template <typename V>
inline void storeVector (float* p, V v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

template <typename V, typename M>
inline V selectBits (M mask, V a, V b) noexcept
{
    return (V) (((M) a & mask) | ((M) b & ~mask));
}

// std::clamp's result, lane by lane: below lo gives lo, above hi gives hi.
template <typename F>
inline F clampLanes (F v, float lo, float hi) noexcept
{
    const F low = F {} + lo, high = F {} + hi;
    return selectBits (v < low, low, selectBits (high < v, high, v));
}

template <typename F>
inline F minLanes (F a, float b) noexcept
{
    const F bv = F {} + b;
    return selectBits (bv < a, bv, a);
}

// The rational tanh of the non-linear filters, exact at its clamp points.
template <typename F>
inline F fastTanhLanes (F x) noexcept
{
    x = clampLanes (x, -3.0f, 3.0f);
    const auto x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// tan (x) in double for 0 <= x < pi / 2, about 1e-14 relative: sin / cos below pi / 4, cos / sin of
// pi / 2 - x above, from Taylor series exact to double precision on [0, pi / 4].
// Through references: a double vector wider than the instruction set's registers has no calling
// convention of its own.
template <typename D, typename L>
inline void tanLanes (const D& x, D& result) noexcept
{
    constexpr double halfPi = 1.57079632679489661923, quarterPi = 0.78539816339744830962;
    const L upper = x > quarterPi;
    const D reflected = halfPi - x;
    const D y = (D) (((L) reflected & upper) | ((L) x & ~upper));
    const auto y2 = y * y;

    const auto sine = y * (1.0 + y2 * (-1.0 / 6.0 + y2 * (1.0 / 120.0 + y2 * (-1.0 / 5040.0 + y2 * (1.0 / 362880.0
                        + y2 * (-1.0 / 39916800.0 + y2 * (1.0 / 6227020800.0)))))));
    const auto cosine = 1.0 + y2 * (-0.5 + y2 * (1.0 / 24.0 + y2 * (-1.0 / 720.0 + y2 * (1.0 / 40320.0
                        + y2 * (-1.0 / 3628800.0 + y2 * (1.0 / 479001600.0 + y2 * (-1.0 / 87178291200.0)))))));

    const D numerator = (D) (((L) cosine & upper) | ((L) sine & ~upper));
    const D denominator = (D) (((L) sine & upper) | ((L) cosine & ~upper));
    result = numerator / denominator;
}

// tan of a float argument in [0, pi / 2), worked out in double and rounded once: the float tan's
// result for all but the rarest arguments.
template <int width>
inline typename Vectors<width>::F tanOfFloat (typename Vectors<width>::F x) noexcept
{
    using V = Vectors<width>;
    const auto wide = __builtin_convertvector (x, typename V::D);
    typename V::D result;
    tanLanes<typename V::D, typename V::L> (wide, result);
    return __builtin_convertvector (result, typename V::F);
}

// e^y for every float y, about 2e-7 relative: 2^n by the exponent bits times 2^f, |f| <= 0.5, from
// its Taylor series. Beyond ±87 the result stays at e^±87, which the drive's formula cannot tell
// from the infinity or the zero it stands for.
template <int width>
inline typename Vectors<width>::F expLanes (typename Vectors<width>::F y) noexcept
{
    using F = typename Vectors<width>::F;
    using I = typename Vectors<width>::I;
    constexpr float log2e = 1.44269504088896341f, ln2 = 0.69314718055994531f;
    constexpr float roundingShift = 12582912.0f; // 1.5 × 2^23: adding it rounds to a whole number

    const auto t = clampLanes (y * log2e, -125.0f, 125.0f);
    const auto n = (t + roundingShift) - roundingShift;
    const auto f = (t - n) * ln2;
    const auto p = 1.0f + f * (1.0f + f * (1.0f / 2.0f + f * (1.0f / 6.0f + f * (1.0f / 24.0f + f * (1.0f / 120.0f
                   + f * (1.0f / 720.0f + f * (1.0f / 5040.0f)))))));
    const auto scale = (F) ((__builtin_convertvector (n, I) + 127) << 23);
    return p * scale;
}

// tanh (gain x) as 1 − 2 / (e^2 gain x + 1): within a few 1e-7 of the exact function at any input,
// and exactly ±1 far out.
template <int width>
inline typename Vectors<width>::F saturationLanes (typename Vectors<width>::F x, typename Vectors<width>::F gain) noexcept
{
    return 1.0f - 2.0f / (expLanes<width> (2.0f * gain * x) + 1.0f);
}

// The "Filter Fat" pre-drive: x blended by mix toward the saturation × normaliser.
template <int width>
inline typename Vectors<width>::F driveLanes (typename Vectors<width>::F x, typename Vectors<width>::F gain,
                                              typename Vectors<width>::F normaliser,
                                              typename Vectors<width>::F mix) noexcept
{
    return x + (saturationLanes<width> (x, gain) * normaliser - x) * mix;
}
} // namespace voicelanemath
