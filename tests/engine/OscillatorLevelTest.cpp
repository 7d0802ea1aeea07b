/*
 * Checks oscillator levels, panning and detuning by measuring rendered notes, and checks the
 * sample kernels underneath by calling them directly. The level tests render a high sine, read the
 * amplitude at the exact frequency where each detuned voice should lie, and compare it with a
 * formula worked out in the test. The kernel tests feed seeded random inputs to each available
 * instruction set and compare the results with the baseline set or with a scalar rule. Amplitudes
 * are relative to one full-velocity voice.
 */
#include "engine/voice/OscillatorBank.h"
#include "engine/voice/OscillatorLanes.h"
#include "engine/voice/OscillatorMath.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;
constexpr double fullVoice = 0.12; // velocity 1 at envelope level 1
constexpr int highNote = 100;      // 2637 Hz: a few cents apart is many analysis bins apart
const double highFrequency = 440.0 * std::pow (2.0, (highNote - 69) / 12.0);

// The frequency c cents away from the test note: 12 cents up is about 2655.4 Hz against 2637.0 Hz.
double cents (double c)
{
    return highFrequency * std::pow (2.0, c / 1200.0);
}

// One second of a high sine note after the attack, with the given parameters.
juce::AudioBuffer<float> renderHighNote (std::initializer_list<std::pair<const char*, float>> settings,
                                         bool cpuFriendly = false)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.processor().cpuFriendlyMode = cpuFriendly;

    // Applied after the dry patch, so a setting here overrides it, and before the note, so the
    // voice starts with it.
    for (const auto& [id, value] : settings)
        h.setParameter (id, value);

    h.noteOn (highNote);
    // The first 0.1 s is thrown away with the attack. The full second that follows resolves about
    // 1 Hz, while voices 8 cents apart lie some 12 Hz apart at this pitch, so each can be measured
    // alone.
    h.render (4800);
    return h.render ((int) rate);
}

double amplitudeAt (const juce::AudioBuffer<float>& out, int channel, double frequency)
{
    return toneAmplitude (out, channel, 0, out.getNumSamples(), frequency, rate);
}
} // namespace

TEST (OscillatorLevels, PeakOfOneSawAndLevelDivision)
{
    struct Case
    {
        int enabled;
        float volumeDb, velocity;
        double expectedPeak;
    };

    // Two or four enabled saws still expect one full voice: four at a quarter each, 0.03, add up
    // to 0.12. Decibels turn into factors by 10^(dB / 20), so -6 dB gives 0.501187 and -60 dB
    // gives 0.001.
    const Case cases[] = {
        { 1, 0.0f, 1.0f, fullVoice },          { 2, 0.0f, 1.0f, fullVoice },
        { 4, 0.0f, 1.0f, fullVoice },          { 1, -6.0f, 1.0f, fullVoice * 0.501187 },
        { 1, 0.0f, 0.5f, fullVoice * 0.5 },    { 1, -60.0f, 1.0f, fullVoice * 0.001 },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();

        // Identical saws in phase: the sum peaks at the sum of the levels, each divided by the
        // number of enabled oscillators.
        for (int n = 1; n <= 4; ++n)
        {
            const auto prefix = "osc" + juce::String (n) + "_";
            // Sets the switch for all four oscillators, so the number enabled never depends on
            // what the dry patch left on.
            h.setParameter (prefix + "enabled", n <= c.enabled ? 1.0f : 0.0f);
            h.setParameter (prefix + "wave", 2.0f);
            h.setParameter (prefix + "volume", c.volumeDb);
        }

        h.noteOn (57, c.velocity);
        const auto out = h.render (9600);
        // The second 0.1 s holds 22 cycles of the 220 Hz note. The 3 % margin also covers half
        // velocity arriving as 64 / 127, which is 0.8 % above 0.5.
        EXPECT_NEAR (peakOf (out, 0, 4800, 9600), c.expectedPeak, c.expectedPeak * 0.03)
            << c.enabled << " oscillators at " << c.volumeDb << " dB, velocity " << c.velocity;
    }
}

