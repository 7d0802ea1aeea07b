#include "engine/voice/VoiceLfos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr auto pan1 = (int) LfoDestination::osc1Pan;

// One sample of a voice's modulation steps, the wheel first, then the LFOs.
VoiceModulation step (VoiceLfos& m, float wheel = 0.0f)
{
    VoiceModulation sums;
    m.applyModWheel (wheel, sums);
    m.applyLfos (sums);
    return sums;
}

// The sums in the order of the LFO destinations ("Off" first, always 0).
std::array<double, numLfoDestinations> byDestination (const VoiceModulation& m)
{
    std::array<double, numLfoDestinations> d {};
    d[1] = m.cutoffSemitones;
    d[2] = m.resonanceOffset;
    d[3] = m.envelopeAmountSemitones;

    for (size_t n = 0; n < 4; ++n)
    {
        d[4 + n] = m.pitchOctaves[n];
        d[8 + n] = m.fmOffset[n];
        d[12 + n] = m.unisonOffset[n];
        d[16 + n] = m.panOffset[n];
    }

    return d;
}

VoiceLfos prepared (double sampleRate)
{
    VoiceLfos m;
    m.prepare (sampleRate);
    m.setModWheel ((int) ModWheelDestination::off, 0.0f);
    m.startNote (0.0f);
    return m;
}
} // namespace

// Each waveform, read at a destination that takes it unscaled, at the middle of each quarter of its
// cycle (away from the jumps), and its period in samples.
TEST (VoiceLfos, LfoShapesAndRates)
{
    struct Case
    {
        LfoWaveform waveform;
        float atEighths[4]; // values at phases 1/8, 3/8, 5/8, 7/8
    };

    const Case cases[] = {
        { LfoWaveform::sine, { 0.70711f, 0.70711f, -0.70711f, -0.70711f } },
        { LfoWaveform::square, { 1.0f, 1.0f, -1.0f, -1.0f } },
        { LfoWaveform::saw, { -0.75f, -0.25f, 0.25f, 0.75f } },
        { LfoWaveform::triangle, { -0.5f, 0.5f, 0.5f, -0.5f } },
    };

    constexpr double sampleRate = 48000.0;

    for (const auto rate : { 0.05f, 1.0f, 6.0f, 20.0f })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "waveform " << (int) c.waveform << ", " << rate << " Hz");
            auto m = prepared (sampleRate);
            m.setLfo (0, true, (int) c.waveform, rate, pan1, 1.0f);
            const auto period = (size_t) std::lround (sampleRate / rate);
            std::vector<float> values;

            for (size_t i = 0; i <= period + period / 8; ++i)
                values.push_back (step (m).panOffset[0]);

            for (size_t q = 0; q < 4; ++q)
                EXPECT_NEAR (values[(2 * q + 1) * period / 8], c.atEighths[q], 2.0e-3f) << "quarter " << q;

            EXPECT_NEAR (values[period + period / 8], values[period / 8], 1.0e-3f); // one whole cycle
        }
    }
}

// What one unit of LFO means at each kind of destination, with the depth's sign; every other
// destination stays at 0.
TEST (VoiceLfos, LfoDestinationsAndScales)
{
    struct Case
    {
        int destination;
        float depth, expected;
    };

    const Case cases[] = {
        { (int) LfoDestination::filterCutoff, 1.0f, 48.0f },    // semitones
        { (int) LfoDestination::filterCutoff, -0.25f, -12.0f },
        { (int) LfoDestination::filterResonance, 1.0f, 5.0f },
        { (int) LfoDestination::filterEnv, 0.5f, 24.0f },       // semitones of envelope amount
        { (int) LfoDestination::osc1Detune, 0.5f, 0.5f },       // octaves
        { (int) LfoDestination::osc1Detune + 3, -1.0f, -1.0f },
        { (int) LfoDestination::osc1Fm + 1, 0.3f, 0.3f },
        { (int) LfoDestination::osc1Unison + 2, 0.7f, 0.7f },
        { (int) LfoDestination::osc1Pan + 3, -0.6f, -0.6f },
    };

    for (const auto& c : cases)
    {
        auto m = prepared (48000.0);
        m.setLfo (1, true, (int) LfoWaveform::square, 1.0f, c.destination, c.depth); // square: 1 at phase 0
        const auto sums = byDestination (step (m));

        for (int d = 0; d < numLfoDestinations; ++d)
            EXPECT_FLOAT_EQ ((float) sums[(size_t) d], d == c.destination ? c.expected : 0.0f)
                << "destination " << c.destination << ", entry " << d;
    }
}

