#include "EffectTestSupport.h"

#include "engine/effects/DriveEffect.h"
#include "engine/effects/FlangerDelayLine.h"

using namespace effecttest;

// At depth 0 the flanger is a fixed 0.3 ms comb: 12 samples at 40 kHz, each pass scaled by the
// feedback (written back inverted when it is negative).
TEST (Flanger, DepthZeroIsAFixedCombWithFeedback)
{
    for (const float feedback : { 0.0f, 0.5f, -0.95f })
    {
        SCOPED_TRACE (feedback);
        FlangerDelayLine flanger;
        flanger.prepare (40000.0, 1);
        EXPECT_EQ (flanger.getLineLength(), 804);

        auto buffer = silence (1, 200);
        buffer.setSample (0, 0, 1.0f);
        flanger.process (buffer, 1.0f, 0.0f, feedback, 1.0f);

        for (int k = 1; k <= 5; ++k)
            EXPECT_NEAR (buffer.getSample (0, 12 * k), std::pow (feedback, (float) (k - 1)), 1.0e-5f) << "pass " << k;

        EXPECT_NEAR (buffer.getSample (0, 0), 0.0f, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (0, 13), 0.0f, 1.0e-6f);
    }
}

// A ramp through the flanger at full wet comes out late by exactly the delay of the sweep, so the
// sweep can be read off each channel: the right one runs a quarter cycle ahead of the left.
TEST (Flanger, RightChannelSweepsAQuarterCycleAhead)
{
    constexpr double rate = 48000.0;
    constexpr float lfoRate = 5.0f, depth = 0.8f;
    FlangerDelayLine flanger;
    flanger.prepare (rate, 2);

    constexpr int n = 9600; // one LFO cycle
    Buffer buffer (2, n);

    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, (float) i);

    flanger.process (buffer, lfoRate, depth, 0.0f, 1.0f);

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 400; i < n; i += 7)
        {
            const auto phase = (double) i * lfoRate / rate + (c == 1 ? 0.25 : 0.0);
            const auto lfo = std::sin (juce::MathConstants<double>::twoPi * phase);
            const auto expected = ((lfo * 0.5 + 0.5) * depth * 0.005 + 0.0003) * rate;
            ASSERT_NEAR ((double) i - buffer.getSample (c, i), expected, 0.01) << "channel " << c << " sample " << i;
        }
    }
}

// Depth, feedback and mix glide over 10 ms rather than jump, after the first block.
TEST (Flanger, SettingChangesGlide)
{
    FlangerDelayLine flanger;
    flanger.prepare (48000.0, 1);
    auto first = sine (1, 480, 300.0, 48000.0);
    flanger.process (first, 0.3f, 0.5f, 0.0f, 0.0f);
    EXPECT_LT (largestDifference (first, sine (1, 480, 300.0, 48000.0), 0), 1.0e-6f) << "mix 0 is dry";

    // Mix jumps to 1: the first sample is still nearly dry.
    auto dc = Buffer (1, 480);
    juce::FloatVectorOperations::fill (dc.getWritePointer (0), 1.0f, 480);
    flanger.reset();
    flanger.process (dc, 0.3f, 0.0f, 0.0f, 0.0f);
    auto step = Buffer (1, 2);
    step.setSample (0, 0, 0.0f);
    step.setSample (0, 1, 0.0f);
    flanger.process (step, 0.3f, 0.0f, 0.0f, 1.0f);
    // Wet is the delayed DC (1), dry is 0: the output shows the mix after one smoothing step.
    const auto coefficient = 1.0 - std::exp (-1.0 / (0.01 * 48000.0));
    EXPECT_NEAR (step.getSample (0, 0), coefficient, 1.0e-5);
}