TEST (OscillatorLevels, PanLaw)
{
    // Pan, then the expected left and right gains. Only the side away from the pan is turned down,
    // by pan / 100: at 25 the left falls to 0.75 and the right stays at 1.
    const std::tuple<float, double, double> cases[] = {
        { 100.0f, 0.0, 1.0 }, { -50.0f, 1.0, 0.5 }, { 25.0f, 0.75, 1.0 }, { 0.0f, 1.0, 1.0 }, { -100.0f, 1.0, 0.0 }
    };

    for (const auto& [pan, left, right] : cases)
    {
        const auto out = renderHighNote ({ { "osc1_pan", pan } });
        EXPECT_NEAR (amplitudeAt (out, 0, highFrequency), fullVoice * left, 0.0005) << pan;
        EXPECT_NEAR (amplitudeAt (out, 1, highFrequency), fullVoice * right, 0.0005) << pan;
    }

    // The law itself: the near side stays at unity.
    float l = 0.0f, r = 0.0f;
    OscillatorBank::balanceGains (0.3f, l, r);
    EXPECT_FLOAT_EQ (l, 0.7f);
    EXPECT_FLOAT_EQ (r, 1.0f);
}

TEST (OscillatorLevels, UnisonStackPositions)
{
    // Four voices at -12, -4, +4, +12 cents, spread 0.65, each at a quarter of the level.
    const auto out = renderHighNote ({ { "unison_enabled", 1.0f },
                                       { "unison_voices", 1.0f },
                                       { "unison_detune", 12.0f },
                                       { "unison_spread", 0.65f },
                                       { "unison_mix", 1.0f } });

    for (int m = 0; m < 4; ++m)
    {
        // Spreads m = 0 to 3 evenly over -1 to 1. For m = 0, x is -1: 12 cents down, position
        // -0.65, gains 1 left and 0.35 right, so the amplitudes are 0.03 and 0.0105.
        const auto x = 2.0 * m / 3.0 - 1.0;
        const auto p = (float) x * 0.65f;
        float l = 1.0f, r = 1.0f;
        OscillatorBank::balanceGains (p, l, r);

        EXPECT_NEAR (amplitudeAt (out, 0, cents (12.0 * x)), fullVoice * l / 4.0, 0.0004) << m;
        EXPECT_NEAR (amplitudeAt (out, 1, cents (12.0 * x)), fullVoice * r / 4.0, 0.0004) << m;
    }

    // No plain oscillator at mix 1.
    EXPECT_LT (amplitudeAt (out, 0, highFrequency), 0.0005);
}

TEST (OscillatorLevels, TwoVoiceStackIsHardLeftAndRight)
{
    // The voices parameter is a choice index, not a count: 0 selects two voices here, as 1 selects
    // four in the test above.
    const auto out = renderHighNote ({ { "unison_enabled", 1.0f },
                                       { "unison_voices", 0.0f },
                                       { "unison_detune", 12.0f },
                                       { "unison_spread", 1.0f },
                                       { "unison_mix", 1.0f } });

    // At spread 1 the two positions are -1 and 1, where the far gain is 0. Each voice therefore
    // appears on one side only, at half the level, 0.06.
    EXPECT_NEAR (amplitudeAt (out, 0, cents (-12.0)), fullVoice / 2.0, 0.0004);
    EXPECT_LT (amplitudeAt (out, 1, cents (-12.0)), 0.0004);
    EXPECT_NEAR (amplitudeAt (out, 1, cents (12.0)), fullVoice / 2.0, 0.0004);
    EXPECT_LT (amplitudeAt (out, 0, cents (12.0)), 0.0004);
}

