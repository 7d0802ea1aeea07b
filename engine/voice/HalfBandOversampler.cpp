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

// Runs one sample through both paths of both channels: each first-order all-pass section is
// out = a x + s, s = x - a out, on all four lanes at once.
HalfBandOversampler::Lanes HalfBandOversampler::throughSections (Lanes x, Sections& sections) noexcept
{
    for (int n = 0; n < sections.shared; ++n)
    {
        const auto a = sections.coefficient[n];
        auto& s = sections.state[n];
        const auto out = a * x + s;
        s = x - a * out;
        x = out;
    }

    // The direct path's one section more, when it has it: the delayed lanes pass unchanged.
    for (int n = sections.shared; n < sections.count; ++n)
    {
        const auto a = sections.coefficient[n];
        auto& s = sections.state[n];
        const auto out = a * x + s;
        s = x - a * out;
        x = Lanes { out[0], out[1], x[2], x[3] };
    }

    return x;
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

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = throughSections (Lanes { left[i], right[i], left[i], right[i] }, up);
        outLeft[2 * i] = y[0];
        outRight[2 * i] = y[1];
        outLeft[2 * i + 1] = y[2];
        outRight[2 * i + 1] = y[3];
    }

    snapToZero (up);
}

void HalfBandOversampler::processDown (float* left, float* right, int numSamples) noexcept
{
    const auto* inLeft = upsampled[0].data();
    const auto* inRight = upsampled[1].data();

    if (right == nullptr)
        right = spareChannel.data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = throughSections (Lanes { inLeft[2 * i], inRight[2 * i], inLeft[2 * i + 1], inRight[2 * i + 1] },
                                        down);
        left[i] = (delayDown[0] + y[0]) * 0.5f;
        right[i] = (delayDown[1] + y[1]) * 0.5f;
        delayDown[0] = y[2];
        delayDown[1] = y[3];
    }

    snapToZero (down);

    if (! delayed)
        return;

    float* const channels[] = { left, right };

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* data = channels[ch];
        auto previousInput = lastInput[ch], previousOutput = lastOutput[ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            previousOutput = previousInput + thiranCoefficient * (x - previousOutput);
            previousInput = x;
            data[i] = previousOutput;
        }

        lastInput[ch] = previousInput;
        lastOutput[ch] = previousOutput;
    }
}