// The phaser's two channels share one sweep: the same signal on both sides comes out the same.
TEST (Phaser, ChannelsShareOneSweepAndLongBlocksArePieced)
{
    Rig whole (44100.0, 256, 2), pieces (44100.0, 256, 2);

    for (auto* rig : { &whole, &pieces })
    {
        rig->enable (4);
        rig->set ("fx_phaser_mix", 1.0f);
        rig->set ("fx_phaser_rate", 3.0f);
    }

    auto a = noise (1, 3000);
    Buffer both (2, 3000);
    both.copyFrom (0, 0, a, 0, 0, 3000);
    both.copyFrom (1, 0, a, 0, 0, 3000);
    auto b = copyOf (both);
    whole.process (both);
    pieces.process (b, 256);
    EXPECT_LT (largestDifference (both, b, 0), 1.0e-6f);

    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (both.getSample (0, i), both.getSample (1, i));

    EXPECT_GT (largestDifference (both, a, 0), 0.05f);
}

TEST (Drive, SettingsFollowAmountToneAndRate)
{
    struct Case
    {
        float amount, tone;
        double rate;
        float preGain, postGain, toneHz;
    };

    const Case cases[] = {
        { 0.0f, 8000.0f, 48000.0, 1.0f, 1.0f, 8000.0f },
        { 1.0f, 8000.0f, 48000.0, 31.6228f, 0.125893f, 8000.0f }, // +30 dB in, -18 dB out
        { 0.5f, 20000.0f, 44100.0, 5.62341f, 0.354813f, 19845.0f }, // tone kept to 0.45 x rate
        { 0.4f, 500.0f, 96000.0, 3.98107f, 0.436516f, 1000.0f },    // and to 1000 Hz
    };

    for (const auto& c : cases)
    {
        const auto s = quillmere::makeDriveSettings (c.amount, c.tone, 0.7f, DriveType::fuzz, c.rate);
        EXPECT_NEAR (s.preGain, c.preGain, c.preGain * 1.0e-4f);
        EXPECT_NEAR (s.postGain, c.postGain, 1.0e-5f);
        EXPECT_NEAR (s.toneCoefficient, std::exp (-juce::MathConstants<double>::twoPi * c.toneHz / (8.0 * c.rate)), 1.0e-6);
        EXPECT_NEAR (s.dcPole, std::pow (0.995, 48000.0 / (8.0 * c.rate)), 1.0e-7);
        EXPECT_EQ (s.mix, 0.7f);
        EXPECT_EQ (s.type, DriveType::fuzz);
    }
}