TEST (VoiceLfos, LfosOnOneDestinationAddUp)
{
    // Two sines in phase at full depth on the cutoff swing ±96 semitones; a third on Off adds nothing.
    auto m = prepared (48000.0);
    m.setLfo (0, true, (int) LfoWaveform::sine, 2.0f, (int) LfoDestination::filterCutoff, 1.0f);
    m.setLfo (1, true, (int) LfoWaveform::sine, 2.0f, (int) LfoDestination::filterCutoff, 1.0f);
    m.setLfo (2, true, (int) LfoWaveform::square, 2.0f, (int) LfoDestination::off, 1.0f);
    float high = 0.0f, low = 0.0f;

    for (int i = 0; i < 24000; ++i)
    {
        const auto sums = step (m);
        high = std::max (high, sums.cutoffSemitones);
        low = std::min (low, sums.cutoffSemitones);
        ASSERT_EQ (sums.resonanceOffset, 0.0f);
    }

    EXPECT_NEAR (high, 96.0f, 0.01f);
    EXPECT_NEAR (low, -96.0f, 0.01f);
}

TEST (VoiceLfos, SettingsAreClampedToTheirRanges)
{
    struct Case
    {
        float rate, depth;
        int waveform, destination;
        double expectedPeriodSeconds;
        float expectedPeak;
    };

    const Case cases[] = {
        { 100.0f, 3.0f, 9, (int) LfoDestination::osc1Pan, 0.05, 1.0f }, // 20 Hz, depth 1, triangle
        { 0.001f, -3.0f, -4, (int) LfoDestination::osc1Pan, 20.0, 1.0f }, // 0.05 Hz, depth -1, sine
        { 1.0f, 1.0f, 0, 99, 1.0, 1.0f },                                 // last destination: OSC 4 Pan
    };

    constexpr double sampleRate = 1000.0;

    for (const auto& c : cases)
    {
        auto m = prepared (sampleRate);
        m.setLfo (2, true, c.waveform, c.rate, c.destination, c.depth);
        const auto entry = (size_t) std::clamp (c.destination, 0, numLfoDestinations - 1);
        const auto period = (size_t) std::lround (c.expectedPeriodSeconds * sampleRate);
        std::vector<float> values;

        for (size_t i = 0; i <= period; ++i)
            values.push_back ((float) byDestination (step (m))[entry]);

        float peak = 0.0f;

        for (auto v : values)
            peak = std::max (peak, std::abs (v));

        EXPECT_NEAR (peak, c.expectedPeak, 1.0e-3f) << "rate " << c.rate;
        EXPECT_NEAR (values[period], values[0], 1.0e-3f) << "rate " << c.rate;
        EXPECT_GT (std::abs (values[period / 4] - values[0]), 0.5f) << "rate " << c.rate;
    }
}

// An LFO that is off keeps its phase, and a full note start sends every phase back to 0.
TEST (VoiceLfos, PhasesHoldWhileOffAndRestartWithTheNote)
{
    auto m = prepared (1000.0);
    m.setLfo (0, true, (int) LfoWaveform::saw, 1.0f, pan1, 1.0f);

    for (int i = 0; i < 250; ++i)
        step (m);

    m.setLfo (0, false, (int) LfoWaveform::saw, 1.0f, pan1, 1.0f);

    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (step (m).panOffset[0], 0.0f);

    m.setLfo (0, true, (int) LfoWaveform::saw, 1.0f, pan1, 1.0f);
    EXPECT_NEAR (step (m).panOffset[0], -0.5f, 1.0e-6f); // phase 1/4, where it stopped

    m.startNote (0.0f);
    EXPECT_NEAR (step (m).panOffset[0], -1.0f, 1.0e-6f);
}

