#include "engine/voice/AnalogEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Times
{
    float attack, decay, sustain, release;
};

// Samples until the envelope first reaches `level` (from below when rising, from above when
// falling), or -1 within `limit` samples.
int samplesUntil (AnalogEnvelope& e, float level, bool rising, int limit)
{
    for (int i = 1; i <= limit; ++i)
    {
        const auto v = e.getNextSample();

        if (rising ? v >= level : v <= level)
            return i;
    }

    return -1;
}

int samplesUntilIdle (AnalogEnvelope& e, int limit)
{
    for (int i = 1; i <= limit; ++i)
    {
        e.getNextSample();

        if (! e.isActive())
            return i;
    }

    return -1;
}

void start (AnalogEnvelope& e, double rate, Times t, bool analog)
{
    e.setSampleRate (rate);
    e.setParameters (t.attack, t.decay, t.sustain, t.release, analog);
    e.noteOn();
}
} // namespace

TEST (AnalogEnvelope, LinearStagesTakeTheirTimes)
{
    const double rate = 48000.0;
    AnalogEnvelope e;
    start (e, rate, { 0.5f, 0.25f, 0.5f, 0.1f }, false);

    EXPECT_NEAR (samplesUntil (e, 1.0f, true, 100000), 24000, 2);
    EXPECT_NEAR (samplesUntil (e, 0.5f, false, 100000), 12000, 2);
    EXPECT_FLOAT_EQ (e.getNextSample(), 0.5f);

    e.noteOff();
    EXPECT_NEAR (samplesUntilIdle (e, 100000), 4800, 2);
}

TEST (AnalogEnvelope, AnalogStagesFollowTheirCurves)
{
    const double rate = 48000.0;

    {
        AnalogEnvelope e;
        start (e, rate, { 1.0f, 0.3f, 0.75f, 0.3f }, true);
        // Curved attack: half level after about a third of the time, full level after all of it.
        EXPECT_NEAR (samplesUntil (e, 0.5f, true, 100000) / rate, 0.33, 0.01);
        AnalogEnvelope f;
        start (f, rate, { 1.0f, 0.3f, 0.75f, 0.3f }, true);
        EXPECT_NEAR (samplesUntil (f, 1.0f, true, 100000) / rate, 1.0, 0.001);
    }

    {
        // Decay: within 1 % of the distance to the sustain level after the decay time.
        AnalogEnvelope e;
        start (e, rate, { 0.0f, 0.3f, 0.75f, 0.3f }, true);
        float level = 0.0f;

        for (int i = 0; i < (int) (0.3 * rate) + 2; ++i)
            level = e.getNextSample();

        EXPECT_NEAR (level, 0.7525f, 0.0005f);

        // Release from the sustain level: ends when it falls below 0.0001, about 0.58 s later.
        for (int i = 0; i < (int) rate; ++i)
            e.getNextSample();

        e.noteOff();
        EXPECT_NEAR (samplesUntilIdle (e, 200000) / rate, 0.58, 0.01);
    }
}

TEST (AnalogEnvelope, TimesHoldAtEverySampleRate)
{
    // The framework envelope keeps the rates of its old sample rate unless they are worked out
    // again; the envelope must take the same time in seconds wherever it was prepared before.
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto analog : { false, true })
        {
            AnalogEnvelope e;
            e.setSampleRate (44100.0);
            e.setParameters (0.25f, 0.1f, 0.5f, 0.1f, analog);

            e.setSampleRate (rate);
            e.setParameters (0.25f, 0.1f, 0.5f, 0.1f, analog); // unchanged values, as every render call
            e.noteOn();
            EXPECT_NEAR (samplesUntil (e, 1.0f, true, 1000000) / rate, 0.25, 0.0005)
                << rate << (analog ? " analog" : " linear");
        }
    }
}

TEST (AnalogEnvelope, ReleaseChangesDuringTheRelease)
{
    const double rate = 48000.0;

    for (const auto analog : { false, true })
    {
        AnalogEnvelope e;
        start (e, rate, { 0.0f, 0.01f, 1.0f, 0.1f }, analog);

        for (int i = 0; i < 1000; ++i)
            e.getNextSample();

        e.noteOff();

        for (int i = 0; i < 1000; ++i)
            e.getNextSample();

        e.setParameters (0.0f, 0.01f, 1.0f, 1.0f, analog); // ten times longer, mid-release
        const auto samples = samplesUntilIdle (e, 1000000);

        if (analog)
        {
            // Follows at once: the level left after 1000 samples falls with the new time constant.
            const auto left = std::exp (-1000.0 / (rate * 0.1 / 4.6));
            EXPECT_NEAR (samples / rate, std::log (left / 0.0001) / 4.6, 0.002);
        }
        else
        {
            EXPECT_NEAR (samples, 4800 - 1000, 2); // keeps its rate
        }

        // The new time applies from the next note.
        e.noteOn();

        for (int i = 0; i < 1000; ++i)
            e.getNextSample();

        e.noteOff();
        EXPECT_NEAR (samplesUntilIdle (e, 1000000) / rate, analog ? 2.0 : 1.0, 0.02);
    }
}

TEST (AnalogEnvelope, SustainChangeJumpsInBothModes)
{
    for (const auto analog : { false, true })
    {
        AnalogEnvelope e;
        start (e, 48000.0, { 0.0f, 0.01f, 0.75f, 0.1f }, analog);

        for (int i = 0; i < 48000; ++i)
            e.getNextSample();

        e.setParameters (0.0f, 0.01f, 0.25f, 0.1f, analog);
        EXPECT_FLOAT_EQ (e.getNextSample(), 0.25f) << analog;
    }
}

TEST (AnalogEnvelope, AnalogRetriggerContinuesFromItsLevel)
{
    AnalogEnvelope e;
    start (e, 48000.0, { 0.1f, 0.1f, 0.5f, 0.1f }, true);

    for (int i = 0; i < 20000; ++i)
        e.getNextSample();

    e.noteOff();

    for (int i = 0; i < 1000; ++i)
        e.getNextSample();

    const auto before = e.getNextSample();
    e.noteOn();
    const auto after = e.getNextSample();
    EXPECT_GT (after, before);
    EXPECT_LT (after - before, 0.01f);

    // Reset is immediate silence.
    e.reset();
    EXPECT_FALSE (e.isActive());
    EXPECT_FLOAT_EQ (e.getNextSample(), 0.0f);
}

TEST (AnalogEnvelope, ModeIsFixedAtNoteOn)
{
    AnalogEnvelope e;
    start (e, 48000.0, { 0.1f, 0.1f, 0.5f, 0.1f }, false);
    e.setParameters (0.1f, 0.1f, 0.5f, 0.1f, true);
    EXPECT_FALSE (e.isAnalogActive());
    e.noteOff();
    e.noteOn();
    EXPECT_TRUE (e.isAnalogActive());
}
