#include "engine/voice/HalfBandOversampler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The framework's first-stage settings at normal quality.
constexpr float transitionUp = 0.12f * 0.5f, stopbandUp = -70.0f;
constexpr float transitionDown = 0.15f * 0.5f, stopbandDown = -60.0f;
} // namespace

HalfBandOversampler::HalfBandOversampler()
    : up (arrange (design (transitionUp, stopbandUp))), down (arrange (design (transitionDown, stopbandDown)))
{
    // The latency-rounding delay the framework's integer-latency mode adds after the way down.
    const juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    false, false);
    const auto latency = reference.getLatencyInSamples();
    auto delay = 1.0f - (latency - std::floor (latency));

    if (delay == 1.0f)
        delay = 0.0f;
    else if (delay < 0.618f)
        delay += 1.0f;

    // As the framework's delay line sets itself up for it, in the same precision: a delay of at
    // least 0.618 samples leaves no whole sample, and the fraction all to the all-pass.
    delayed = delay > 0.0f;
    auto fraction = delay - std::floor (delay);

    if (fraction < 0.618f && delay >= 1.0f)
        fraction++;

    thiranCoefficient = (1 - fraction) / (1 + fraction);
    prepare (512);
}

HalfBandOversampler::Path HalfBandOversampler::design (float transitionWidth, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        transitionWidth, stopbandDb);
    Path p;

    for (int i = 0; i < structure.directPath.size() && p.directStages < maxStages; ++i)
        p.direct[p.directStages++] = structure.directPath.getObjectPointer (i)->coefficients[0];

    // The delayed path's first section is the delay itself.
    for (int i = 1; i < structure.delayedPath.size() && p.delayedStages < maxStages; ++i)
        p.delayed[p.delayedStages++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];

    // The framework splits the joined list in halves, the larger half direct.
    jassert (p.directStages == p.delayedStages || p.directStages == p.delayedStages + 1);
    return p;
}

void HalfBandOversampler::prepare (int maxChunkSize)
{
    const auto size = (size_t) std::max (1, maxChunkSize);

    for (auto& channel : upsampled)
        channel.assign (2 * size, 0.0f);

    spareChannel.assign (size, 0.0f);

    reset();
}

HalfBandOversampler::Sections HalfBandOversampler::arrange (const Path& path)
{
    Sections sections;
    sections.count = path.directStages;
    sections.shared = path.delayedStages;

    for (int n = 0; n < path.directStages; ++n)
    {
        const auto delayedCoefficient = n < path.delayedStages ? path.delayed[n] : 0.0f;
        sections.coefficient[n] = Lanes { path.direct[n], path.direct[n], delayedCoefficient, delayedCoefficient };
    }

    return sections;
}

voicelanes::Design HalfBandOversampler::getLaneDesign() const noexcept
{
    using namespace voicelanes;
    jassert (up.count == upDirectSections && up.shared == upDelayedSections);
    jassert (down.count == downDirectSections && down.shared == downDelayedSections);

    Design d;

    for (int n = 0; n < std::min (up.count, upDirectSections); ++n)
        d.upDirect[n] = up.coefficient[n][0];

    for (int n = 0; n < std::min (up.shared, upDelayedSections); ++n)
        d.upDelayed[n] = up.coefficient[n][2];

    for (int n = 0; n < std::min (down.count, downDirectSections); ++n)
        d.downDirect[n] = down.coefficient[n][0];

    for (int n = 0; n < std::min (down.shared, downDelayedSections); ++n)
        d.downDelayed[n] = down.coefficient[n][2];

    d.thiranCoefficient = thiranCoefficient;
    d.thiranDelay = delayed;
    return d;
}

void HalfBandOversampler::reset() noexcept
{
    for (auto* sections : { &up, &down })
        for (auto& state : sections->state)
            state = Lanes {};

    for (int ch = 0; ch < 2; ++ch)
    {
        std::fill (upsampled[ch].begin(), upsampled[ch].end(), 0.0f);
        delayDown[ch] = lastInput[ch] = lastOutput[ch] = 0.0f;
    }
}

