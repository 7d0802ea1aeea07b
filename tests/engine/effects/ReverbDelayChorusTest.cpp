#include "EffectTestSupport.h"

#include "engine/effects/DelayEffect.h"
#include "engine/effects/ReverbEffect.h"

using namespace effecttest;

TEST (Reverb, SettingsFollowTypeSizeDecayAndMix)
{
    struct Case
    {
        ReverbType type;
        float size, decay, mix;
        float roomSize, damping, width;
    };

    const Case cases[] = {
        // The plate at its defaults: 0.374 + 0.12 + 0.0339 + 0.07 and (1.1 - 0.170) x 0.16.
        { ReverbType::plate, 0.55f, 2.5f, 0.25f, 0.5979f, 0.1488f, 1.0f },
        { ReverbType::room, 0.0f, 0.1f, 0.0f, 0.12f, 0.748f, 0.75f },
        { ReverbType::hall, 1.0f, 10.0f, 1.0f, 0.95f, 0.152f, 1.0f }, // room size clamped
        { ReverbType::room, 0.5f, 5.05f, 0.5f, 0.53f, 0.51f, 0.75f },
    };

    for (const auto& c : cases)
    {
        const auto p = quillmere::makeReverbParameters (c.type, c.size, c.decay, c.mix);
        EXPECT_NEAR (p.roomSize, c.roomSize, 0.0005f) << (int) c.type << " " << c.size;
        EXPECT_NEAR (p.damping, c.damping, 0.0005f) << (int) c.type << " " << c.size;
        EXPECT_FLOAT_EQ (p.width, c.width);
        EXPECT_FLOAT_EQ (p.wetLevel * 3.0f, c.mix);
        EXPECT_FLOAT_EQ (p.dryLevel * 2.0f, 1.0f - c.mix);
        EXPECT_EQ (p.freezeMode, 0.0f);
    }
}

// A longer decay rings longer, in mono and in stereo, and every type dies away.
TEST (Reverb, DecayLengthensTheTail)
{
    for (const int channels : { 1, 2 })
    {
        for (const int type : { 0, 1, 2 })
        {
            SCOPED_TRACE (juce::String (channels) + " channels, type " + juce::String (type));
            float tails[2] {};

            for (int k = 0; k < 2; ++k)
            {
                Rig rig (48000.0, 512, channels);
                rig.enable (0);
                rig.set ("fx_reverb_type", (float) type);
                rig.set ("fx_reverb_mix", 1.0f);
                rig.set ("fx_reverb_decay", k == 0 ? 0.3f : 10.0f);
                auto burst = noise (channels, 2400);
                rig.process (burst);
                auto after = silence (channels, 48000);
                rig.process (after, 512);
                tails[k] = peak (after, 38400);
                EXPECT_TRUE (allFinite (after));
            }

            EXPECT_GT (tails[1], tails[0] * 3.0f);
            EXPECT_LT (tails[1], 0.05f) << "it dies away";
        }
    }
}