TEST (OscillatorLevels, UnisonMixBlendsWithThePlainOscillator)
{
    const auto half = renderHighNote ({ { "unison_enabled", 1.0f },
                                        { "unison_voices", 0.0f },
                                        { "unison_detune", 12.0f },
                                        { "unison_spread", 1.0f },
                                        { "unison_mix", 0.5f } });

    // The plain oscillator keeps half, 0.06. The other half is shared by two stack voices, so the
    // left one has 0.03.
    EXPECT_NEAR (amplitudeAt (half, 0, highFrequency), fullVoice * 0.5, 0.0004);
    EXPECT_NEAR (amplitudeAt (half, 0, cents (-12.0)), fullVoice * 0.25, 0.0004);

    // Mix 0: only the plain oscillator, sample for sample the same as unison off.
    const auto dry = renderHighNote ({ { "unison_enabled", 1.0f }, { "unison_voices", 3.0f }, { "unison_mix", 0.0f } });
    // Compared bit for bit, so mix 0 may not even add a rounding step to the plain path.
    const auto off = renderHighNote ({});

    for (int i = 0; i < dry.getNumSamples(); ++i)
        ASSERT_EQ (dry.getSample (0, i), off.getSample (0, i)) << i;
}

TEST (OscillatorLevels, ExtraVoicesKeepThePower)
{
    // Offsets of the extra voices as fractions of the full detune and pan, without the centre
    // voice: six normally, two in the CPU-friendly mode.
    struct Case
    {
        bool cpuFriendly;
        std::vector<double> offsets;
    };

    const Case cases[] = {
        { false, { -1.0, -2.0 / 3.0, -1.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0, 1.0 } },
        { true, { -1.0, 1.0 } },
    };

    for (const auto& c : cases)
    {
        for (const auto amount : { 1.0, 0.5 })
        {
            const auto out = renderHighNote ({ { "osc1_unison", (float) amount * 100.0f } }, c.cpuFriendly);
            const auto k = (double) c.offsets.size();
            // The centre has power 1 and each of k extra voices amount², so dividing by the root
            // of the sum keeps the total at 1. Six voices at amount 1 give 1 / √7, about 0.378,
            // and so a centre amplitude of 0.045.
            const auto norm = 1.0 / std::sqrt (1.0 + k * amount * amount);

            EXPECT_NEAR (amplitudeAt (out, 0, highFrequency), fullVoice * norm, 0.0004) << c.cpuFriendly;

            for (const auto offset : c.offsets)
            {
                float l = 1.0f, r = 1.0f;
                OscillatorBank::balanceGains ((float) (offset * amount), l, r);
                // The amount scales detune, pan and level together. At amount 0.5 the outermost of
                // six voices, offset 1, sits 12.5 cents up at position 0.5, so its left amplitude
                // is 0.12 × 0.5 × 0.632 × 0.5, about 0.019.
                const auto f = cents (offset * amount * 25.0);
                EXPECT_NEAR (amplitudeAt (out, 0, f), fullVoice * amount * norm * l, 0.0004) << offset;
                EXPECT_NEAR (amplitudeAt (out, 1, f), fullVoice * amount * norm * r, 0.0004) << offset;
            }
        }
    }
}

TEST (OscillatorBank, PolyBlepCorrectsOnlyNearTheStep)
{
    const double dt = 0.01;
    // Half a cycle is far more than one increment from the step, so nothing is corrected.
    EXPECT_DOUBLE_EQ (OscillatorBank::polyBlep (0.5, dt), 0.0);
    EXPECT_DOUBLE_EQ (OscillatorBank::polyBlep (0.0, dt), -1.0);
    // Half an increment after the step, u = 0.5, and 2u - u² - 1 gives -0.25.
    EXPECT_NEAR (OscillatorBank::polyBlep (0.005, dt), 2.0 * 0.5 - 0.25 - 1.0, 1.0e-12);
    // Half an increment before the step, u = -0.5, and u² + 2u + 1 gives 0.25. The tolerance
    // absorbs the rounding of 0.995 and of the division.
    EXPECT_NEAR (OscillatorBank::polyBlep (0.995, dt), 0.25 - 1.0 + 1.0, 1.0e-12);
}

