#pragma once

#include "engine/voice/FilterTypes.h"

#include <array>

// Trapezoidal state-variable filter whose band-pass integrator saturates, for the "Vintage SVF"
// character. The 24 dB modes run two stages that form a fourth-order Butterworth pair at
// resonance 0.707, the resonance acting on the second stage only. Runs at the oversampled rate.
class VintageSvf
{
public:
    void setCoefficients (float cutoff, float resonance, float oversampledRate, int mode) noexcept;
    void reset() noexcept;

    float processSample (float x, int channel, int mode) noexcept;

    template <int mode>
    float processSample (float x, int channel) noexcept;

private:
    struct StageState
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    struct StageCoefficients
    {
        float twoK = 0.0f;       // 2k, the damping
        float feedback = 0.0f;   // 2k + g
        float normaliser = 1.0f; // 1 / (1 + 2kg + g²)
    };

    template <int mode>
    float processStage (float x, StageState& st, const StageCoefficients& c) const noexcept;

    std::array<std::array<StageState, 2>, 2> state {}; // [channel][stage]
    std::array<StageCoefficients, 2> stages {};
    float g = 0.0f;
};

template <int mode>
inline float VintageSvf::processStage (float x, StageState& st, const StageCoefficients& c) const noexcept
{
    const auto hp = (x - c.feedback * st.s1 - st.s2) * c.normaliser;
    const auto v = std::clamp ((hp * g + st.s1) * 0.35f, -3.0f, 3.0f);
    const auto bp = fastTanh (v) * (1.0f / 0.35f);
    st.s1 = 2.0f * bp - st.s1;
    const auto t = bp * g;
    const auto lp = t + st.s2;
    st.s2 += 2.0f * t;

    if constexpr (mode == (int) FilterMode::lowCut12 || mode == (int) FilterMode::lowCut24)
        return hp;
    else if constexpr (mode == (int) FilterMode::highCut12 || mode == (int) FilterMode::highCut24)
        return lp;
    else
        return c.twoK * bp * 0.81f;
}

template <int mode>
inline float VintageSvf::processSample (float x, int channel) noexcept
{
    auto& st = state[(size_t) channel];
    const auto y = processStage<mode> (x, st[0], stages[0]);

    if constexpr (isSteepFilterMode (mode))
        return processStage<mode> (y, st[1], stages[1]);
    else
        return y;
}
