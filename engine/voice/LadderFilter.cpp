#include "engine/voice/LadderFilter.h"

#include <cmath>

void LadderFilter::setCoefficients (float cutoff, float resonance, float oversampledRate, bool isAcid) noexcept
{
    constexpr auto pi = 3.14159265358979323846f;

    const auto g = std::tan (pi * std::min (cutoff, 0.49f * oversampledRate) / oversampledRate);
    const auto g1 = isAcid ? 2.0f * g : g;
    g1Stage = g1 / (1.0f + g1);
    gStage = g / (1.0f + g);
    gTotal = gStage * gStage * gStage * g1Stage;

    if (oversampledRate != highPassRate)
    {
        const auto t = std::tan (60.0f * pi / oversampledRate);
        highPassCoefficient = t / (1.0f + t);
        highPassRate = oversampledRate;
    }

    const auto r = std::clamp ((resonance - 0.707f) / 9.293f, 0.0f, 1.0f);
    k = std::sqrt (r) * (isAcid ? 4.8f : 4.15f);
    compensation = isAcid ? 1.0f : 1.0f + 0.6f * k;

    // The ladder's input: 0.7 × (x − k × S) / (1 + k × Gt), Gt the gain of the four stages (with the
    // feedback high pass in Acid), before the saturation.
    const auto gt = isAcid ? gTotal * (1.0f - highPassCoefficient) : gTotal;
    inputGain = 0.7f / (1.0f + k * gt);
    acid = isAcid;
}

void LadderFilter::reset() noexcept
{
    state = {};
}

float LadderFilter::processSample (float x, int channel, int mode) noexcept
{
    return withFilterMode (mode, [&] (auto m) { return processSample<decltype (m)::value> (x, channel); });
}
