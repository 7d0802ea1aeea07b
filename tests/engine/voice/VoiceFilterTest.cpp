#include "engine/voice/VoiceFilter.h"
#include "engine/voice/LadderFilter.h"
#include "tests/support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr int chunkSize = 256;

// Drives one VoiceFilter the way a voice does: settings per chunk, cutoff and resonance per sample,
// then the chunk filtered in place. The input goes to both channels; channel 0 comes back.
struct FilterRig
{
    FilterRig (double rate, const VoiceFilter::Controls& c) : sampleRate (rate), controls (c)
    {
        filter.prepare (rate, chunkSize);
        filter.setControls (controls, note, velocity);
    }

    std::vector<float> run (const std::vector<float>& input)
    {
        juce::ScopedNoDenormals noDenormals;
        std::vector<float> output (input.size());

        for (size_t start = 0; start < input.size(); start += chunkSize)
        {
            const auto n = (int) std::min ((size_t) chunkSize, input.size() - start);
            filter.setControls (controls, note, velocity);

            for (int i = 0; i < n; ++i)
            {
                const auto t = start + (size_t) i;
                filter.computeSample (i, envelope, 0.0f, cutoffOffset ? cutoffOffset (t) : 0.0f,
                                      resonanceOffset ? resonanceOffset (t) : 0.0f);

                for (int ch = 0; ch < 2; ++ch)
                    scratch.setSample (ch, i, input[t]);
            }

            filter.process (scratch, n);

            for (int i = 0; i < n; ++i)
                output[start + (size_t) i] = scratch.getSample (0, i);
        }

        return output;
    }

    double sampleRate;
    VoiceFilter::Controls controls;
    VoiceFilter filter;
    juce::AudioBuffer<float> scratch { 2, chunkSize };
    int note = 60;
    float velocity = 1.0f;
    float envelope = 0.0f;
    std::function<float (size_t)> cutoffOffset, resonanceOffset;
};

std::vector<float> sine (double frequency, double sampleRate, size_t length, float amplitude)
{
    std::vector<float> s (length);

    for (size_t i = 0; i < length; ++i)
        s[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / sampleRate);

    return s;
}

// Amplitude of the component at `frequency` in y[from..], by projection over whole periods.
double amplitudeAt (const std::vector<float>& y, double frequency, double sampleRate, size_t from)
{
    const auto period = sampleRate / frequency;
    const auto periods = std::floor ((double) (y.size() - from) / period);
    const auto length = (int) std::llround (periods * period);
    return quillmere::test::projectedAmplitude (y.data() + from, length, frequency, sampleRate);
}

VoiceFilter::Controls filterOn (int character, int mode, float cutoff, float resonance = 0.707f)
{
    VoiceFilter::Controls c;
    c.enabled = true;
    c.character = character;
    c.mode = mode;
    c.cutoff = cutoff;
    c.resonance = resonance;
    return c;
}

std::vector<float> noise (size_t length, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> n (length);

    for (auto& v : n)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return n;
}

float peakOf (const std::vector<float>& y, size_t from = 0)
{
    float peak = 0.0f;

    for (size_t i = from; i < y.size(); ++i)
        peak = std::max (peak, std::abs (y[i]));

    return peak;
}

constexpr int clean = (int) FilterCharacter::clean, ladder = (int) FilterCharacter::ladder,
              acid = (int) FilterCharacter::acid, vintage = (int) FilterCharacter::vintageSvf;
constexpr auto none = std::numeric_limits<double>::quiet_NaN();

// Small-signal gain in dB of a fresh filter at `frequency`.
double gainDb (double sampleRate, const VoiceFilter::Controls& controls, double frequency)
{
    constexpr float amplitude = 0.01f;
    FilterRig rig (sampleRate, controls);
    const auto settle = (size_t) (0.1 * sampleRate);
    const auto y = rig.run (sine (frequency, sampleRate, settle + 8192, amplitude));
    return 20.0 * std::log10 (amplitudeAt (y, frequency, sampleRate, settle) / amplitude);
}
} // namespace


