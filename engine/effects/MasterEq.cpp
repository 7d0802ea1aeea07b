/*
 * Filters the master signal through four biquads in series: a high-pass, two bells and a low-pass.
 * On each block processMasterEq turns the parameters into limited targets, and EqSmoothing moves
 * towards them. The coefficients are worked out from where the glide stands and copied to both
 * channels, while each channel keeps its own filter memories. Those memories survive a change of
 * coefficients, so the sound runs on through a glide.
 */
#include "engine/effects/MasterEq.h"

#include "engine/OnePoleSmoothing.h"
#include "engine/effects/EffectChain.h"

#include <cmath>

namespace quillmere
{
BiquadCoefficients normaliseBiquad (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), (float) (a1 / a0), (float) (a2 / a0) };
}

namespace
{
struct BiquadAngle
{
    double cosine, alpha;
};

// Q = 1 / sqrt (2): the Butterworth-like shape of every stage.
BiquadAngle biquadAngle (double sampleRate, double frequency) noexcept
{
    // Alpha is sin w / (2Q), which for this Q is sin w / sqrt (2). For 12 kHz at a 48 kHz rate, w
    // is a quarter turn: the cosine is 0 and alpha about 0.707.
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    return { std::cos (w), std::sin (w) / std::sqrt (2.0) };
}
} // namespace

