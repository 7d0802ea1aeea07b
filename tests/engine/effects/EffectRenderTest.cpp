// The master chain as the audio callback runs it: after the voices, before the master gain, with
// the host's tempo.
#include "EffectTestSupport.h"

#include "tests/support/ProcessorHarness.h"

using quillmere::test::ProcessorHarness;
using quillmere::test::rmsOf;

namespace
{
constexpr double rate = 48000.0;
} // namespace

// A short note comes back once after an eighth note at the host's 150 bpm (0.2 s), at half level
// with the mix at one half; empty blocks in between do not move the echo.
TEST (EffectRender, DelayEchoesANoteAtTheHostTempo)
{
    ProcessorHarness h (rate, 480);
    quillmere::test::TestPlayHead playHead;
    playHead.info.setBpm (150.0);
    h.processor().setPlayHead (&playHead);
    h.useDrySingleOscillator();
    h.setParameter ("fx_delay_enabled", 1.0f);
    h.setParameter ("fx_delay_time", 3.0f);
    h.setParameter ("fx_delay_mix", 0.5f);
    h.setParameter ("fx_delay_feedback", 0.0f);

    h.noteOn (69);
    h.noteOff (69, 1, 960);
    juce::AudioBuffer<float> out (2, 24000);

    for (int start = 0; start < out.getNumSamples(); start += 480)
    {
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, 480);
        h.processBlock (block);

        if (start % 4800 == 0)
        {
            juce::AudioBuffer<float> empty (2, 0);
            h.processBlock (empty);
        }
    }

    h.processor().setPlayHead (nullptr);
    const auto note = rmsOf (out, 0, 100, 860);
    EXPECT_GT (note, 0.01f);
    EXPECT_LT (rmsOf (out, 0, 2000, 9590), note * 0.001f) << "nothing between the note and its echo";
    EXPECT_NEAR (rmsOf (out, 0, 9600 + 100, 9600 + 860), note, note * 0.01f);
    EXPECT_LT (rmsOf (out, 0, 12000, 24000), note * 0.001f) << "one echo without feedback";
}

// The master gain comes after the effects: with a drive in the chain the output at -12 dB is the
// output at 0 dB scaled, not a differently driven sound.
TEST (EffectRender, MasterGainFollowsTheEffects)
{
    ProcessorHarness loud (rate), quiet (rate);

    for (auto* h : { &loud, &quiet })
    {
        h->useDrySingleOscillator();
        h->setParameter ("fx_drive_enabled", 1.0f);
        h->setParameter ("fx_drive_type", 3.0f);
        h->setParameter ("fx_drive_amount", 1.0f);
        h->noteOn (57);
    }

    quiet.setParameter ("master_output", -12.0f);
    const auto a = loud.render (9600);
    const auto b = quiet.render (9600);
    const auto gain = std::pow (10.0f, -12.0f / 20.0f);

    for (int i = 2000; i < 9600; ++i)
        ASSERT_NEAR (b.getSample (0, i), a.getSample (0, i) * gain, 1.0e-5f) << i;

    EXPECT_GT (rmsOf (a, 0, 2000, 9600), 0.05f);
}

// The panic button stops the notes at once but leaves the reverb and delay ringing.
TEST (EffectRender, PanicLeavesTheTailsRinging)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("fx_reverb_enabled", 1.0f);
    h.setParameter ("fx_reverb_mix", 0.5f);
    h.setParameter ("fx_delay_enabled", 1.0f);
    h.noteOn (60);
    const auto playing = h.renderSeconds (0.3);

    h.processor().resetRequested = true;
    const auto after = h.renderSeconds (0.2);
    EXPECT_EQ (h.countActiveVoices(), 0);
    EXPECT_GT (rmsOf (after, 0, 4800, 9600), rmsOf (playing, 0, 9600, 14400) * 0.05f);
}

// Every effect on at its default settings, mono and stereo: the road
// renders a finite, bounded signal in blocks longer than announced too.
TEST (EffectRender, EveryEffectOnAnyLayout)
{
    for (const int channels : { 1, 2 })
    {
        ProcessorHarness h (rate, 256, channels);

        for (const auto* id : effecttest::switchIds)
            h.setParameter (id, 1.0f);

        for (const int note : { 48, 55, 60, 64 })
            h.noteOn (note);

        const auto out = h.render (24000, 1000);
        EXPECT_TRUE (effecttest::allFinite (out));
        EXPECT_GT (effecttest::peak (out), 0.01f);
        EXPECT_LT (effecttest::peak (out), 4.0f);
    }
}
