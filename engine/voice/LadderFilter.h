#pragma once

#include "engine/voice/FilterTypes.h"

#include <array>

// Zero-delay-feedback four-pole ladder with a saturating input stage, for the "Ladder" and "Acid"
// characters. Runs at the oversampled rate; two channels share the coefficients.
class LadderFilter
{
public:
    // The Acid flavour doubles the first stage's warped coefficient, feeds back harder and takes the
    // lows below about 60 Hz out of the feedback path.
    void setCoefficients (float cutoff, float resonance, float oversampledRate, bool acid) noexcept;
    void reset() noexcept;

    float processSample (float x, int channel, int mode) noexcept;

    // The same with the mode fixed at compile time, for the block loop.
    template <int mode>
    float processSample (float x, int channel) noexcept
    {
        return acid ? processSampleAs<mode, true> (x, channel) : processSampleAs<mode, false> (x, channel);
    }

    // The same with the flavour fixed at compile time too; isAcid must match the last
    // setCoefficients.
    template <int mode, bool isAcid>
    float processSampleAs (float x, int channel) noexcept;

    float getFeedback() const noexcept { return k; }
    float getCompensation() const noexcept { return compensation; }

private:
    struct ChannelState
    {
        std::array<float, 4> s {};
        float highPass = 0.0f;
    };

    std::array<ChannelState, 2> state {};
    float g1Stage = 0.0f, gStage = 0.0f, gTotal = 0.0f;
    float highPassCoefficient = 0.0f, highPassRate = 0.0f;
    float k = 0.0f;
    float inputGain = 0.7f; // 0.7 / (1 + k × Gtotal), the feedback loop solved
    float compensation = 1.0f;
    bool acid = false;
};

template <int mode, bool isAcid>
inline float LadderFilter::processSampleAs (float x, int channel) noexcept
{
    // Output gains per mode, plain ladder then Acid; the low-pass and band-pass modes also take
    // the resonance compensation.
    constexpr float ladderGain[] = { 1.38f, 1.57f, 1.12f, 1.16f, 0.65f, 0.457f };
    constexpr float acidGain[] = { 1.40f, 0.87f, 1.16f, 1.20f, 0.589f, 0.394f };

    auto& st = state[(size_t) channel];
    auto& s = st.s;
    const auto G1 = g1Stage;
    const auto G = gStage;

    auto S = (((1.0f - G1) * s[0] * G + (1.0f - G) * s[1]) * G + (1.0f - G) * s[2]) * G + (1.0f - G) * s[3];

    if constexpr (isAcid)
        S = (S - st.highPass) * (1.0f - highPassCoefficient);

    const auto u = fastTanh (std::clamp ((x - k * S) * inputGain, -3.0f, 3.0f)) * (1.0f / 0.7f);

    auto v = (u - s[0]) * G1;
    const auto y1 = s[0] + v;
    s[0] = y1 + v;
    v = (y1 - s[1]) * G;
    const auto y2 = s[1] + v;
    s[1] = y2 + v;
    v = (y2 - s[2]) * G;
    const auto y3 = s[2] + v;
    s[2] = y3 + v;
    v = (y3 - s[3]) * G;
    const auto y4 = s[3] + v;
    s[3] = y4 + v;

    if constexpr (isAcid)
        st.highPass += 2.0f * (y4 - st.highPass) * highPassCoefficient;

    constexpr auto gain = isAcid ? acidGain[mode] : ladderGain[mode];

    if constexpr (mode == (int) FilterMode::lowCut12)
        return (u - 2.0f * y1 + y2) * gain;
    else if constexpr (mode == (int) FilterMode::lowCut24)
        return (u - 4.0f * y1 + 6.0f * y2 - 4.0f * y3 + y4) * gain;
    else if constexpr (mode == (int) FilterMode::highCut12)
        return y2 * compensation * gain;
    else if constexpr (mode == (int) FilterMode::highCut24)
        return y4 * compensation * gain;
    else if constexpr (mode == (int) FilterMode::bandPass12)
        return (y1 - y2) * 2.0f * compensation * gain;
    else
        return (y2 - 2.0f * y3 + y4) * 4.0f * compensation * gain;
}
