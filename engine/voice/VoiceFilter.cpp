#include "engine/voice/VoiceFilter.h"

#include <cmath>

namespace
{
// Fallback sizes for a voice that renders before it was ever prepared.
constexpr double unpreparedSampleRate = 44100.0;
constexpr int unpreparedChunkSize = 512;

constexpr float minimumCutoff = 20.0f;
constexpr float minimumResonance = 0.1f, maximumResonance = 10.0f;
constexpr double smoothingSnap = 0.00001;
} // namespace

VoiceFilter::VoiceFilter()
{
    // Sized so that a render before the first prepare still has somewhere to work; the smoothing
    // coefficient stays 1 until then.
    const auto coefficient = smoothingCoefficient;
    prepare (unpreparedSampleRate, unpreparedChunkSize);
    smoothingCoefficient = coefficient;
}

void VoiceFilter::prepare (double newSampleRate, int maxChunkSize)
{
    sampleRate = newSampleRate;
    maxCutoff = (float) (0.45 * newSampleRate);
    smoothingCoefficient = 1.0 - std::exp (-1.0 / (0.012 * newSampleRate));

    const auto size = (size_t) std::max (1, maxChunkSize);

    clean.reset();

    oversampler.prepare ((int) size);
    cutoffPerSample.assign (size, 0.0f);
    resonancePerSample.assign (size, 0.0f);
    ladder.reset();
    vintage.reset();
}

void VoiceFilter::reset() noexcept
{
    resetFilters();
    oversampler.reset();
}

void VoiceFilter::resetFilters() noexcept
{
    clean.reset();
    ladder.reset();
    vintage.reset();
}

void VoiceFilter::resetSecondStage() noexcept
{
    clean.resetStage (1);
}

void VoiceFilter::setControls (const Controls& c, int noteNumber, float velocity) noexcept
{
    enabled = c.enabled;
    mode = std::clamp (c.mode, 0, numFilterModes - 1);
    character = std::clamp (c.character, 0, numFilterCharacters - 1);
    cutoffTarget = c.cutoff;
    resonanceTarget = c.resonance;
    envelopeAmount = c.envelopeAmount;

    fat = std::clamp (c.drive / 100.0f, 0.0f, 1.0f);
    driveGain = 5.0f * fat + 1.0f;
    driveNormaliser = 1.0f / std::tanh (driveGain);
    driveMix = std::min (4.0f * fat, 1.0f);

    // Key tracking pivots on middle C; full velocity sensitivity takes up to three octaves off.
    keyOffset = (float) (noteNumber - 60) * std::clamp (c.keyTrack / 100.0f, 0.0f, 1.0f)
                + (velocity - 1.0f) * std::clamp (c.velocityAmount / 100.0f, 0.0f, 1.0f) * 36.0f;
    log2Target = std::log2 ((double) std::max (cutoffTarget, minimumCutoff));

    if (! smoothingInitialised)
    {
        jumpToTargets();
        smoothingInitialised = true;
    }
}

void VoiceFilter::jumpToTargets() noexcept
{
    smoothedLog2Cutoff = log2Target;
    smoothedResonance = (double) resonanceTarget;
}

void VoiceFilter::computeSample (int i, float filterEnvelope, float envelopeAmountOffset, float cutoffOffset,
                                 float resonanceOffset) noexcept
{
    // The cutoff glides in log2, so a change sweeps exponentially in Hz (12 ms time constant).
    if (smoothedLog2Cutoff != log2Target)
    {
        smoothedLog2Cutoff += (log2Target - smoothedLog2Cutoff) * smoothingCoefficient;

        if (std::abs (log2Target - smoothedLog2Cutoff) <= smoothingSnap)
            smoothedLog2Cutoff = log2Target;
    }

    const auto resonanceGoal = (double) resonanceTarget;

    if (smoothedResonance != resonanceGoal)
    {
        smoothedResonance += (resonanceGoal - smoothedResonance) * smoothingCoefficient;

        if (std::abs (resonanceGoal - smoothedResonance) <= smoothingSnap)
            smoothedResonance = resonanceGoal;
    }

    const auto base = smoothedLog2Cutoff == log2Target ? cutoffTarget : std::exp2 ((float) smoothedLog2Cutoff);
    const auto semitones = (envelopeAmount + envelopeAmountOffset) * filterEnvelope + cutoffOffset + keyOffset;
    const auto cutoff = semitones != 0.0f ? base * std::exp2 (semitones / 12.0f) : base;

    cutoffPerSample[(size_t) i] = std::clamp (cutoff, minimumCutoff, maxCutoff);
    resonancePerSample[(size_t) i] = std::clamp ((float) smoothedResonance + resonanceOffset, minimumResonance, maximumResonance);
}

float VoiceFilter::drive (float x) const noexcept
{
    // tanh (y) = 1 − 2 / (e^2y + 1): a quarter of the cost of std::tanh, off by at most a few
    // units of 1e-8 near 0, and exactly ±1 where e^2y overflows or vanishes.
    const auto shaped = 1.0f - 2.0f / (std::exp (2.0f * driveGain * x) + 1.0f);
    return x + (shaped * driveNormaliser - x) * driveMix;
}