template <typename Function>
void HalfBandOversampler::withSectionCounts (const Sections& sections, Function&& f)
{
    // The designs have a fixed length; made once per length, the states stay in registers
    // through the sample loop.
    const auto extra = sections.count - sections.shared;
    jassert (sections.count >= 1 && sections.count <= maxStages && (extra == 0 || extra == 1));

    switch (sections.count * 2 + (extra == 0 ? 0 : 1))
    {
        case 2: return f (SectionCounts<1, 1>());
        case 3: return f (SectionCounts<1, 0>());
        case 4: return f (SectionCounts<2, 2>());
        case 5: return f (SectionCounts<2, 1>());
        case 6: return f (SectionCounts<3, 3>());
        case 7: return f (SectionCounts<3, 2>());
        case 8: return f (SectionCounts<4, 4>());
        case 9: return f (SectionCounts<4, 3>());
        case 10: return f (SectionCounts<5, 5>());
        case 11: return f (SectionCounts<5, 4>());
        case 12: return f (SectionCounts<6, 6>());
        case 13: return f (SectionCounts<6, 5>());
        case 14: return f (SectionCounts<7, 7>());
        case 15: return f (SectionCounts<7, 6>());
        case 16: return f (SectionCounts<8, 8>());
        default: return f (SectionCounts<8, 7>());
    }
}

void HalfBandOversampler::snapToZero (Sections& sections) noexcept
{
    for (int n = 0; n < sections.count; ++n)
    {
        auto& s = sections.state[n];
        const auto lanes = n < sections.shared ? 4 : 2;

        for (int k = 0; k < lanes; ++k)
        {
            auto value = s[k];
            juce::dsp::util::snapToZero (value);
            s[k] = value;
        }
    }
}

void HalfBandOversampler::processUp (const float* left, const float* right, int numSamples) noexcept
{
    auto* outLeft = upsampled[0].data();
    auto* outRight = upsampled[1].data();

    if (right == nullptr)
        right = left;

    withSectionCounts (up, [&] (auto counts)
    {
        constexpr int count = decltype (counts)::count, shared = decltype (counts)::shared;
        Lanes a[(size_t) count], s[(size_t) count];
        std::copy (up.coefficient, up.coefficient + count, a);
        std::copy (up.state, up.state + count, s);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = throughSections<count, shared> (Lanes { left[i], right[i], left[i], right[i] }, a, s);
            outLeft[2 * i] = y[0];
            outRight[2 * i] = y[1];
            outLeft[2 * i + 1] = y[2];
            outRight[2 * i + 1] = y[3];
        }

        std::copy (s, s + count, up.state);
    });

    snapToZero (up);
}

void HalfBandOversampler::processDown (float* left, float* right, int numSamples) noexcept
{
    const auto* inLeft = upsampled[0].data();
    const auto* inRight = upsampled[1].data();

    if (right == nullptr)
        right = spareChannel.data();

    withSectionCounts (down, [&] (auto counts)
    {
        constexpr int count = decltype (counts)::count, shared = decltype (counts)::shared;
        Lanes a[(size_t) count], s[(size_t) count];
        std::copy (down.coefficient, down.coefficient + count, a);
        std::copy (down.state, down.state + count, s);
        auto previousLeft = delayDown[0], previousRight = delayDown[1];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = throughSections<count, shared> (
                Lanes { inLeft[2 * i], inRight[2 * i], inLeft[2 * i + 1], inRight[2 * i + 1] }, a, s);
            left[i] = (previousLeft + y[0]) * 0.5f;
            right[i] = (previousRight + y[1]) * 0.5f;
            previousLeft = y[2];
            previousRight = y[3];
        }

        delayDown[0] = previousLeft;
        delayDown[1] = previousRight;
        std::copy (s, s + count, down.state);
    });

    snapToZero (down);

    if (! delayed)
        return;

    // Both channels in one loop: their recursions are independent, so they overlap.
    auto inputLeft = lastInput[0], outputLeft = lastOutput[0];
    auto inputRight = lastInput[1], outputRight = lastOutput[1];
    const auto a = thiranCoefficient;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = left[i], y = right[i];
        outputLeft = inputLeft + a * (x - outputLeft);
        outputRight = inputRight + a * (y - outputRight);
        inputLeft = x;
        inputRight = y;
        left[i] = outputLeft;
        right[i] = outputRight;
    }

    lastInput[0] = inputLeft;
    lastOutput[0] = outputLeft;
    lastInput[1] = inputRight;
    lastOutput[1] = outputRight;
}
