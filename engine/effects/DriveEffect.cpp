/*
 * Distorts the master signal at eight times the sample rate and blends it with the dry signal. On
 * each block processDrive turns the parameters into one set of settings, then takes the buffer
 * piece by piece: the oversampler raises the rate, each channel goes through the curve, a DC
 * blocker and a tone low-pass, and the result is brought back down in place. The filter memories
 * in driveState and inside the oversamplers carry over between pieces and blocks, and resetDrive
 * clears both.
 */
#include "engine/effects/DriveEffect.h"

#include "engine/effects/EffectChain.h"

namespace quillmere
{
DriveSettings makeDriveSettings (float amount, float toneHz, float mix, DriveType type, double sampleRate) noexcept
{
    const auto oversampledRate = sampleRate * driveOversamplingFactor;

    DriveSettings settings;
    // Up to 30 dB of drive, of which the post gain takes back 60 percent in dB: amount 1 gives
    // 31.6 in and about 0.126 out, which is +30 dB and -18 dB.
    settings.preGain = std::pow (10.0f, amount * 30.0f / 20.0f);
    settings.postGain = std::pow (settings.preGain, -0.6f);

    auto tone = (double) toneHz;

    if (tone < 1000.0)
        tone = 1000.0;

    if (tone > 0.45 * sampleRate)
        tone = 0.45 * sampleRate;

    settings.toneCoefficient = (float) std::exp (-juce::MathConstants<double>::twoPi * tone / oversampledRate);
    // 0.995 per sample at 48 kHz, whatever the rate.
    settings.dcPole = (float) std::pow (0.995, 48000.0 / oversampledRate);
    settings.mix = mix;
    settings.type = type;
    return settings;
}
} // namespace quillmere

namespace
{
template <typename Shape>
void driveChannel (float* samples, size_t n, const DriveSettings& settings, DriveChannelState& state, Shape shape) noexcept
{
    const auto toneGain = 1.0f - settings.toneCoefficient;
    auto previousInput = state.dcPreviousInput;
    auto previousOutput = state.dcPreviousOutput;
    auto lowPass = state.toneLowPass;

    for (size_t i = 0; i < n; ++i)
    {
        const auto x = samples[i];
        const auto v = shape (x * settings.preGain) * settings.postGain;
        // Passes changes and lets a constant die away. The fuzz curve needs this: it turns silence
        // into a steady 0.15 before the post gain.
        const auto y = v - previousInput + settings.dcPole * previousOutput;
        previousInput = v;
        previousOutput = y;
        lowPass += (y - lowPass) * toneGain;
        // The dry part is taken at the oversampled rate too, so it goes through the same up and
        // down filters as the wet part and stays in step with it.
        samples[i] = settings.mix * lowPass + (1.0f - settings.mix) * x;
    }

    state.dcPreviousInput = previousInput;
    state.dcPreviousOutput = previousOutput;
    state.toneLowPass = lowPass;
}

// The curve is chosen once per call, so the sample loop carries no branch on the type.
void driveChannel (float* samples, size_t n, const DriveSettings& settings, DriveChannelState& state) noexcept
{
    using quillmere::driveShape;

    switch (settings.type)
    {
        case DriveType::tube:
            driveChannel (samples, n, settings, state, [] (float s) { return driveShape (DriveType::tube, s); });
            break;
        case DriveType::diode:
            driveChannel (samples, n, settings, state, [] (float s) { return driveShape (DriveType::diode, s); });
            break;
        case DriveType::fuzz:
            driveChannel (samples, n, settings, state, [] (float s) { return driveShape (DriveType::fuzz, s); });
            break;
        case DriveType::tape:
            driveChannel (samples, n, settings, state, [] (float s) { return driveShape (DriveType::tape, s); });
            break;
    }
}
} // namespace

void quillmere::EffectChain::processDrive (juce::AudioBuffer<float>& buffer)
{
    const auto& fx = effectSettingParameters;
    const auto settings = quillmere::makeDriveSettings (
        juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.driveAmount)),
        quillmere::readFloat (fx.driveTone),
        juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.driveMix)),
        (DriveType) quillmere::readChoice (fx.driveType, 4),
        currentSampleRate);

    const auto channels = (size_t) juce::jmin (buffer.getNumChannels(), 2);

    if (channels == 0)
        return;

    // The first oversampler is built for two channels, the second for one.
    auto& oversampler = driveOversamplers[channels == 1 ? 1 : 0];
    const auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, channels);
    const auto total = block.getNumSamples();
    const auto pieceLength = (size_t) preparedBlockSize;

    // The oversamplers were sized for preparedBlockSize samples, so a longer block is split: 1200
    // samples with 512 prepared run as 512, 512 and 176.
    for (size_t start = 0; start < total; start += pieceLength)
    {
        auto piece = block.getSubBlock (start, juce::jmin (pieceLength, total - start));
        auto up = oversampler.processSamplesUp (piece);

        for (size_t c = 0; c < channels; ++c)
            driveChannel (up.getChannelPointer (c), up.getNumSamples(), settings, driveState[c]);

        oversampler.processSamplesDown (piece);
    }
}

void quillmere::EffectChain::resetDrive()
{
    driveState = {};

    for (auto& oversampler : driveOversamplers)
        oversampler.reset();
}
