#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;
constexpr float fullVoice = 0.12f; // velocity 1 at envelope level 1

// The dry single oscillator through the voice filter. (A resonance of 0.707 lies between two steps
// of the parameter: the nearest is 0.71.)
void useFilter (ProcessorHarness& h, int character, int mode, float cutoff, float resonance = 0.71f)
{
    h.useDrySingleOscillator();
    h.setParameter ("master_filter_enabled", 1.0f);
    h.setParameter ("master_filter_character", (float) character);
    h.setParameter ("master_filter_mode", (float) mode);
    h.setParameter ("master_filter_cutoff", cutoff);
    h.setParameter ("master_filter_resonance", resonance);
}

double db (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

double noteFrequency (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// Amplitude of `frequency` in the steady part of a 0.25 s note.
double steadyAmplitude (ProcessorHarness& h, int note, double frequency, float velocity = 1.0f)
{
    h.noteOn (note, velocity);
    const auto out = h.renderSeconds (0.25);
    return toneAmplitude (out, 0, (int) (0.05 * rate), out.getNumSamples(), frequency, rate);
}
} // namespace

// A quiet saw (the non-linear characters stay linear) three octaves below the cutoff keeps its
// fundamental and loses the harmonics two octaves above, in every character of the 24 dB high cut.
TEST (FilterRender, HighCutShapesASawNote)
{
    struct Case
    {
        int character;
        float resonance;      // the ladders' feedback starts above 0.707
        double fundamentalDb; // the character's pass-band gain
    };

    const Case cases[] = { { 0, 0.71f, 0.0 }, { 1, 0.5f, 1.0 }, { 2, 0.5f, 1.36 }, { 3, 0.71f, 0.0 } };
    constexpr int note = 45; // 110 Hz
    constexpr float cutoff = 880.0f;

    const auto quietSaw = [] (ProcessorHarness& h)
    {
        h.setParameter ("osc1_wave", 2.0f);
        h.setParameter ("osc1_volume", -20.0f);
    };

    ProcessorHarness dry (rate), dryHigh (rate);

    for (auto* h : { &dry, &dryHigh })
    {
        h->useDrySingleOscillator();
        quietSaw (*h);
    }

    const auto dryFundamental = steadyAmplitude (dry, note, 110.0);
    const auto dryHarmonic = steadyAmplitude (dryHigh, note, 32 * 110.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "character " << c.character);
        ProcessorHarness low (rate), high (rate);

        for (auto* h : { &low, &high })
        {
            useFilter (*h, c.character, 3, cutoff, c.resonance);
            quietSaw (*h);
        }

        EXPECT_NEAR (db (steadyAmplitude (low, note, 110.0) / dryFundamental), c.fundamentalDb, 0.3);
        EXPECT_LT (db (steadyAmplitude (high, note, 32 * 110.0) / dryHarmonic), -38.0);
    }
}

// A sine through the 12 dB Clean high cut: its level shows where the cutoff went (a Butterworth
// low pass, |H|² = 1 / (1 + (f / fc)⁴)). Key tracking follows the note from middle C, velocity
// takes up to three octaves off, and the filter envelope scales its amount.
TEST (FilterRender, CutoffFollowsKeyVelocityAndEnvelope)
{
    struct Case
    {
        const char* what;
        int note;
        float velocity, keyTrack, velocityAmount, envelopeAmount, filterSustain;
        double semitones; // where the cutoff should be, from the knob, at exactly this velocity
    };

    const Case cases[] = {
        { "at the knob", 60, 1.0f, 0, 0, 0, 1, 0.0 },
        { "key track 100 %, octave up", 72, 1.0f, 100, 0, 0, 1, 12.0 },
        { "key track 100 %, octave down", 48, 1.0f, 100, 0, 0, 1, -12.0 },
        { "key track 50 %", 72, 1.0f, 50, 0, 0, 1, 6.0 },
        { "no key track", 72, 1.0f, 0, 0, 0, 1, 0.0 },
        { "velocity 100 % at half velocity", 60, 0.5f, 0, 100, 0, 1, -18.0 },
        { "velocity 100 % at full velocity", 60, 1.0f, 0, 100, 0, 1, 0.0 },
        { "envelope +12 at sustain 1", 60, 1.0f, 0, 0, 12, 1, 12.0 },
        { "envelope -24 at sustain 0.5", 60, 1.0f, 0, 0, -24, 0.5f, -12.0 },
        { "envelope +48 at sustain 0.25", 60, 1.0f, 0, 0, 48, 0.25f, 12.0 },
    };

    constexpr float cutoff = 262.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness h (rate);
        useFilter (h, 0, 2, cutoff);
        h.setParameter ("master_filter_keytrack", c.keyTrack);
        h.setParameter ("master_filter_velocity", c.velocityAmount);
        h.setParameter ("master_filter_env_amount", c.envelopeAmount);
        h.setParameter ("master_filter_attack", 0.001f);
        h.setParameter ("master_filter_decay", 0.001f);
        h.setParameter ("master_filter_sustain", c.filterSustain);

        const auto f = noteFrequency (c.note);
        // MIDI carries 64 / 127 for half velocity: 36 semitones per unit below 1 at 100 %.
        const auto velocity = juce::MidiMessage::noteOn (1, c.note, c.velocity).getFloatVelocity();
        const auto semitones = c.semitones + (double) (velocity - c.velocity) * 36.0 * c.velocityAmount / 100.0;
        const auto x = f / (cutoff * std::pow (2.0, semitones / 12.0));
        const auto expected = 1.0 / std::sqrt (1.0 + x * x * x * x);
        const auto measured = steadyAmplitude (h, c.note, f, c.velocity) / (fullVoice * velocity);
        EXPECT_NEAR (db (measured), db (expected), 0.15);
    }
}

