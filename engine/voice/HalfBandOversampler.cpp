#include "engine/voice/HalfBandOversampler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The framework's first-stage settings at normal quality.
constexpr float transitionUp = 0.12f * 0.5f, stopbandUp = -70.0f;
constexpr float transitionDown = 0.15f * 0.5f, stopbandDown = -60.0f;

typedef float Lanes __attribute__ ((vector_size (16))); // left direct, right direct, left delayed, right delayed

// One first-order all-pass section on every lane: out = a x + s, s = x - a out.
inline Lanes allPass (Lanes x, Lanes a, Lanes& s) noexcept
{
    const auto out = a * x + s;
    s = x - a * out;
    return out;
}

void snapToZero (float* states, int count) noexcept
{
    for (int n = 0; n < count; ++n)
        juce::dsp::util::snapToZero (states[n]);
}
} // namespace

HalfBandOversampler::HalfBandOversampler()
    : up (design (transitionUp, stopbandUp)), down (design (transitionDown, stopbandDown))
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

    // As the framework's delay line sets itself up for it, in the same precision.
    delayed = delay > 0.0f;
    delay = std::clamp (delay, 0.0f, 8.0f);
    delayWhole = (int) std::floor (delay);
    delayFraction = delay - (float) delayWhole;

    if (delayFraction < 0.618f && delayWhole >= 1)
    {
        delayFraction++;
        delayWhole--;
    }

    thiranCoefficient = (1 - delayFraction) / (1 + delayFraction);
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

void HalfBandOversampler::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        std::fill (std::begin (stateUp[ch]), std::end (stateUp[ch]), 0.0f);
        std::fill (std::begin (stateDown[ch]), std::end (stateDown[ch]), 0.0f);
        std::fill (upsampled[ch].begin(), upsampled[ch].end(), 0.0f);
        delayDown[ch] = 0.0f;
        std::fill (std::begin (history[ch]), std::end (history[ch]), 0.0f);
        allPassOutput[ch] = 0.0f;
    }

    historyPosition = 0;
}

namespace
{
// Runs one sample through both paths of both channels: lanes 0 and 1 the direct path, 2 and 3
// the delayed one, each section's coefficient and state in its lane.
template <typename Path>
inline Lanes throughPaths (Lanes x, const Path& p, float (&state)[2][16]) noexcept
{
    const auto shared = p.delayedStages;

    for (int n = 0; n < shared; ++n)
    {
        const Lanes a { p.direct[n], p.direct[n], p.delayed[n], p.delayed[n] };
        Lanes s { state[0][n], state[1][n], state[0][p.directStages + n], state[1][p.directStages + n] };
        x = allPass (x, a, s);
        state[0][n] = s[0];
        state[1][n] = s[1];
        state[0][p.directStages + n] = s[2];
        state[1][p.directStages + n] = s[3];
    }

    // The direct path's one section more, when it has it.
    for (int n = shared; n < p.directStages; ++n)
    {
        const Lanes a { p.direct[n], p.direct[n], 0.0f, 0.0f };
        Lanes s { state[0][n], state[1][n], 0.0f, 0.0f };
        const auto out = allPass (x, a, s);
        x = Lanes { out[0], out[1], x[2], x[3] };
        state[0][n] = s[0];
        state[1][n] = s[1];
    }

    return x;
}
} // namespace

void HalfBandOversampler::processUp (const float* left, const float* right, int numSamples) noexcept
{
    auto* outLeft = upsampled[0].data();
    auto* outRight = upsampled[1].data();

    if (right == nullptr)
        right = left;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = throughPaths (Lanes { left[i], right[i], left[i], right[i] }, up, stateUp);
        outLeft[2 * i] = y[0];
        outRight[2 * i] = y[1];
        outLeft[2 * i + 1] = y[2];
        outRight[2 * i + 1] = y[3];
    }

    for (auto& channel : stateUp)
        snapToZero (channel, up.directStages + up.delayedStages);
}

void HalfBandOversampler::processDown (float* left, float* right, int numSamples) noexcept
{
    const auto* inLeft = upsampled[0].data();
    const auto* inRight = upsampled[1].data();

    if (right == nullptr)
        right = spareChannel.data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = throughPaths (Lanes { inLeft[2 * i], inRight[2 * i], inLeft[2 * i + 1], inRight[2 * i + 1] },
                                     down, stateDown);
        left[i] = (delayDown[0] + y[0]) * 0.5f;
        right[i] = (delayDown[1] + y[1]) * 0.5f;
        delayDown[0] = y[2];
        delayDown[1] = y[3];
    }

    for (auto& channel : stateDown)
        snapToZero (channel, down.directStages + down.delayedStages);

    if (! delayed)
        return;

    float* const channels[] = { left, right };
    constexpr int mask = historySize - 1;

    for (int i = 0; i < numSamples; ++i)
    {
        historyPosition = (historyPosition + 1) & mask;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& h = history[ch];
            h[historyPosition] = channels[ch][i];
            const auto newer = h[(historyPosition - delayWhole) & mask];
            const auto older = h[(historyPosition - delayWhole - 1) & mask];
            const auto out = delayFraction == 0.0f ? newer : older + thiranCoefficient * (newer - allPassOutput[ch]);
            allPassOutput[ch] = out;
            channels[ch][i] = out;
        }
    }
}