TEST (Delay, DivisionAndTempoGiveTheEchoTime)
{
    struct Case
    {
        int division;
        std::optional<double> bpm; // none: a play head without tempo
        bool playHead;
        double sampleRate;
        double expected;
    };

    const Case cases[] = {
        { 2, 120.0, true, 48000.0, 24000.0 },    // 1/4
        { 6, 120.0, true, 48000.0, 8000.0 },     // 1/8 T
        { 7, 120.0, true, 48000.0, 9000.0 },     // 1/16 D
        { 8, 100.0, true, 48000.0, 4800.0 },     // 1/16 T
        { 0, 20.0, true, 48000.0, 381600.0 },    // 1/1 at 20 bpm: 12 s kept to 7.95 s
        { 2, 1000.0, true, 48000.0, 7200.0 },    // the tempo is kept to 400 bpm
        { 2, 5.0, true, 48000.0, 144000.0 },     // ... and to 20 bpm
        { 1, std::nullopt, false, 48000.0, 48000.0 }, // no play head: 120 bpm
        { 3, std::nullopt, true, 48000.0, 12000.0 },  // no tempo: 120 bpm
        { 5, 120.0, true, 44100.0, 16537.5 },    // 1/8 D: a fractional time
        { 4, 137.0, true, 192000.0, 21021.898 }, // 1/16
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("division " + juce::String (c.division) + " bpm " + juce::String (c.bpm.value_or (-1.0)));

        if (c.bpm.has_value() && c.playHead)
        {
            EXPECT_NEAR (quillmere::delayTimeInSamples ((DelayDivision) c.division,
                                                        juce::jlimit (20.0, 400.0, *c.bpm), c.sampleRate),
                         c.expected, 0.01);
        }

        Rig rig (c.sampleRate, 4096, 2);
        TestPlayHead playHead;
        playHead.info.setBpm (c.bpm);
        rig.processor.setPlayHead (c.playHead ? &playHead : nullptr);
        rig.enable (1);
        rig.set ("fx_delay_time", (float) c.division);
        rig.set ("fx_delay_mix", 1.0f);
        rig.set ("fx_delay_feedback", 0.0f);

        const auto length = (int) c.expected + 16;
        auto buffer = silence (2, length);
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        rig.process (buffer, 4096);

        // The impulse comes back once, split between the two samples around a fractional time.
        const auto whole = (int) std::floor (c.expected);
        const auto fraction = (float) (c.expected - whole);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (buffer.getSample (ch, whole), 1.0f - fraction, 1.0e-3f);
            EXPECT_NEAR (buffer.getSample (ch, whole + 1), fraction, 1.0e-3f);
            EXPECT_NEAR (sumOfSquares (buffer, ch), (1.0f - fraction) * (1.0f - fraction) + fraction * fraction, 1.0e-3f)
                << "nothing else comes back";
        }
    }
}

// A tempo change blends the old and the new echo time over 20 ms instead of sweeping.
TEST (Delay, TempoChangeCrossfadesBetweenTheTimesOver20Ms)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    Rig rig (rate, block, 2);
    TestPlayHead playHead;
    playHead.info.setBpm (120.0);
    rig.processor.setPlayHead (&playHead);
    rig.enable (1);
    rig.set ("fx_delay_time", 4.0f); // 1/16: 6000 samples at 120 bpm
    rig.set ("fx_delay_mix", 1.0f);
    rig.set ("fx_delay_feedback", 0.0f);

    const auto input = noise (2, 20 * block, 0.5f, 11);
    auto output = copyOf (input);
    const auto changeAt = 14 * block;

    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        if (start == changeAt)
            playHead.info.setBpm (121.0);

        Buffer piece (output.getArrayOfWritePointers(), 2, start, block);
        rig.chain.processEffectChain (piece, rig.processor.getPlayHead());
    }

    const auto oldDelay = 6000.0;
    const auto newDelay = 0.25 * 60.0 / 121.0 * rate;
    const auto delayed = [&] (int ch, int k, double d)
    {
        const auto position = k - d;
        const auto i = (int) std::floor (position);
        const auto f = (float) (position - i);
        return input.getSample (ch, i) * (1.0f - f) + input.getSample (ch, i + 1) * f;
    };

    constexpr int fade = 960;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int k = changeAt - 100; k < changeAt + fade + 200; ++k)
        {
            const auto progress = k < changeAt ? 0.0f : juce::jmin (1.0f, (float) (k - changeAt + 1) / fade);
            const auto expected = delayed (ch, k, oldDelay) * (1.0f - progress) + delayed (ch, k, newDelay) * progress;
            ASSERT_NEAR (output.getSample (ch, k), expected, 5.0e-4f) << "sample " << k - changeAt;
        }
    }
}