// The wheel follows its position through a 10 ms smoothing at every rate: 63 % of a jump in 10 ms.
TEST (VoiceLfos, ModWheelSmoothingTakesTenMilliseconds)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        auto m = prepared (sampleRate);
        m.setModWheel ((int) ModWheelDestination::filterCutoff, 100.0f);
        const auto samples = (int) std::lround (0.01 * sampleRate);
        float cutoff = 0.0f;

        for (int i = 0; i < samples; ++i)
            cutoff = step (m, 1.0f).cutoffSemitones;

        EXPECT_NEAR (cutoff / 48.0f, 1.0 - std::exp (-1.0), 0.005) << sampleRate << " Hz";
    }
}

// Vibrato: ±amount semitones at 5.5 Hz on every oscillator; Filter Cutoff: 48 × amount × wheel
// semitones; Off: nothing.
TEST (VoiceLfos, ModWheelDestinations)
{
    struct Case
    {
        ModWheelDestination destination;
        float amount, wheel;
        float vibratoSemitones, cutoffSemitones;
    };

    const Case cases[] = {
        { ModWheelDestination::vibrato, 100.0f, 1.0f, 1.0f, 0.0f },
        { ModWheelDestination::vibrato, 50.0f, 1.0f, 0.5f, 0.0f },
        { ModWheelDestination::vibrato, 100.0f, 0.5f, 0.5f, 0.0f },
        { ModWheelDestination::filterCutoff, 50.0f, 1.0f, 0.0f, 24.0f },
        { ModWheelDestination::filterCutoff, 250.0f, 1.0f, 0.0f, 48.0f }, // amount held to 100 %
        { ModWheelDestination::off, 100.0f, 1.0f, 0.0f, 0.0f },
    };

    constexpr double sampleRate = 44100.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "destination " << (int) c.destination << ", amount " << c.amount);
        VoiceLfos m;
        m.prepare (sampleRate);
        m.setModWheel ((int) c.destination, c.amount);
        m.startNote (c.wheel); // the smoothing starts at the wheel's position
        float peak = 0.0f;
        int rising = 0;
        float previous = 0.0f;

        for (int i = 0; i < (int) sampleRate; ++i)
        {
            const auto sums = step (m, c.wheel);

            for (size_t n = 1; n < 4; ++n)
                ASSERT_EQ (sums.pitchOctaves[n], sums.pitchOctaves[0]);

            const auto semitones = (float) sums.pitchOctaves[0] * 12.0f;
            peak = std::max (peak, std::abs (semitones));
            rising += previous < 0.0f && semitones >= 0.0f ? 1 : 0;
            previous = semitones;
            ASSERT_NEAR (sums.cutoffSemitones, c.cutoffSemitones, 1.0e-4f);
        }

        EXPECT_NEAR (peak, c.vibratoSemitones, 1.0e-3f);

        if (c.vibratoSemitones > 0.0f)
        {
            EXPECT_NEAR (rising, 5, 1); // 5.5 cycles in the second
        }
    }
}

// The vibrato's phase moves only while the wheel is routed to it; the smoothing always runs.
TEST (VoiceLfos, VibratoPhaseHoldsWhileRoutedElsewhere)
{
    constexpr double sampleRate = 1100.0; // 200 samples per vibrato cycle
    auto m = prepared (sampleRate);
    m.setModWheel ((int) ModWheelDestination::vibrato, 100.0f);
    m.startNote (1.0f);

    for (int i = 0; i < 50; ++i) // a quarter cycle
        step (m, 1.0f);

    m.setModWheel ((int) ModWheelDestination::off, 100.0f);

    for (int i = 0; i < 77; ++i)
        step (m, 0.0f); // the smoothed wheel falls meanwhile

    m.setModWheel ((int) ModWheelDestination::vibrato, 100.0f);
    const auto sums = step (m, 0.0f);
    const auto expectedWheel = std::exp (-78.0 / (0.01 * sampleRate));
    EXPECT_NEAR (sums.pitchOctaves[0] * 12.0, expectedWheel, 1.0e-4); // at the crest, sin = 1
}
