#include "engine/voice/VintageSvf.h"

#include <cmath>

void VintageSvf::setCoefficients (float cutoff, float resonance, float oversampledRate, int mode) noexcept
{
    constexpr auto pi = 3.14159265358979323846f;

    g = std::tan (pi * std::min (cutoff, 0.49f * oversampledRate) / oversampledRate);
    const auto r = std::clamp (resonance, 0.1f, 10.0f);

    // 0.9238729 = 1 / (2 × 0.5412): the damping of the low-Q half of a fourth-order Butterworth;
    // 1.3066 / 0.7071 lifts the resonance of the high-Q half to match at r = 0.707.
    const float k[] = { isSteepFilterMode (mode) ? 0.9238729f : 1.0f / (2.0f * r),
                        1.0f / (2.0f * r * 1.3066f / 0.7071f) };

    for (size_t i = 0; i < stages.size(); ++i)
    {
        auto& c = stages[i];
        c.twoK = 2.0f * k[i];
        c.feedback = c.twoK + g;
        c.normaliser = 1.0f / (1.0f + c.twoK * g + g * g);
    }
}

void VintageSvf::reset() noexcept
{
    state = {};
}

float VintageSvf::processSample (float x, int channel, int mode) noexcept
{
    return withFilterMode (mode, [&] (auto m) { return processSample<decltype (m)::value> (x, channel); });
}