// With full ping-pong the mono sum enters on the left and the echoes alternate sides, each one
// scaled by the feedback. A mono output has no ping-pong.
TEST (Delay, PingPongAlternatesTheEchoes)
{
    constexpr int d = 1800; // 1/16 at 400 bpm, 48 kHz
    const auto run = [] (int channels)
    {
        Rig rig (48000.0, 1024, channels);
        TestPlayHead playHead;
        playHead.info.setBpm (400.0);
        rig.processor.setPlayHead (&playHead);
        rig.enable (1);
        rig.set ("fx_delay_time", 4.0f);
        rig.set ("fx_delay_pingpong", 1.0f);
        rig.set ("fx_delay_feedback", 0.5f);
        rig.set ("fx_delay_mix", 1.0f);
        auto buffer = silence (channels, 4 * d + 10);
        buffer.setSample (0, 0, 1.0f);
        rig.process (buffer, 1024);
        rig.processor.setPlayHead (nullptr);
        return buffer;
    };

    const auto stereo = run (2);
    const float left[] = { 0.5f, 0.0f, 0.125f, 0.0f };
    const float right[] = { 0.0f, 0.25f, 0.0f, 0.0625f };

    for (int echo = 0; echo < 4; ++echo)
    {
        EXPECT_NEAR (stereo.getSample (0, (echo + 1) * d), left[echo], 1.0e-5f) << "echo " << echo + 1;
        EXPECT_NEAR (stereo.getSample (1, (echo + 1) * d), right[echo], 1.0e-5f) << "echo " << echo + 1;
    }

    EXPECT_NEAR (sumOfSquares (stereo, 0), 0.5f * 0.5f + 0.125f * 0.125f, 1.0e-5f) << "nothing else on the left";
    EXPECT_NEAR (sumOfSquares (stereo, 1), 0.25f * 0.25f + 0.0625f * 0.0625f, 1.0e-5f) << "nothing else on the right";

    const auto mono = run (1);

    for (int echo = 0; echo < 4; ++echo)
        EXPECT_NEAR (mono.getSample (0, (echo + 1) * d), std::pow (0.5f, (float) echo), 1.0e-5f);
}

// The stereo chorus is handed pieces no longer than the size it was prepared for, so a long block
// is the same as the prepared-size blocks it is made of.
TEST (Chorus, LongBlocksAreFedInPreparedPieces)
{
    for (const int channels : { 1, 2 })
    {
        Rig whole (44100.0, 512, channels), pieces (44100.0, 512, channels);

        for (auto* rig : { &whole, &pieces })
        {
            rig->enable (2);
            rig->set ("fx_chorus_mix", 0.8f);
            rig->set ("fx_chorus_amount", 1.0f);
        }

        auto a = noise (channels, 3 * 1024 + 100);
        auto b = copyOf (a);
        whole.process (a);
        pieces.process (b, 512);
        EXPECT_LT (largestDifference (a, b, 0), 1.0e-6f);
        EXPECT_LT (largestDifference (a, b, channels - 1), 1.0e-6f);
    }
}

// A mono output hears the mean of the chorus's two channels; both carry the same sweep, so it is
// what the left channel of a stereo output hears from the same signal.
TEST (Chorus, MonoIsTheMeanOfTheStereoChorus)
{
    Rig mono (48000.0, 256, 1), stereo (48000.0, 256, 2);

    for (auto* rig : { &mono, &stereo })
    {
        rig->enable (2);
        rig->set ("fx_chorus_mix", 1.0f);
    }

    auto m = noise (1, 2000);
    auto s = noise (1, 2000);
    Buffer both (2, 2000);
    both.copyFrom (0, 0, s, 0, 0, 2000);
    both.copyFrom (1, 0, s, 0, 0, 2000);
    mono.process (m, 700);
    stereo.process (both, 700);
    EXPECT_LT (largestDifference (m, both, 0), 1.0e-6f);
    EXPECT_GT (largestDifference (m, s, 0), 0.05f);
}

// Between releaseResources and the next preparation a mono block passes with the chorus left out.
TEST (Chorus, MonoBlockAfterReleaseDoesNotHang)
{
    Rig rig (48000.0, 256, 1);
    rig.enable (2);
    auto first = noise (1, 256);
    rig.process (first);

    rig.release();
    const auto dry = noise (1, 1024, 0.5f, 4);
    auto out = copyOf (dry);
    rig.process (out);
    EXPECT_EQ (largestDifference (out, dry, 0), 0.0f);

    rig.prepare (48000.0, 256, 1);
    auto again = copyOf (dry);
    rig.process (again);
    EXPECT_GT (largestDifference (again, dry, 0), 0.01f);
}
