/*
 * Checks the sounding pitch of a note against the value worked out from its tuning and pitch wheel
 * settings. Most cases set up a fresh harness, render a note and compare the measured frequency in
 * semitones, so one tolerance fits low and high notes alike. The frequency limits are tested
 * directly on OscillatorBank, without audio.
 */
#include "engine/voice/BasicVoice.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;

double renderedFrequency (ProcessorHarness& h, int note, double seconds = 0.25)
{
    h.noteOn (note);
    const auto out = h.renderSeconds (seconds);
    // The first 20 ms, 960 samples, are left out so that the note's onset does not disturb the
    // measurement.
    return measureFrequency (out, 0, (int) (0.02 * rate), out.getNumSamples(), rate);
}
} // namespace

TEST (VoicePitch, OscillatorTuning)
{
    struct Case
    {
        int note, octave, semitone;
        float detune;
        double expected;
    };

    // Octaves, semitones and detune in cents add up before the conversion to hertz. The last case
    // is 9 below A, plus 12, minus 5, plus 0.25: -1.75 semitones, about 397.7 Hz.
    const Case cases[] = {
        { 69, 0, 0, 0.0f, 440.0 },
        { 57, 0, 0, 0.0f, 220.0 },
        { 69, 1, 0, 0.0f, 880.0 },
        { 69, -2, 0, 0.0f, 110.0 },
        { 69, 0, 7, 0.0f, 440.0 * std::pow (2.0, 7.0 / 12.0) },
        { 69, 0, -12, 0.0f, 220.0 },
        { 69, 0, 0, 100.0f, 440.0 * std::pow (2.0, 1.0 / 12.0) },
        { 69, 0, 0, -50.0f, 440.0 * std::pow (2.0, -0.5 / 12.0) },
        { 60, 1, -5, 25.0f, 440.0 * std::pow (2.0, (60 - 69 + 12 - 5 + 0.25) / 12.0) },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        h.setParameter ("osc1_octave", (float) c.octave);
        h.setParameter ("osc1_semitone", (float) c.semitone);
        h.setParameter ("osc1_detune", c.detune);

        const auto f = renderedFrequency (h, c.note);
        EXPECT_NEAR (semitonesBetween (f, c.expected), 0.0, 0.002)
            << "note " << c.note << " octave " << c.octave << " semitone " << c.semitone << " detune " << c.detune;
    }
}

TEST (VoicePitch, FrequencyStopsBelowNyquist)
{
    // Octave +3 and +12 semitones on a high note would be far above 0.45 × the sample rate.
    const auto f = OscillatorBank::oscillatorBaseFrequency (440.0 * std::pow (2.0, (120 - 69) / 12.0), 1.0, 3, 12,
                                                            0.0f, 44100.0);
    // Unlimited, the result would be about 134 kHz; the cap is 19845 Hz.
    EXPECT_DOUBLE_EQ (f, 0.45 * 44100.0);
    // The lower limit: 8 Hz taken down four octaves is 0.5 Hz, which is raised to 1 Hz.
    EXPECT_DOUBLE_EQ (OscillatorBank::oscillatorBaseFrequency (8.0, 1.0, -3, -12, 0.0f, 44100.0), 1.0);
}

TEST (VoicePitch, PitchBendFollowsTheRange)
{
    struct Case
    {
        float range;
        int wheel;
        double semitones;
    };

    const Case cases[] = {
        { 2.0f, 16383, 2.0 }, { 2.0f, 0, -2.0 }, { 12.0f, 16383, 12.0 }, { 24.0f, 0, -24.0 },
        { 7.0f, 8192 + 4096, 7.0 * 4096.0 / 8191.0 }, { 0.0f, 16383, 0.0 }, { 2.0f, 8192, 0.0 },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        h.setParameter ("pitch_bend_range", c.range);
        // Added before the note, so the bend already applies when the voice starts.
        h.addEvent (juce::MidiMessage::pitchWheel (1, c.wheel));

        const auto f = renderedFrequency (h, 69);
        EXPECT_NEAR (semitonesBetween (f, 440.0), c.semitones, 0.002) << "range " << c.range << " wheel " << c.wheel;
    }
}

TEST (VoicePitch, BendMovesASoundingNote)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.noteOn (69);
    h.renderSeconds (0.1);
    // The range is left at its default, which the expected result puts at 2 semitones.
    h.addEvent (juce::MidiMessage::pitchWheel (1, 16383));
    const auto out = h.renderSeconds (0.2);
    EXPECT_NEAR (semitonesBetween (measureFrequency (out, 0, 1024, out.getNumSamples(), rate), 440.0), 2.0, 0.002);
}
