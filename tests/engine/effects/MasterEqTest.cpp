/*
 * Checks the master equaliser against an independent reference: four biquads, computed in double
 * precision and added up in dB. The steady-state test renders sines through the effect chain in
 * mono and stereo and compares their level with that sum. Two further tests call the bell design
 * and the smoothing directly, without audio. The last one changes a setting between two rendered
 * buffers, so the same rig must keep its state from one to the next.
 */
#include "EffectTestSupport.h"

#include "engine/effects/MasterEq.h"

#include <complex>

using namespace effecttest;

namespace
{
// The magnitude in dB at `frequency` of a biquad given by its cookbook coefficients.
double biquadDb (double b0, double b1, double b2, double a0, double a1, double a2, double frequency, double rate)
{
    // This is the one-sample delay, z to the power -1, on the unit circle, so b1 and b2 weigh the
    // input one and two samples back.
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / rate);
    const auto h = (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z);
    return 20.0 * std::log10 (std::abs (h));
}

// The field order matters, as the cases fill it by position. The defaults leave 1 kHz flat: both
// cuts sit at the ends of the range and both bells have no gain.
struct EqSetting
{
    double highPass = 20.0, lowBell = 250.0, lowGain = 0.0, highBell = 2500.0, highGain = 0.0, lowPass = 20000.0;
};

// The four stages' response, straight from the Audio EQ Cookbook with Q = 1 / sqrt (2).
double cookbookDb (const EqSetting& s, double f, double rate)
{
    // At 22050 Hz the top is 9922.5 Hz, so a 20000 Hz setting lands there.
    const auto top = 0.45 * rate;
    const auto limit = [top] (double hz) { return juce::jlimit (20.0, top, hz); };
    const auto angle = [rate] (double hz)
    {
        const auto w = juce::MathConstants<double>::twoPi * hz / rate;
        // The cookbook's alpha is sin (w) / (2Q), which for this Q is sin (w) / sqrt (2).
        return std::pair { std::cos (w), std::sin (w) / std::sqrt (2.0) };
    };

    double db = 0.0;
    {
        const auto [c, alpha] = angle (limit (s.highPass));
        db += biquadDb ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha, f, rate);
    }
    for (const auto& [hz, gain] : { std::pair { s.lowBell, s.lowGain }, std::pair { s.highBell, s.highGain } })
    {
        const auto [c, alpha] = angle (limit (hz));
        // The bell's centre gain is a squared, hence 40 and not 20: 18 dB gives a = 2.82 and a
        // gain of 7.94.
        const auto a = std::pow (10.0, gain / 40.0);
        db += biquadDb (1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a, f, rate);
    }
    {
        const auto [c, alpha] = angle (limit (s.lowPass));
        db += biquadDb ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha, f, rate);
    }
    return db;
}

// The rendered gain of the EQ at `frequency`, from a settled sine.
double renderedDb (const EqSetting& s, double frequency, double rate, int channels)
{
    Rig rig (rate, 512, channels);
    rig.enable (6);
    rig.set ("master_eq_hp_freq", (float) s.highPass);
    rig.set ("master_eq_low_freq", (float) s.lowBell);
    rig.set ("master_eq_low_gain", (float) s.lowGain);
    rig.set ("master_eq_high_freq", (float) s.highBell);
    rig.set ("master_eq_high_gain", (float) s.highGain);
    rig.set ("master_eq_lp_freq", (float) s.lowPass);

    const auto length = (int) rate;
    // At amplitude 0.1 even an 18 dB boost peaks near 0.8. Only the second half is measured, after
    // the start has died away.
    auto buffer = sine (channels, length, frequency, rate, 0.1f);
    rig.process (buffer, 512);
    const auto measured = length / 2;
    auto worst = 1000.0;

    for (int c = 0; c < channels; ++c)
    {
        const auto db = 20.0 * std::log10 (projectedAmplitude (buffer.getReadPointer (c) + length - measured, measured,
                                                          frequency, rate) / 0.1);
        // Holds channel 0's level, which the second channel is then compared with and which is
        // returned.
        worst = c == 0 ? db : worst;
        EXPECT_NEAR (db, worst, 1.0e-4) << "both channels alike";
    }

    return worst;
}
} // namespace

