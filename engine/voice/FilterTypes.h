#pragma once

#include <algorithm>
#include <type_traits>

// The voice filter's two choices, in the order of their parameters' choice lists.
enum class FilterCharacter : int
{
    clean,
    ladder,
    acid,
    vintageSvf
};

// Low Cut is a high-pass response and High Cut a low-pass; the odd modes are the 24 dB ones.
enum class FilterMode : int
{
    lowCut12,
    lowCut24,
    highCut12,
    highCut24,
    bandPass12,
    bandPass24
};

constexpr int numFilterCharacters = 4;
constexpr int numFilterModes = 6;

constexpr bool isSteepFilterMode (int mode) noexcept { return (mode & 1) != 0; }

// Calls f with the mode as a compile-time constant (std::integral_constant<int, mode>), so that a
// sample loop is made once per mode with no branch on it inside.
template <typename Function>
decltype (auto) withFilterMode (int mode, Function&& f)
{
    switch (mode)
    {
        case 0: return f (std::integral_constant<int, 0>());
        case 1: return f (std::integral_constant<int, 1>());
        case 2: return f (std::integral_constant<int, 2>());
        case 3: return f (std::integral_constant<int, 3>());
        case 4: return f (std::integral_constant<int, 4>());
        default: return f (std::integral_constant<int, 5>());
    }
}

// A cheap rational tanh, exact at the clamp points (fastTanh (±3) = ±1), used for the saturating
// feedback of the two non-linear filters.
inline float fastTanh (float x) noexcept
{
    x = std::clamp (x, -3.0f, 3.0f);
    const auto x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