BiquadCoefficients makeHighPassBiquad (double sampleRate, double frequency) noexcept
{
    const auto [c, alpha] = biquadAngle (sampleRate, frequency);
    return normaliseBiquad ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoefficients makeLowPassBiquad (double sampleRate, double frequency) noexcept
{
    const auto [c, alpha] = biquadAngle (sampleRate, frequency);
    return normaliseBiquad ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoefficients makePeakBiquad (double sampleRate, double frequency, double gainDb) noexcept
{
    const auto [c, alpha] = biquadAngle (sampleRate, frequency);
    // Divided by 40 rather than 20 because a acts in both the numerator and the denominator, which
    // makes the gain at the centre a squared: 6 dB gives a = 1.413 and a gain of 1.995. At 0 dB
    // both sides are equal and the stage passes its input unchanged.
    const auto a = std::pow (10.0, gainDb / 40.0);
    return normaliseBiquad (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

EqTargets makeEqTargets (float highPassHz, float lowBellHz, float highBellHz, float lowPassHz, float lowGainDb,
                         float highGainDb, double sampleRate) noexcept
{
    // Keeps every stage below half the sample rate; at 48 kHz the top is 21600 Hz.
    const auto top = (float) (0.45 * sampleRate);
    // The order must be that of EqStageIndex, since the loop index is used as the stage.
    const float hz[] = { highPassHz, lowBellHz, highBellHz, lowPassHz };

    EqTargets targets;

    for (int j = 0; j < numEqStages; ++j)
    {
        const auto f = juce::jlimit (20.0f, top, hz[j]);
        targets.frequency[(size_t) j] = f;
        targets.log2Frequency[(size_t) j] = std::log2 ((double) f);
    }

    targets.gainDb = { (double) juce::jlimit (-18.0f, 18.0f, lowGainDb), (double) juce::jlimit (-18.0f, 18.0f, highGainDb) };
    return targets;
}
} // namespace quillmere

namespace
{
bool isBell (int stage) noexcept
{
    return stage == eqLowBell || stage == eqHighBell;
}

// Any stage but the low bell gives 1, so a caller must know that the stage is a bell.
size_t bellIndex (int stage) noexcept
{
    return stage == eqLowBell ? 0 : 1;
}
} // namespace

void EqSmoothing::jumpTo (const EqTargets& targets) noexcept
{
    log2Frequency = targets.log2Frequency;
    gainDb = targets.gainDb;
    initialised = true;
}

bool EqSmoothing::isMoving (const EqTargets& targets, int stage) const noexcept
{
    const auto j = (size_t) stage;

    if (log2Frequency[j] != targets.log2Frequency[j])
        return true;

    return isBell (stage) && gainDb[bellIndex (stage)] != targets.gainDb[bellIndex (stage)];
}

void EqSmoothing::advance (const EqTargets& targets, int stage) noexcept
{
    const auto j = (size_t) stage;
    // The step is in octaves: on the way from 100 to 400 Hz the midpoint is 200 Hz, not 250.
    quillmere::smoothTowards (log2Frequency[j], targets.log2Frequency[j], coefficient, 0.0001);

    if (isBell (stage))
    {
        const auto b = bellIndex (stage);
        quillmere::smoothTowards (gainDb[b], targets.gainDb[b], coefficient, 0.001);
    }
}

float EqSmoothing::frequency (const EqTargets& targets, int stage) const noexcept
{
    const auto j = (size_t) stage;
    // An arrived stage uses the stored target, as going through log2 and back could round to a
    // slightly different frequency.
    return log2Frequency[j] == targets.log2Frequency[j] ? targets.frequency[j] : (float) std::exp2 (log2Frequency[j]);
}

BiquadCoefficients EqSmoothing::coefficientsFor (const EqTargets& targets, int stage, double sampleRate) const noexcept
{
    const auto f = (double) frequency (targets, stage);

    switch (stage)
    {
        case eqHighPass: return quillmere::makeHighPassBiquad (sampleRate, f);
        case eqLowPass: return quillmere::makeLowPassBiquad (sampleRate, f);
        default: return quillmere::makePeakBiquad (sampleRate, f, gainDb[bellIndex (stage)]);
    }
}

void quillmere::EffectChain::processMasterEq (juce::AudioBuffer<float>& buffer)
{
    // Written this way round, the test also turns away a rate that is not a number.
    if (! (currentSampleRate > 0.0))
        return;

    const auto& eq = eqParameters;
    const auto targets = quillmere::makeEqTargets (quillmere::readFloat (eq.hpFreq),
                                                   quillmere::readFloat (eq.lowFreq),
                                                   quillmere::readFloat (eq.highFreq),
                                                   quillmere::readFloat (eq.lpFreq),
                                                   quillmere::readFloat (eq.lowGain),
                                                   quillmere::readFloat (eq.highGain),
                                                   currentSampleRate);
    auto& smoothing = eqSmoothing;

    if (! smoothing.initialised)
        smoothing.jumpTo (targets);

    const auto setStage = [&] (int stage)
    {
        const auto coefficients = smoothing.coefficientsFor (targets, stage, currentSampleRate);

        for (auto& channel : eqStages)
            channel[(size_t) stage].coefficients = coefficients;
    };

    // Needed even when nothing glides: after a jump no stage counts as moving, so the sample loop
    // below would leave the old coefficients in place.
    for (int stage = 0; stage < numEqStages; ++stage)
        setStage (stage);

    const auto channels = juce::jmin (buffer.getNumChannels(), 2);
    const auto n = buffer.getNumSamples();

    if (channels == 0)
        return;

    const auto filter = [this] (int channel, float x)
    {
        for (auto& stage : eqStages[(size_t) channel])
            x = stage.processSample (x);

        return x;
    };

    const auto anyMoving = [&]
    {
        for (int stage = 0; stage < numEqStages; ++stage)
            if (smoothing.isMoving (targets, stage))
                return true;

        return false;
    };

    // While a setting glides, the moving stages follow it sample by sample; once everything has
    // arrived the rest of the block runs with fixed coefficients.
    int i = 0;

    // The index carries on into the last loop: if the glide ends after 200 samples of 512, samples
    // 200 to 511 run there.
    for (; i < n && anyMoving(); ++i)
    {
        for (int stage = 0; stage < numEqStages; ++stage)
        {
            if (smoothing.isMoving (targets, stage))
            {
                // Stepped once per sample, before either channel is filtered, so both hear the
                // same coefficients.
                smoothing.advance (targets, stage);
                setStage (stage);
            }
        }

        for (int c = 0; c < channels; ++c)
        {
            auto* samples = buffer.getWritePointer (c);
            samples[i] = filter (c, samples[i]);
        }
    }

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);

        for (int k = i; k < n; ++k)
            samples[k] = filter (c, samples[k]);
    }
}

// Only the filter memories are cleared. The glide keeps its place, so settings changed while the
// EQ is off are glided to from there when it comes back on.
void quillmere::EffectChain::resetMasterEq()
{
    for (auto& channel : eqStages)
        for (auto& stage : channel)
            stage.clear();
}