// Each character and mode measured with small sines around a 500 Hz cutoff: the gain at the cutoff,
// the pass band, and the slope of each stop side in dB per octave (a 12 dB mode falls 12 dB an
// octave; a 12 dB band pass is a two-pole filter, 6 dB an octave on each side).
TEST (VoiceFilter, EachModeHasItsCutoffPositionAndSlope)
{
    struct Case
    {
        int character, mode;
        double atCutoff, passBand, lowSlope, highSlope;
    };

    const Case cases[] = {
        // Clean: two linear state-variable filters; the 24 dB modes stack two at the same Q.
        { clean, 0, -3.01, 0.0, 12.0, none },
        { clean, 1, -6.02, 0.0, 24.0, none },
        { clean, 2, -3.01, 0.0, none, 12.0 },
        { clean, 3, -6.02, 0.0, none, 24.0 },
        { clean, 4, -3.01, none, 6.0, 6.0 },
        { clean, 5, -6.02, none, 12.0, 12.0 },
        // Ladder: four one-pole stages, each 3 dB down at the cutoff, with the output gains.
        { ladder, 0, -3.22, 2.67, 12.0, none },
        { ladder, 1, -8.12, 3.65, 24.0, none },
        { ladder, 2, -5.04, 0.85, none, 12.0 },
        { ladder, 3, -10.75, 1.02, none, 24.0 },
        { ladder, 4, -3.74, none, 6.0, 6.0 },
        { ladder, 5, -6.80, none, 12.0, 12.0 },
        // Acid: the first stage an octave higher, so its low cuts keep a first-order leak.
        { acid, 0, -4.07, 2.66, 6.0, none },
        { acid, 1, -4.22, -0.76, 6.0, none },
        { acid, 2, -2.69, 1.21, none, 12.0 },
        { acid, 3, -8.42, 1.36, none, 23.0 }, // the octave-up stage is not yet at its full slope
        { acid, 4, -2.56, none, 6.0, 5.5 },
        { acid, 5, -6.05, none, 11.5, 11.0 },
        // Vintage SVF: 24 dB modes are a fourth-order Butterworth, 3 dB down at the cutoff; the
        // band pass peaks at 0.81.
        { vintage, 0, -3.01, 0.0, 12.0, none },
        { vintage, 1, -3.01, 0.0, 24.0, none },
        { vintage, 2, -3.01, 0.0, none, 12.0 },
        { vintage, 3, -3.01, 0.0, none, 24.0 },
        { vintage, 4, -1.83, none, 6.0, 6.0 },
        { vintage, 5, -3.66, none, 12.0, 12.0 },
    };

    constexpr double cutoff = 500.0;

    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "character " << c.character << ", mode " << c.mode << ", "
                                             << sampleRate << " Hz");
            const auto controls = filterOn (c.character, c.mode, (float) cutoff);
            const auto gain = [&] (double f) { return gainDb (sampleRate, controls, f); };
            const auto lowCut = c.mode <= (int) FilterMode::lowCut24;

            EXPECT_NEAR (gain (cutoff), c.atCutoff, 0.3);

            if (! std::isnan (c.passBand))
            {
                EXPECT_NEAR (gain (lowCut ? 8.0 * cutoff : cutoff / 8.0), c.passBand, 0.3);
            }

            if (! std::isnan (c.lowSlope))
            {
                EXPECT_NEAR (gain (cutoff / 4.0) - gain (cutoff / 8.0), c.lowSlope, 1.0);
            }

            if (! std::isnan (c.highSlope))
            {
                EXPECT_NEAR (gain (4.0 * cutoff) - gain (8.0 * cutoff), c.highSlope, 1.0);
            }
        }
    }
}

// The ladder's feedback reaches self-oscillation at the top of the resonance range and rings on at
// a steady level near its cutoff; just below the top it dies away. The other characters never
// self-oscillate.
TEST (VoiceFilter, LadderSelfOscillatesAtFullResonance)
{
    struct Case
    {
        int character;
        float resonance;
        double ringFrequency; // 0: the ringing dies away
    };

    const Case cases[] = {
        { ladder, 10.0f, 1000.0 }, { ladder, 9.0f, 0.0 },
        { acid, 10.0f, 1215.0 },   { acid, 9.0f, 0.0 }, // the first stage's doubled coefficient tunes it up
        { clean, 10.0f, 0.0 },     { vintage, 10.0f, 0.0 },
    };

    constexpr double sampleRate = 48000.0;

    for (const auto& c : cases)
    {
        for (int mode = 0; mode < numFilterModes; ++mode)
        {
            SCOPED_TRACE (testing::Message() << "character " << c.character << ", resonance " << c.resonance
                                             << ", mode " << mode);
            FilterRig rig (sampleRate, filterOn (c.character, mode, 1000.0f, c.resonance));
            std::vector<float> input ((size_t) sampleRate, 0.0f);
            input[10] = 1.0f;
            const auto y = rig.run (input);
            const auto tailStart = (size_t) (0.8 * sampleRate);
            const auto tail = peakOf (y, tailStart);

            EXPECT_LT (peakOf (y), 2.0f);

            if (c.ringFrequency > 0.0)
            {
                EXPECT_GT (tail, 0.1f);
                int rising = 0;

                for (auto i = tailStart; i < y.size(); ++i)
                    rising += y[i - 1] < 0.0f && y[i] >= 0.0f ? 1 : 0;

                EXPECT_NEAR ((double) rising / 0.2, c.ringFrequency, 0.03 * c.ringFrequency);
            }
            else
            {
                EXPECT_LT (tail, 0.001f);
            }
        }
    }
}