void VoiceFilter::process (juce::AudioBuffer<float>& signal, int numChannels, int numSamples) noexcept
{
    if (! enabled)
    {
        oversampler.reset();
        return;
    }

    numChannels = std::clamp (std::min (numChannels, signal.getNumChannels()), 1, 2);
    numSamples = std::clamp (numSamples, 0, std::min (signal.getNumSamples(), (int) cutoffPerSample.size()));

    if (numSamples == 0)
        return;

    // Both channels go up and down: in mono the second one carries nothing of use.
    auto* left = signal.getWritePointer (0);
    auto* right = signal.getNumChannels() > 1 ? signal.getWritePointer (1) : nullptr;
    oversampler.processUp (left, right, numSamples);
    float* const channels[] = { oversampler.getUpsampled (0), oversampler.getUpsampled (numChannels - 1) };

    withFilterMode (mode, [&] (auto m) { processOversampled<decltype (m)::value> (channels, numChannels, numSamples); });

    oversampler.processDown (left, right, numSamples);

    if (character == (int) FilterCharacter::clean)
        withFilterMode (mode, [&] (auto m) { processClean<decltype (m)::value> (signal, numChannels, numSamples); });
}

template <int filterMode>
void VoiceFilter::processOversampled (float* const* channels, int numChannels, int numSamples) noexcept
{
    // The character and the drive as compile-time constants: the sample loop has no branch on
    // them.
    const auto withDrive = [&] (auto shaper)
    {
        constexpr auto kind = decltype (shaper)::value;

        if (fat > 0.0f)
            processShaped<filterMode, kind, true> (channels, numChannels, numSamples);
        else if constexpr (kind != Shaper::driveOnly)
            processShaped<filterMode, kind, false> (channels, numChannels, numSamples);
    };

    switch ((FilterCharacter) character)
    {
        case FilterCharacter::ladder: return withDrive (std::integral_constant<Shaper, Shaper::ladder>());
        case FilterCharacter::acid: return withDrive (std::integral_constant<Shaper, Shaper::acid>());
        case FilterCharacter::vintageSvf: return withDrive (std::integral_constant<Shaper, Shaper::vintage>());
        case FilterCharacter::clean:
        default: return withDrive (std::integral_constant<Shaper, Shaper::driveOnly>());
    }
}

template <int filterMode, VoiceFilter::Shaper kind, bool useDrive>
void VoiceFilter::processShaped (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto oversampledRate = (float) (2.0 * sampleRate);
    const auto shape = [&] (float v, int channel)
    {
        if constexpr (useDrive)
            v = drive (v);

        if constexpr (kind == Shaper::ladder || kind == Shaper::acid)
            return ladder.processSampleAs<filterMode, kind == Shaper::acid> (v, channel);
        else if constexpr (kind == Shaper::vintage)
            return vintage.processSample<filterMode> (v, channel);
        else
            return v;
    };

    auto lastCutoff = -1.0f, lastResonance = -1.0f;

    for (int m = 0; m < numSamples; ++m)
    {
        const auto cutoff = cutoffPerSample[(size_t) m];
        const auto resonance = resonancePerSample[(size_t) m];

        if (cutoff != lastCutoff || resonance != lastResonance)
        {
            if constexpr (kind == Shaper::ladder || kind == Shaper::acid)
                ladder.setCoefficients (cutoff, resonance, oversampledRate, kind == Shaper::acid);
            else if constexpr (kind == Shaper::vintage)
                vintage.setCoefficients (cutoff, resonance, oversampledRate, filterMode);

            lastCutoff = cutoff;
            lastResonance = resonance;
        }

        for (int j = 2 * m; j < 2 * m + 2; ++j)
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][j] = shape (channels[ch][j], ch);
    }
}

void VoiceFilter::CleanStages::reset() noexcept
{
    resetStage (0);
    resetStage (1);
}

void VoiceFilter::CleanStages::resetStage (int stage) noexcept
{
    s1[stage][0] = s1[stage][1] = s2[stage][0] = s2[stage][1] = 0.0f;
}

template <int filterMode>
void VoiceFilter::processClean (juce::AudioBuffer<float>& signal, int numChannels, int numSamples) noexcept
{
    constexpr auto steep = isSteepFilterMode (filterMode);
    constexpr int type = filterMode <= (int) FilterMode::lowCut24    ? 2
                         : filterMode <= (int) FilterMode::highCut24 ? 0
                                                                     : 1;

    float* const data[] = { signal.getWritePointer (0), signal.getWritePointer (numChannels - 1) };
    auto lastCutoff = -1.0f, lastResonance = -1.0f;

    // The states in a local copy: the signal's stores cannot alias it, so they stay in registers.
    auto stages = clean;

    for (int m = 0; m < numSamples; ++m)
    {
        const auto cutoff = cutoffPerSample[(size_t) m];
        const auto resonance = resonancePerSample[(size_t) m];

        if (cutoff != lastCutoff || resonance != lastResonance)
        {
            stages.setCoefficients (cutoff, resonance, sampleRate);
            lastCutoff = cutoff;
            lastResonance = resonance;
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto y = stages.process<type> (0, ch, data[ch][m]);

            if constexpr (steep)
                y = stages.process<type> (1, ch, y);

            data[ch][m] = y;
        }
    }

    clean = stages;
}