TEST (MasterEq, RenderedResponseFollowsTheCookbookFilters)
{
    struct Case
    {
        EqSetting setting;
        double rate, frequency;
        std::optional<double> known; // the response that the filters' shapes promise
    };

    const Case cases[] = {
        { {}, 44100.0, 1000.0, 0.0 },                                 // defaults: flat
        { {}, 44100.0, 19845.0, -3.0103 },                            // low pass kept to 0.45 x rate
        { { 20, 250, 18, 2500, 0, 20000 }, 48000.0, 250.0, 18.0 },    // a bell at its centre
        { { 20, 250, -18, 2500, 0, 20000 }, 48000.0, 250.0, -18.0 },
        { { 20, 250, 0, 2500, 7.5, 20000 }, 48000.0, 2500.0, 7.5 },
        { { 1000, 250, 0, 2500, 0, 20000 }, 48000.0, 1000.0, -3.0103 }, // a cut at its corner
        { { 1000, 250, 0, 2500, 0, 20000 }, 48000.0, 250.0, std::nullopt },
        { { 20, 250, 0, 2500, 0, 2000 }, 48000.0, 8000.0, std::nullopt },
        { { 80, 400, 6, 5000, -12, 12000 }, 96000.0, 3000.0, std::nullopt },
        { { 20000, 20, -18, 20000, 18, 20 }, 22050.0, 500.0, std::nullopt }, // every setting at an end
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("at " + juce::String (c.frequency) + " Hz, " + juce::String (c.rate) + " Hz rate");
        const auto formula = cookbookDb (c.setting, c.frequency, c.rate);

        // Tests the reference itself where the answer is known by theory, such as half power,
        // -3.0103 dB, at a cut's corner.
        if (c.known.has_value())
        {
            EXPECT_NEAR (formula, *c.known, 0.02);
        }

        for (const int channels : { 1, 2 })
            EXPECT_NEAR (renderedDb (c.setting, c.frequency, c.rate, channels), formula, 0.05);
    }
}

// With no gain a is 1, so numerator and denominator coincide and the bell cancels out.
TEST (MasterEq, BellAtZeroGainIsFlat)
{
    const auto c = quillmere::makePeakBiquad (44100.0, 250.0, 0.0);
    EXPECT_FLOAT_EQ (c.b1, c.a1);
    EXPECT_NEAR (c.b0, 1.0f, 1.0e-7f);
    EXPECT_NEAR (c.b2, c.a2, 1.0e-7f);
}

// A frequency moves in octaves with a 20 ms time constant and lands exactly on its target.
TEST (MasterEq, FrequencyGlidesInOctaves)
{
    constexpr double rate = 48000.0;
    EqSmoothing smoothing;
    smoothing.coefficient = 1.0f - (float) std::exp (-1.0 / (0.02 * rate));
    smoothing.jumpTo (quillmere::makeEqTargets (20.0f, 250.0f, 2500.0f, 20000.0f, 0.0f, 0.0f, rate));

    // The two gains come last here, unlike in EqSetting: 6 dB goes to the low bell.
    const auto targets = quillmere::makeEqTargets (2000.0f, 250.0f, 2500.0f, 20000.0f, 6.0f, 0.0f, rate);
    EXPECT_FALSE (smoothing.isMoving (targets, eqHighBell));
    EXPECT_TRUE (smoothing.isMoving (targets, eqLowBell)) << "a bell moves for its gain alone";

    int steps = 0;

    // The step limit ends the loop even if the glide never settles.
    while (smoothing.isMoving (targets, eqHighPass) && steps < 48000)
    {
        smoothing.advance (targets, eqHighPass);

        if (++steps == 960)
        {
            // 20 to 2000 Hz is 6.64 octaves; 63.2 % of that is 4.2 octaves, or 367 Hz.
            EXPECT_NEAR (smoothing.frequency (targets, eqHighPass), 367.0f, 5.0f) << "63 % of the way after 20 ms";
        }
    }

    // After 0.222 s, about 11 time constants, roughly 0.0001 octaves remain, and the glide closes
    // that gap in one step.
    EXPECT_NEAR (steps / rate, 0.222, 0.01);
    EXPECT_EQ (smoothing.frequency (targets, eqHighPass), 2000.0f);
}

// A glide reaches the filters: a high pass swept up takes the low end away within a few glide times.
TEST (MasterEq, RenderedGlideFollowsTheSetting)
{
    constexpr double rate = 48000.0;
    Rig rig (rate, 480, 2);
    rig.enable (6);
    // 4800 samples are 20 whole periods of 200 Hz, so the next sine continues without a phase
    // jump.
    auto settle = sine (2, 4800, 200.0, rate, 0.1f);
    rig.process (settle, 480);
    EXPECT_NEAR (projectedAmplitude (settle.getReadPointer (0) + 2400, 2400, 200.0, rate), 0.1, 0.001);

    rig.set ("master_eq_hp_freq", 2000.0f);
    auto glide = sine (2, 24000, 200.0, rate, 0.1f);
    rig.process (glide, 480);
    // In these first 10 ms the corner only climbs to about 122 Hz, still below the tone.
    const auto early = projectedAmplitude (glide.getReadPointer (0), 480, 200.0, rate);
    // Starts 0.4 s in, well after the 0.222 s glide has ended.
    const auto late = projectedAmplitude (glide.getReadPointer (0) + 19200, 4800, 200.0, rate);
    EXPECT_GT (early, 0.05) << "no jump";
    EXPECT_NEAR (20.0 * std::log10 (late / 0.1), cookbookDb ({ 2000, 250, 0, 2500, 0, 20000 }, 200.0, rate), 0.1);
}