// Loud noise through every character and mode at every resonance and sample rate, with the cutoff
// swept over its whole range and the resonance jumped by modulation: the output stays finite and
// bounded. "Clean" is linear, so its bound is the stacked 24 dB peak (Q² at resonance 10).
TEST (VoiceFilter, StaysBoundedAtAnySettingAndRate)
{
    for (const auto sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        const auto length = (size_t) (0.06 * sampleRate);
        const auto input = noise (length, 2.0f, 7);

        for (int character = 0; character < numFilterCharacters; ++character)
        {
            for (int mode = 0; mode < numFilterModes; ++mode)
            {
                for (const auto resonance : { 0.1f, 0.707f, 9.0f, 10.0f })
                {
                    for (const auto fat : { 0.0f, 100.0f })
                    {
                        auto controls = filterOn (character, mode, 1000.0f, resonance);
                        controls.drive = fat;
                        FilterRig rig (sampleRate, controls);
                        const auto rate = sampleRate;
                        rig.cutoffOffset = [rate] (size_t t)
                        { return 96.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 20.0 * (double) t / rate); };
                        rig.resonanceOffset = [rate] (size_t t) { return std::fmod ((double) t / rate * 7.0, 1.0) < 0.5 ? 5.0f : -5.0f; };
                        const auto y = rig.run (input);
                        const auto finite = std::all_of (y.begin(), y.end(), [] (float v) { return std::isfinite (v); });

                        SCOPED_TRACE (testing::Message() << sampleRate << " Hz, character " << character << ", mode "
                                                         << mode << ", resonance " << resonance << ", fat " << fat);
                        EXPECT_TRUE (finite);
                        EXPECT_LT (peakOf (y), character == clean ? 250.0f : 6.0f);
                    }
                }
            }
        }
    }
}

// "Filter Fat" raises the small-signal level by 1 + (gain / tanh (gain) - 1) × mix, gain = 1 + 5 × fat
// and mix = 4 × fat up to 1, and normalises a full-scale signal back to a peak near 1.
TEST (VoiceFilter, FatDrivesAndSaturates)
{
    struct Case
    {
        float fat;
        double smallSignalGain;
    };

    const Case cases[] = { { 0.0f, 1.0 }, { 10.0f, 1.263 }, { 25.0f, 2.301 }, { 100.0f, 6.0 } };
    constexpr double sampleRate = 48000.0, frequency = 1000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fat " << c.fat);
        // A low cut at 20 Hz passes 1 kHz untouched, so only the drive shapes the level.
        auto controls = filterOn (clean, (int) FilterMode::lowCut12, 20.0f);
        controls.drive = c.fat;
        const auto settle = (size_t) (0.05 * sampleRate);

        FilterRig small (sampleRate, controls);
        const auto quiet = small.run (sine (frequency, sampleRate, settle + 4800, 0.001f));
        EXPECT_NEAR (amplitudeAt (quiet, frequency, sampleRate, settle) / 0.001, c.smallSignalGain, 0.01);

        FilterRig loud (sampleRate, controls);
        const auto full = loud.run (sine (frequency, sampleRate, settle + 4800, 1.0f));
        const auto thirdHarmonic = amplitudeAt (full, 3.0 * frequency, sampleRate, settle)
                                   / amplitudeAt (full, frequency, sampleRate, settle);
        EXPECT_LT (peakOf (full, settle), 1.1f);

        if (c.fat == 0.0f)
        {
            EXPECT_LT (thirdHarmonic, 0.001);
        }
        else
        {
            EXPECT_GT (thirdHarmonic, c.fat >= 25.0f ? 0.05 : 0.01);
        }
    }
}

TEST (VoiceFilter, OffPassesTheSignalUnchangedWithoutDrive)
{
    auto controls = filterOn (ladder, (int) FilterMode::highCut24, 200.0f, 10.0f);
    controls.enabled = false;
    controls.drive = 100.0f;
    FilterRig rig (48000.0, controls);
    const auto input = noise (2000, 1.0f, 3);

    EXPECT_EQ (rig.run (input), input);
}