TEST (OscillatorBank, SineAndCosineMatchTheLibrary)
{
    // The vectorisable sine and cosine stand in for std::sin and std::cos over a whole turn.
    double largest = 0.0;

    for (int i = 0; i < 1 << 20; ++i)
    {
        // The 0.37 keeps this even sweep off the exact eighths of a turn, which the next loop
        // takes on their own.
        const auto phase = (i + 0.37) / (double) (1 << 20);
        double s = 0.0, c = 0.0;
        oscillatormath::sinCosTwoPi (phase, s, c);
        const auto angle = oscillatormath::twoPi * phase;
        largest = std::max ({ largest, std::abs (s - std::sin (angle)), std::abs (c - std::cos (angle)) });
    }

    // Exact eighths, where a range reduction is likeliest to change branch, and the largest double
    // below a whole turn.
    for (const auto phase : { 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, std::nextafter (1.0, 0.0) })
    {
        double s = 0.0, c = 0.0;
        oscillatormath::sinCosTwoPi (phase, s, c);
        largest = std::max ({ largest, std::abs (s - std::sin (oscillatormath::twoPi * phase)),
                              std::abs (c - std::cos (oscillatormath::twoPi * phase)) });
    }

    EXPECT_LT (largest, 1.0e-15);
}

// Every kernel set this processor runs gives the same samples and phases as the baseline: the
// instruction set chosen at start-up never changes the sound.
TEST (OscillatorLanes, EveryInstructionSetRendersAlike)
{
    using namespace oscillatorlanes;
    const auto& choice = kernelChoice();
    // Set 0 is the reference for the comparison below, so the test cannot go on without it.
    ASSERT_GE (choice.count, 1);

    // A fixed seed gives the same inputs in each run, so a failure can be repeated.
    juce::Random random (7);
    LaneBlock block {};
    block.numLanes = maxLanes;

    for (int lane = 0; lane < maxLanes; ++lane)
    {
        block.phase[lane] = (std::uint32_t) random.nextInt64();
        block.increment[lane] = 0.001f + 0.05f * random.nextFloat();
        block.fixedDt[lane] = block.increment[lane];
        block.fixedInverseDt[lane] = 1.0f / block.increment[lane];
        // Phases are 32-bit integers in which a whole turn is 2^32, so they wrap by overflow. An
        // increment of 0.01 becomes a step of 42949672.
        block.fixedStep[lane] = (std::uint32_t) (block.increment[lane] * 4294967296.0);
        // A mask, all bits set or none. Every fifth lane gets 0, so both values occur within one
        // block.
        block.advance[lane] = lane % 5 == 4 ? 0 : -1;
        // Each gain is below 1 / maxLanes, so the gains of all lanes add up to less than 1 and an
        // absolute tolerance suits the sums.
        block.gainLeft[lane] = random.nextFloat() / maxLanes;
        block.gainRight[lane] = random.nextFloat() / maxLanes;
        // Every third lane an extra voice whose place and level follow a moving unison amount.
        block.extraMask[lane] = lane % 3 == 1 ? -1 : 0;
        block.positionPerAmount[lane] = block.extraMask[lane] != 0 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
        block.mixShare[lane] = random.nextFloat();
    }

    std::array<float, 64> multiplier {}, fmIndex {}, amount {}, norm {};
    // The tables hold rows per sample (with a multiplier) or per lane (along the samples): the
    // same random values serve both.
    std::vector<std::uint32_t> steps (tableSize);
    std::vector<float> increments (tableSize);

    for (size_t i = 0; i < multiplier.size(); ++i)
    {
        multiplier[i] = 0.5f + random.nextFloat();
        fmIndex[i] = random.nextFloat();
        amount[i] = i % 9 == 0 ? 0.0f : random.nextFloat(); // at 0 the extra voices hold
        // The same power rule as for six extra voices, so amount 0 gives 1.
        norm[i] = 1.0f / std::sqrt (1.0f + 6.0f * amount[i] * amount[i]);
    }

    for (size_t j = 0; j < steps.size(); ++j)
    {
        increments[j] = block.increment[j % maxLanes] * (0.99f + 0.02f * random.nextFloat());
        // Derived from the stored float, not from a new random value, so that step and increment
        // describe the same speed.
        steps[j] = (std::uint32_t) (increments[j] * 4294967296.0);
    }

    for (int waveform = 0; waveform < 3; ++waveform)
    {
        for (int fm = 0; fm < 2; ++fm)
        {
            // Walks the ways by their numeric order, which therefore matters: those from heldSteps
            // onwards count as running along the samples and get no multiplier.
            for (int way = perSample; way <= movingAlongSamples; ++way)
            {
                // The ways per sample with a multiplier, the ways along the samples without.
                const auto fixed = way >= heldSteps;
                const StretchInputs inputs { fixed ? nullptr : multiplier.data(), fmIndex.data(), 0, 64, amount.data(),
                                             norm.data(), increments.data(), steps.data(), increments.data() };
                // A kernel advances the phases in the block it is given, so each run starts from
                // its own copy of the same state.
                auto reference = block;
                std::array<float, 64> referenceLeft {}, referenceRight {};
                choice.sets[0]->tone[waveform][fm][way] (reference, inputs, referenceLeft.data(), referenceRight.data());

                for (int k = 1; k < choice.count; ++k)
                {
                    auto lanes = block;
                    std::array<float, 64> left {}, right {};
                    choice.sets[k]->tone[waveform][fm][way] (lanes, inputs, left.data(), right.data());

                    for (size_t i = 0; i < left.size(); ++i)
                    {
                        // Only the order of the lane sums differs.
                        EXPECT_NEAR (left[i], referenceLeft[i], 1.0e-6f) << choice.sets[k]->name << " " << waveform;
                        EXPECT_NEAR (right[i], referenceRight[i], 1.0e-6f) << choice.sets[k]->name << " " << waveform;
                    }

                    // Phases are integers, so no order of work can round them differently and they
                    // must match exactly.
                    for (int lane = 0; lane < maxLanes; ++lane)
                        EXPECT_EQ (lanes.phase[lane], reference.phase[lane]) << choice.sets[k]->name;
                }
            }
        }
    }
}

