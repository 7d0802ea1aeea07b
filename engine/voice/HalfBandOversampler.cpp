#include "engine/voice/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
// The framework's first-stage settings at normal quality.
constexpr float transitionUp = 0.12f * 0.5f, stopbandUp = -70.0f;
constexpr float transitionDown = 0.15f * 0.5f, stopbandDown = -60.0f;

// One direction's all-pass coefficients: the direct path's, then the delayed path's after its
// first section, which is the delay itself. The framework splits the joined list in halves, the
// larger half direct.
template <size_t directSize, size_t delayedSize>
void takeCoefficients (float transitionWidth, float stopbandDb, float (&direct)[directSize], float (&delayed)[delayedSize])
{
    constexpr auto directCount = (int) directSize, delayedCount = (int) delayedSize;
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        transitionWidth, stopbandDb);
    jassert (structure.directPath.size() == directCount && structure.delayedPath.size() == delayedCount + 1);

    for (int i = 0; i < std::min (directCount, structure.directPath.size()); ++i)
        direct[(size_t) i] = structure.directPath.getObjectPointer (i)->coefficients[0];

    for (int i = 0; i < std::min (delayedCount, structure.delayedPath.size() - 1); ++i)
        delayed[(size_t) i] = structure.delayedPath.getObjectPointer (i + 1)->coefficients[0];
}
} // namespace

voicelanes::Design designHalfBandOversampler()
{
    voicelanes::Design d;
    takeCoefficients (transitionUp, stopbandUp, d.upDirect, d.upDelayed);
    takeCoefficients (transitionDown, stopbandDown, d.downDirect, d.downDelayed);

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
    d.thiranDelay = delay > 0.0f;
    auto fraction = delay - std::floor (delay);

    if (fraction < 0.618f && delay >= 1.0f)
        fraction++;

    d.thiranCoefficient = (1 - fraction) / (1 + fraction);
    return d;
}