// A ringing filter falls silent at once after reset, in every character.
TEST (VoiceFilter, ResetClearsEveryState)
{
    for (int character = 0; character < numFilterCharacters; ++character)
    {
        SCOPED_TRACE (testing::Message() << "character " << character);
        FilterRig rig (48000.0, filterOn (character, (int) FilterMode::bandPass24, 800.0f, 10.0f));
        rig.run (noise (1000, 1.0f, 5));
        rig.filter.reset();
        EXPECT_EQ (peakOf (rig.run (std::vector<float> (1000, 0.0f))), 0.0f);
    }
}

TEST (VoiceFilter, MonoFiltersTheFirstChannelAlike)
{
    constexpr double sampleRate = 48000.0;
    const auto controls = filterOn (vintage, (int) FilterMode::highCut12, 300.0f, 2.0f);
    const auto input = noise (chunkSize, 0.5f, 11);

    FilterRig stereo (sampleRate, controls);
    const auto expected = stereo.run (input);

    VoiceFilter filter;
    filter.prepare (sampleRate, chunkSize);
    filter.setControls (controls, 60, 1.0f);
    juce::AudioBuffer<float> signal (2, chunkSize);

    for (int i = 0; i < chunkSize; ++i)
    {
        filter.computeSample (i, 0.0f, 0.0f, 0.0f, 0.0f);
        signal.setSample (0, i, input[(size_t) i]);
        signal.setSample (1, i, 0.25f);
    }

    filter.process (signal, chunkSize);

    for (int i = 0; i < chunkSize; ++i)
        EXPECT_EQ (signal.getSample (0, i), expected[(size_t) i]);
}

