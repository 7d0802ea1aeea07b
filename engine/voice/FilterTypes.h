#pragma once

#include <algorithm>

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

// A cheap rational tanh, exact at the clamp points (fastTanh (±3) = ±1), used for the saturating
// feedback of the two non-linear filters.
inline float fastTanh (float x) noexcept
{
    x = std::clamp (x, -3.0f, 3.0f);
    const auto x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