// The extra voices' steps along a moving unison amount are those of the scalar step rule in every
// instruction set: the same integer step, the same increment, held where the amount is 0.
TEST (OscillatorLanes, ExtraVoiceStepsMatchTheScalarRule)
{
    using namespace oscillatorlanes;
    const auto& choice = kernelChoice();
    juce::Random random (11);
    std::array<double, maxRunLength> ratio {};
    std::array<float, maxRunLength> amount {};

    for (size_t i = 0; i < ratio.size(); ++i)
    {
        // About 24 cents either way, close to the 25 cents that the extra voices reach at full
        // amount.
        ratio[i] = 0.986 + 0.028 * random.nextDouble();
        // Every seventh sample holds, so moving and held samples mix within one run.
        amount[i] = i % 7 == 0 ? 0.0f : random.nextFloat();
    }

    // From 20 Hz at 48 kHz up to 0.4 of a turn per sample, so both very small and very large steps
    // are rounded.
    for (const auto centre : { 20.0 / 48000.0, 0.0123456, 0.4 })
    {
        for (int k = 0; k < choice.count; ++k)
        {
            std::array<std::uint32_t, maxRunLength> steps {};
            std::array<float, maxRunLength> increments {};
            choice.sets[k]->extraSteps (ratio.data(), amount.data(), centre, 0.25f, maxRunLength, steps.data(),
                                        increments.data());

            for (size_t i = 0; i < ratio.size(); ++i)
            {
                const auto increment = centre * ratio[i];
                const auto moves = amount[i] > 0.0f;
                // Adding 0.5 before the cut to an integer rounds to the nearest step. Where the
                // amount is 0, as at i = 0 and 7, the step is 0 and the phase stands still.
                EXPECT_EQ (steps[i], moves ? (std::uint32_t) (std::int64_t) (increment * 4294967296.0 + 0.5) : 0u)
                    << choice.sets[k]->name << " " << i;
                // A held sample reports the 0.25 passed in above in place of its own increment; a
                // moving one reports the double product rounded once to float, hence the exact
                // comparison.
                EXPECT_EQ (increments[i], moves ? (float) increment : 0.25f) << choice.sets[k]->name << " " << i;
            }
        }
    }
}