// The per-sample cutoff: base × 2^((envelope amount × envelope + modulation + key offset) / 12),
// held to 20 Hz .. 0.45 × the sample rate.
TEST (VoiceFilter, CutoffFollowsEnvelopeKeyVelocityAndModulation)
{
    struct Case
    {
        const char* what;
        double sampleRate;
        float cutoff, envelopeAmount, envelope, envelopeAmountOffset, keyTrack;
        int note;
        float velocityAmount, velocity, cutoffOffset, expected;
    };

    const Case cases[] = {
        { "wide open at 44.1 kHz", 44100.0, 20000.0f, 0, 0, 0, 0, 60, 0, 1, 0, 19845.0f },
        { "wide open at 96 kHz", 96000.0, 20000.0f, 0, 0, 0, 0, 60, 0, 1, 0, 20000.0f },
        { "envelope +48 at full", 48000.0, 100.0f, 48, 1, 0, 0, 60, 0, 1, 0, 1600.0f },
        { "envelope -48 at half", 48000.0, 1000.0f, -48, 0.5f, 0, 0, 60, 0, 1, 0, 250.0f },
        { "LFO on the envelope amount", 48000.0, 1000.0f, 0, 1, 24, 0, 60, 0, 1, 0, 4000.0f },
        { "key track 100 %, note 72", 48000.0, 1000.0f, 0, 0, 0, 100, 72, 0, 1, 0, 2000.0f },
        { "key track 100 %, note 48", 48000.0, 1000.0f, 0, 0, 0, 100, 48, 0, 1, 0, 500.0f },
        { "key track 50 %, note 84", 48000.0, 1000.0f, 0, 0, 0, 50, 84, 0, 1, 0, 2000.0f },
        { "key track off, note 84", 48000.0, 1000.0f, 0, 0, 0, 0, 84, 0, 1, 0, 1000.0f },
        { "velocity 100 %, velocity 0.5", 48000.0, 1000.0f, 0, 0, 0, 0, 60, 100, 0.5f, 0, 353.553f },
        { "velocity 100 %, velocity 0", 48000.0, 1000.0f, 0, 0, 0, 0, 60, 100, 0, 0, 125.0f },
        { "velocity 50 %, velocity 1", 48000.0, 1000.0f, 0, 0, 0, 0, 60, 50, 1, 0, 1000.0f },
        { "two LFOs up", 48000.0, 1000.0f, 0, 0, 0, 0, 60, 0, 1, 96, 21600.0f },
        { "two LFOs down", 48000.0, 1000.0f, 0, 0, 0, 0, 60, 0, 1, -96, 20.0f },
        { "mod wheel half up", 48000.0, 1000.0f, 0, 0, 0, 0, 60, 0, 1, 24, 4000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VoiceFilter filter;
        filter.prepare (c.sampleRate, chunkSize);
        VoiceFilter::Controls controls = filterOn (clean, 3, c.cutoff);
        controls.envelopeAmount = c.envelopeAmount;
        controls.keyTrack = c.keyTrack;
        controls.velocityAmount = c.velocityAmount;
        filter.setControls (controls, c.note, c.velocity);
        filter.computeSample (0, c.envelope, c.envelopeAmountOffset, c.cutoffOffset, 0.0f);
        EXPECT_NEAR (filter.getCutoff (0), c.expected, c.expected * 1.0e-4f);
    }
}

TEST (VoiceFilter, ResonanceTakesItsOffsetWithinItsRange)
{
    const std::pair<float, float> cases[] = { { 0.0f, 0.707f }, { 5.0f, 5.707f }, { 20.0f, 10.0f }, { -5.0f, 0.1f } };

    for (const auto& [offset, expected] : cases)
    {
        VoiceFilter filter;
        filter.prepare (48000.0, chunkSize);
        filter.setControls (filterOn (ladder, 3, 1000.0f), 60, 1.0f);
        filter.computeSample (0, 0.0f, 0.0f, 0.0f, offset);
        EXPECT_FLOAT_EQ (filter.getResonance (0), expected) << "offset " << offset;
    }
}

// A new cutoff target glides in log2 with a 12 ms time constant (63 % of the octaves in 12 ms), and
// the resonance likewise; the first call of a note and a whole new parameter state jump at once.
TEST (VoiceFilter, CutoffAndResonanceSmoothing)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");
        VoiceFilter filter;
        filter.prepare (sampleRate, chunkSize);
        filter.setControls (filterOn (clean, 3, 100.0f, 1.0f), 60, 1.0f);
        filter.computeSample (0, 0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ (filter.getCutoff (0), 100.0f); // the first call jumps

        filter.setControls (filterOn (clean, 3, 1600.0f, 9.0f), 60, 1.0f);
        const auto timeConstant = (int) std::lround (0.012 * sampleRate);
        float cutoff = 0.0f, resonance = 0.0f;

        for (int done = 0; done < timeConstant; done += chunkSize)
        {
            const auto n = std::min (chunkSize, timeConstant - done);

            for (int i = 0; i < n; ++i)
                filter.computeSample (i, 0.0f, 0.0f, 0.0f, 0.0f);

            cutoff = filter.getCutoff (n - 1);
            resonance = filter.getResonance (n - 1);
        }

        EXPECT_NEAR (std::log2 (cutoff / 100.0f), 4.0 * (1.0 - std::exp (-1.0)), 0.01);
        EXPECT_NEAR (resonance, 1.0 + 8.0 * (1.0 - std::exp (-1.0)), 0.02);

        // Long after, both sit exactly on their targets.
        for (int k = 0; k < (int) (0.3 * sampleRate); ++k)
            filter.computeSample (0, 0.0f, 0.0f, 0.0f, 0.0f);

        EXPECT_EQ (filter.getCutoff (0), 1600.0f);
        EXPECT_EQ (filter.getResonance (0), 9.0f);

        filter.setControls (filterOn (clean, 3, 300.0f, 2.0f), 60, 1.0f);
        filter.jumpToTargets();
        filter.computeSample (0, 0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ (filter.getCutoff (0), 300.0f);
        EXPECT_EQ (filter.getResonance (0), 2.0f);

        filter.restartSmoothing();
        filter.setControls (filterOn (clean, 3, 5000.0f, 0.707f), 60, 1.0f);
        filter.computeSample (0, 0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ (filter.getCutoff (0), 5000.0f);
        EXPECT_EQ (filter.getResonance (0), 0.707f);
    }
}

TEST (LadderFilter, FeedbackAndCompensation)
{
    struct Case
    {
        float resonance;
        bool acid;
        float feedback, compensation;
    };

    const Case cases[] = {
        { 0.707f, false, 0.0f, 1.0f }, { 10.0f, false, 4.15f, 3.49f }, { 0.1f, false, 0.0f, 1.0f },
        { 0.707f, true, 0.0f, 1.0f },  { 10.0f, true, 4.8f, 1.0f },
    };

    for (const auto& c : cases)
    {
        LadderFilter f;
        f.setCoefficients (1000.0f, c.resonance, 96000.0f, c.acid);
        EXPECT_NEAR (f.getFeedback(), c.feedback, 1.0e-4f) << c.resonance << (c.acid ? " acid" : "");
        EXPECT_NEAR (f.getCompensation(), c.compensation, 1.0e-4f) << c.resonance << (c.acid ? " acid" : "");
    }
}