TEST (FilterRender, FatDoesNothingWithTheFilterOff)
{
    ProcessorHarness plain (rate), fat (rate);

    for (auto* h : { &plain, &fat })
    {
        h->useDrySingleOscillator();
        h->setParameter ("osc1_wave", 2.0f);
        h->noteOn (45);
    }

    fat.setParameter ("master_filter_drive", 100.0f);
    const auto a = plain.render (2048);
    const auto b = fat.render (2048);

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// A new cutoff sweeps with a 12 ms time constant, but a whole new parameter state (a preset load)
// sets it at once: a few milliseconds later the note sounds as if it had started with it.
TEST (FilterRender, PresetLoadJumpsTheCutoffInsteadOfSweeping)
{
    constexpr int blockSize = 480, before = 10 * blockSize;
    const auto compareFrom = before + (int) (0.008 * rate), compareTo = before + (int) (0.02 * rate);

    ProcessorHarness reference (rate, blockSize);
    useFilter (reference, 0, 3, 4000.0f);
    reference.setParameter ("osc1_wave", 2.0f);
    reference.noteOn (45);
    const auto expected = reference.render (compareTo);

    for (const auto presetLoad : { true, false })
    {
        SCOPED_TRACE (presetLoad ? "preset load" : "parameter change");
        ProcessorHarness h (rate, blockSize);
        useFilter (h, 0, 3, 200.0f);
        h.setParameter ("osc1_wave", 2.0f);
        h.noteOn (45);
        auto out = h.render (before);

        if (presetLoad)
            ++h.processor().presetLoadCounter;

        h.setParameter ("master_filter_cutoff", 4000.0f);

        if (presetLoad)
            ++h.processor().presetLoadCounter;

        const auto after = h.render (compareTo - before);
        double difference = 0.0, level = 0.0;

        for (int i = compareFrom; i < compareTo; ++i)
        {
            const auto d = after.getSample (0, i - before) - expected.getSample (0, i);
            difference += d * d;
            level += expected.getSample (0, i) * expected.getSample (0, i);
        }

        const auto relative = std::sqrt (difference / level);

        if (presetLoad)
        {
            EXPECT_LT (relative, 0.02);
        }
        else
        {
            EXPECT_GT (relative, 0.3);
        }
    }
}

// Switching the filter's mode, character or power while a note holds crossfades from the last
// output sample instead of jumping (the new 24 dB half and the new character start from rest).
TEST (FilterRender, SwitchesWhileANoteHoldsCrossfade)
{
    const std::function<void (ProcessorHarness&)> changes[] = {
        [] (ProcessorHarness& h) { h.setParameter ("master_filter_mode", 3.0f); },
        [] (ProcessorHarness& h) { h.setParameter ("master_filter_mode", 4.0f); },
        [] (ProcessorHarness& h) { h.setParameter ("master_filter_character", 1.0f); },
        [] (ProcessorHarness& h) { h.setParameter ("master_filter_character", 3.0f); },
        [] (ProcessorHarness& h) { h.setParameter ("master_filter_enabled", 0.0f); },
    };

    for (size_t k = 0; k < std::size (changes); ++k)
    {
        ProcessorHarness h (rate);
        useFilter (h, 0, 2, 2000.0f);
        h.noteOn (69);
        const auto held = h.render (555);
        const auto last = held.getSample (0, held.getNumSamples() - 1);

        changes[k] (h);
        const auto out = h.render (960);
        EXPECT_NEAR (out.getSample (0, 0), last, 0.004f) << k;
        EXPECT_LT (largestStep (out, 0, 0, 960), 0.01f) << k;
    }
}
