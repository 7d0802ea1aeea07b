#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;
constexpr float fullVoice = 0.12f; // velocity 1 at envelope level 1

struct LfoIds
{
    const char *enabled, *wave, *rate, *target, *depth;
};

const LfoIds lfoIds[] = {
    { "lfo_enabled", "lfo_wave", "lfo_rate", "lfo1_target", "lfo1_depth" },
    { "lfo2_enabled", "lfo2_wave", "lfo2_rate", "lfo2_target", "lfo2_depth" },
    { "lfo3_enabled", "lfo3_wave", "lfo3_rate", "lfo3_target", "lfo3_depth" },
};

void useLfo (ProcessorHarness& h, int lfo, int wave, float hz, int target, float depth)
{
    const auto& ids = lfoIds[lfo];
    h.setParameter (ids.enabled, 1.0f);
    h.setParameter (ids.wave, (float) wave);
    h.setParameter (ids.rate, hz);
    h.setParameter (ids.target, (float) target);
    h.setParameter (ids.depth, depth);
}

// The frequency of each cycle of a sine, from its upward zero crossings, with the cycle's time.
struct PitchPoint
{
    double seconds, frequency;
};

std::vector<PitchPoint> pitchTrack (const juce::AudioBuffer<float>& out, int start)
{
    std::vector<PitchPoint> track;
    const auto* x = out.getReadPointer (0);
    double previous = -1.0;

    for (int i = start + 1; i < out.getNumSamples(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const auto t = (double) (i - 1) + (double) x[i - 1] / (double) (x[i - 1] - x[i]);

            if (previous >= 0.0)
                track.push_back ({ 0.5 * (t + previous) / rate, rate / (t - previous) });

            previous = t;
        }
    }

    return track;
}
} // namespace

// A square LFO at depth 0.5 on "OSC 1 Detune" moves the oscillator half an octave up for the first
// half of each cycle and half an octave down for the second, whichever of the three LFOs it is.
TEST (LfoRender, SquareOnDetuneJumpsHalfAnOctave)
{
    for (int lfo = 0; lfo < 3; ++lfo)
    {
        SCOPED_TRACE (testing::Message() << "LFO " << lfo + 1);
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        useLfo (h, lfo, 1, 2.0f, 4, 0.5f);
        h.noteOn (69);
        const auto out = h.renderSeconds (0.5);
        const auto up = measureFrequency (out, 0, (int) (0.01 * rate), (int) (0.24 * rate), rate);
        const auto down = measureFrequency (out, 0, (int) (0.26 * rate), (int) (0.49 * rate), rate);

        EXPECT_NEAR (semitonesBetween (up, 440.0), 6.0, 0.01);
        EXPECT_NEAR (semitonesBetween (down, 440.0), -6.0, 0.01);
    }
}

// The mod wheel fully up on Vibrato swings every oscillator by ±amount semitones at 5.5 Hz.
TEST (LfoRender, ModWheelVibrato)
{
    for (const auto amount : { 100.0f, 50.0f })
    {
        SCOPED_TRACE (testing::Message() << "amount " << amount);
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        h.setParameter ("mod_wheel_target", 1.0f);
        h.setParameter ("mod_wheel_amount", amount);
        h.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127));
        h.noteOn (69);
        const auto track = pitchTrack (h.renderSeconds (2.0), 0);

        double high = -100.0, low = 100.0;
        int upwardCrossings = 0;

        for (size_t i = 1; i < track.size(); ++i)
        {
            const auto semitones = semitonesBetween (track[i].frequency, 440.0);
            high = std::max (high, semitones);
            low = std::min (low, semitones);
            upwardCrossings += semitonesBetween (track[i - 1].frequency, 440.0) < 0.0 && semitones >= 0.0 ? 1 : 0;
        }

        EXPECT_NEAR (high, amount / 100.0, 0.02);
        EXPECT_NEAR (low, -amount / 100.0, 0.02);
        EXPECT_NEAR (upwardCrossings, 11, 1); // 5.5 Hz over two seconds
    }
}

// The mod wheel on Filter Cutoff opens the cutoff by 48 × amount × wheel semitones, after its
// 10 ms smoothing.
TEST (LfoRender, ModWheelOpensTheCutoff)
{
    struct Case
    {
        int wheel;
        float amount;
        double semitones;
    };

    const Case cases[] = { { 127, 100.0f, 48.0 }, { 127, 50.0f, 24.0 }, { 64, 100.0f, 48.0 * 64.0 / 127.0 }, { 0, 100.0f, 0.0 } };
    constexpr int note = 91;        // 1568 Hz
    constexpr float cutoff = 98.0f; // four octaves below

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wheel " << c.wheel << ", amount " << c.amount);
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        h.setParameter ("master_filter_enabled", 1.0f);
        h.setParameter ("master_filter_character", 0.0f);
        h.setParameter ("master_filter_mode", 2.0f);
        h.setParameter ("master_filter_cutoff", cutoff);
        h.setParameter ("mod_wheel_target", 2.0f);
        h.setParameter ("mod_wheel_amount", c.amount);
        h.addEvent (juce::MidiMessage::controllerEvent (1, 1, c.wheel));
        h.noteOn (note);
        const auto out = h.renderSeconds (0.25);

        const auto f = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        const auto x = f / (cutoff * std::pow (2.0, c.semitones / 12.0));
        const auto expected = 1.0 / std::sqrt (1.0 + x * x * x * x); // 12 dB Butterworth low pass
        const auto measured = toneAmplitude (out, 0, (int) (0.05 * rate), out.getNumSamples(), f, rate) / fullVoice;
        EXPECT_NEAR (20.0 * std::log10 (measured), 20.0 * std::log10 (expected), 0.2);
    }
}

// Two sine LFOs in phase at full depth on "Filter Cutoff" swing it ±96 semitones from 1 kHz, far
// past both limits: the cutoff stops at 0.45 × the sample rate and at 20 Hz, in every character, and
// the note is heard wide open at the crest and all but silent in the trough.
TEST (LfoRender, TwoLfosOnTheCutoffStopAtItsLimits)
{
    for (const auto sampleRate : { 44100.0, 96000.0 })
    {
        for (int character = 0; character < 4; ++character)
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, character " << character);
            ProcessorHarness h (sampleRate);
            h.useDrySingleOscillator();
            h.setParameter ("osc1_volume", -20.0f);
            h.setParameter ("master_filter_enabled", 1.0f);
            h.setParameter ("master_filter_character", (float) character);
            h.setParameter ("master_filter_mode", 2.0f);
            h.setParameter ("master_filter_cutoff", 1000.0f);
            h.setParameter ("master_filter_resonance", 0.5f);
            useLfo (h, 0, 0, 1.0f, 1, 1.0f);
            useLfo (h, 1, 0, 1.0f, 1, 1.0f);
            h.noteOn (105); // 3520 Hz
            const auto out = h.render ((int) sampleRate);

            bool finite = true;

            for (int i = 0; i < out.getNumSamples(); ++i)
                finite = finite && std::isfinite (out.getSample (0, i));

            ASSERT_TRUE (finite);
            const auto at = [&] (double seconds) { return (int) (seconds * sampleRate); };
            const auto crest = peakOf (out, 0, at (0.2), at (0.3)) / (0.1f * fullVoice);
            const auto trough = peakOf (out, 0, at (0.7), at (0.8)) / (0.1f * fullVoice);
            EXPECT_NEAR (crest, 1.0f, 0.2f);
            EXPECT_LT (trough, 0.001f);
        }
    }
}