TEST (Drive, Curves)
{
    struct Case
    {
        DriveType type;
        float in, out;
    };

    const Case cases[] = {
        { DriveType::tape, 0.5f, 0.462117f },
        { DriveType::tape, -3.0f, -0.995055f },
        { DriveType::tube, 0.0f, 0.0f },
        { DriveType::tube, 1.0f, 0.570411f },  // tanh 1.3 - tanh 0.3
        { DriveType::tube, -1.0f, -0.895680f }, // asymmetric
        { DriveType::diode, 1.0f, 0.840896f },  // 1 / 2^(1/4)
        { DriveType::diode, -2.0f, -0.984958f },
        { DriveType::fuzz, 0.0f, 0.15f },
        { DriveType::fuzz, 0.5f, 0.9f },
        { DriveType::fuzz, 10.0f, 1.0f },
        { DriveType::fuzz, -10.0f, -0.7f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (quillmere::driveShape (c.type, c.in), c.out, 2.0e-6f) << (int) c.type << " at " << c.in;
}

// The offset curves leave silence silent, and the DC blocker takes their offset off a signal.
TEST (Drive, OffsetCurvesKeepSilenceAndLoseTheirDc)
{
    for (const int type : { 1, 3 })
    {
        SCOPED_TRACE (type);
        Rig rig;
        rig.enable (5);
        rig.set ("fx_drive_type", (float) type);
        rig.set ("fx_drive_amount", 1.0f);

        if (type == 1)
        {
            auto quiet = silence (2, 4096);
            rig.process (quiet, 512);
            EXPECT_LT (peak (quiet), 1.0e-6f);
        }

        auto signal = sine (2, 96000, 220.0, 48000.0, 0.8f);
        rig.process (signal, 512);
        const auto mean = signal.getReadPointer (0);
        double sum = 0.0;

        for (int i = 48000; i < 96000; ++i)
            sum += mean[i];

        EXPECT_LT (std::abs (sum / 48000.0), 1.0e-3) << "no DC left";
        EXPECT_GT (signal.getRMSLevel (0, 48000, 48000), 0.01f);
    }
}

namespace
{
// The strongest spectral line outside the harmonics of `fundamentalBin`, relative to the
// fundamental, in dB: what aliasing folds back into the audible band.
double worstAliasDb (const float* samples, int order, int fundamentalBin)
{
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::blackmanHarris,
                                                false);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    std::copy (samples, samples + size, data.begin());
    window.multiplyWithWindowingTable (data.data(), (size_t) size);
    fft.performFrequencyOnlyForwardTransform (data.data());

    const auto fundamental = data[(size_t) fundamentalBin];
    float worst = 0.0f;

    for (int bin = 8; bin < size / 2; ++bin)
    {
        const auto harmonic = (bin + fundamentalBin / 2) / fundamentalBin;
        if (std::abs (bin - harmonic * fundamentalBin) <= 6)
            continue;

        worst = juce::jmax (worst, data[(size_t) bin]);
    }

    return 20.0 * std::log10 (worst / fundamental);
}
} // namespace

// A high sine driven hard makes harmonics far above the audible band; at eight times the rate
// they are filtered away instead of folding back as inharmonic images.
TEST (Drive, OversamplingKeepsAliasesDown)
{
    constexpr double rate = 44100.0;
    constexpr int order = 14, size = 1 << order;
    constexpr int bin = 4458; // about 12 kHz, on a bin
    const auto frequency = bin * rate / size;

    for (const int type : { 0, 1, 2 })
    {
        SCOPED_TRACE (type);
        Rig rig (rate, 512, 1);
        rig.enable (5);
        rig.set ("fx_drive_type", (float) type);
        rig.set ("fx_drive_amount", 0.5f);
        rig.set ("fx_drive_tone", 20000.0f);
        auto signal = sine (1, size + 4096, frequency, rate, 0.5f);
        rig.process (signal, 512);
        EXPECT_LT (worstAliasDb (signal.getReadPointer (0) + 4096, order, bin), -60.0);

        // Shaped at the plain rate, the same curve aliases far above that: the measure can tell.
        auto naive = sine (1, size, frequency, rate, 0.5f);
        const auto settings = quillmere::makeDriveSettings (0.5f, 20000.0f, 1.0f, (DriveType) type, rate);

        for (int i = 0; i < size; ++i)
            naive.setSample (0, i, quillmere::driveShape (settings.type, naive.getSample (0, i) * settings.preGain));

        EXPECT_GT (worstAliasDb (naive.getReadPointer (0), order, bin), -30.0);
    }
}

// At mix 0 the drive passes its input through the up- and down-sampling only: the same sine, late
// by the oversampling's latency.
TEST (Drive, MixZeroIsTheResampledInput)
{
    Rig rig;
    rig.enable (5);
    rig.set ("fx_drive_mix", 0.0f);
    rig.set ("fx_drive_amount", 1.0f);
    const auto input = sine (2, 9600, 1000.0, 48000.0, 0.5f);
    auto output = copyOf (input);
    rig.process (output, 512);

    float best = 1.0e9f;

    for (int lag = 0; lag < 64; ++lag)
    {
        float worst = 0.0f;

        for (int i = 2000; i < 9600; ++i)
            worst = juce::jmax (worst, std::abs (output.getSample (0, i) - input.getSample (0, i - lag)));

        best = juce::jmin (best, worst);
    }

    EXPECT_LT (best, 0.01f);
}
