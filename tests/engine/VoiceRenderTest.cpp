/*
 * Plays notes through the synth and measures the rendered samples to check how voices start, stop,
 * change settings and split long blocks. Apart from one test that builds a synthesiser by hand,
 * the tests set up a ProcessorHarness, switch it to a dry single oscillator, start notes and then
 * render. A harness keeps its voices running between render calls, so each returned buffer
 * continues where the previous one ended. That is why several tests compare the first sample of
 * one buffer with the last sample of the buffer before it.
 */
#include "engine/synth/BasicSound.h"
#include "engine/synth/QuillmereSynthesiser.h"
#include "engine/voice/BasicVoice.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;
constexpr float fullVoice = 0.12f; // velocity 1 at envelope level 1

// 440 Hz at 48 kHz starting at phase 0: sample 27 of a period is close to the sine's peak.
constexpr int nearPeak = 109 * 5 + 27;

// Needs a stereo buffer with at least one sample, since it reads channels 0 and 1 at index
// getNumSamples() - 1.
std::array<float, 2> lastSample (const juce::AudioBuffer<float>& out)
{
    const auto last = out.getNumSamples() - 1;
    return { out.getSample (0, last), out.getSample (1, last) };
}
} // namespace

TEST (VoiceOutput, HardStopFadesTheLastSampleOut)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.noteOn (69);
    const auto before = lastSample (h.render (nearPeak));
    ASSERT_GT (before[0], 0.9f * fullVoice);

    // Channel 0 addresses all MIDI channels, and false asks for no release tail. The voice count
    // must drop to zero at once, so the fade checked below has to sound without an active voice.
    h.processor().synth.allNotesOff (0, false);
    EXPECT_EQ (h.countActiveVoices(), 0);
    const auto out = h.render (960);

    // The held last value decays with a 1.5 ms time constant, then stops.
    EXPECT_FLOAT_EQ (out.getSample (0, 0), before[0]);
    // Sample 72 is 1.5 ms at 48 kHz, one time constant, so about 0.12 * 0.368 = 0.044 should
    // remain.
    EXPECT_NEAR (out.getSample (0, 72), before[0] * std::exp (-1.0f), 0.002f);
    // After 700 samples, nearly ten time constants, a pure exponential would still be slightly
    // above zero. The exact zero shows that the fade is cut off.
    EXPECT_FLOAT_EQ (out.getSample (0, 700), 0.0f);
    EXPECT_FLOAT_EQ (out.getSample (1, 700), 0.0f);

    // A new note on the same voice right after a hard stop: the old sample fades out on top.
    h.render (nearPeak);
    h.noteOn (69);
    const auto held = lastSample (h.render (nearPeak));
    h.processor().synth.allNotesOff (0, false);
    h.noteOn (72);
    const auto restart = h.render (480);
    EXPECT_NEAR (restart.getSample (0, 0), held[0], 0.01f);
    // A 523 Hz sine at level 0.12 moves by at most about 0.0082 per sample, and the fade adds
    // about 0.0017 at its start. The limit leaves little room beyond that, while dropping the held
    // sample would step by about 0.12.
    EXPECT_LT (largestStep (restart, 0, 0, 480), 0.012f);
}

TEST (VoiceOutput, ConfigurationChangesCrossfade)
{
    // Each change would jump the output by half the voice level or more at once.
    const std::function<void (ProcessorHarness&)> changes[] = {
        [] (ProcessorHarness& h) { h.setParameter ("osc2_enabled", 1.0f); },
        [] (ProcessorHarness& h) { h.setParameter ("unison_enabled", 1.0f); h.setParameter ("unison_mix", 1.0f); },
        [] (ProcessorHarness& h)
        {
            h.setParameter ("osc1_volume", -60.0f);
            ++h.processor().presetLoadCounter;
        },
    };

    for (size_t k = 0; k < std::size (changes); ++k)
    {
        // A fresh harness for each change keeps one change from affecting the next.
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        // Set before the note starts, so that the unison case changes only its switch and mix
        // while the note sounds.
        h.setParameter ("unison_detune", 50.0f);
        h.noteOn (69);
        const auto before = lastSample (h.render (nearPeak));

        changes[k] (h);
        const auto out = h.render (960);
        EXPECT_NEAR (out.getSample (0, 0), before[0], 0.004f) << k;
        // The 440 Hz sine alone moves by up to 0.0069 per sample, so the limit catches a jump
        // without flagging the waveform.
        EXPECT_LT (largestStep (out, 0, 0, 960), 0.01f) << k;
    }
}

TEST (VoiceOutput, LongBlocksRenderInPreparedChunks)
{
    // Both are prepared for 256 samples, but the second is rendered in blocks of 1024, which its
    // voices must split into four chunks. The comparison is exact, so the chunk borders must not
    // alter a single bit.
    ProcessorHarness small (rate, 256), large (rate, 256);

    for (auto* h : { &small, &large })
    {
        h->useDrySingleOscillator();
        h->setParameter ("osc1_wave", 2.0f);
        h->noteOn (45);
        h->noteOn (52);
    }

    EXPECT_EQ (small.voice (0)->getMaxChunkSize(), 256);
    const auto a = small.render (4096, 256);
    const auto b = large.render (4096, 1024);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;

    // A prepared size of 4 is raised to a chunk size of 16.
    ProcessorHarness tiny (rate, 4);
    EXPECT_EQ (tiny.voice (0)->getMaxChunkSize(), 16);
}

TEST (VoiceOutput, MonoOutputIgnoresPan)
{
    // The oscillator is panned hard right, so the left stereo channel must be silent while mono
    // still carries the full level. Mono has to match the right channel sample for sample.
    ProcessorHarness stereo (rate, 512, 2), mono (rate, 512, 1);

    for (auto* h : { &stereo, &mono })
    {
        h->useDrySingleOscillator();
        h->setParameter ("osc1_pan", 100.0f);
        h->noteOn (69);
    }

    const auto s = stereo.render (4800);
    const auto m = mono.render (4800);
    EXPECT_EQ (m.getNumChannels(), 1);
    EXPECT_LT (peakOf (s, 0, 480, 4800), 1.0e-6f);
    EXPECT_NEAR (peakOf (m, 0, 480, 4800), fullVoice, 0.001f);

    for (int i = 0; i < 4800; ++i)
        ASSERT_FLOAT_EQ (m.getSample (0, i), s.getSample (1, i));
}

TEST (VoiceOutput, SilentOscillatorsStillEndTheNote)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("osc1_enabled", 0.0f);
    h.noteOn (60);
    auto out = h.render (4800);
    // The voice stays active although its output is zero, so silence alone must not end a held
    // note. Only after the note-off may it become free, here within 100 ms.
    EXPECT_EQ (h.countActiveVoices(), 1);
    EXPECT_FLOAT_EQ (peakOf (out, 0, 0, 4800), 0.0f);

    h.noteOff (60);
    h.render (4800);
    EXPECT_EQ (h.countActiveVoices(), 0);
}

TEST (VoiceOutput, UnpreparedVoicesAreSilent)
{
    // Added to a synthesiser whose sample rate is still 0, as the processor's voices are before
    // preparation.
    std::atomic<bool> cpuFriendly { false };
    // The flag, counter and oscillator references are declared before the synthesiser because its
    // voices receive them. Locals are destroyed in reverse order, so they outlive the voices that
    // the synthesiser owns.
    std::atomic<int> loadCounter { 0 };
    OscillatorParameterRefs oscillators;
    QuillmereSynthesiser synth;

    for (int i = 0; i < 2; ++i)
        synth.addVoice (new BasicVoice (oscillators, {}, {}, {}, {}, {}, &synth.performanceState, {}, i,
                                        &cpuFriendly, &loadCounter));

    synth.addSound (new BasicSound());
    auto* voice = dynamic_cast<BasicVoice*> (synth.getVoice (0));
    // The note is started on the voice directly, bypassing the synthesiser's own voice allocation;
    // 8192 is the centre of the 14-bit pitch wheel.
    voice->startNote (60, 1.0f, synth.getSound (0).get(), 8192);

    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    voice->renderNextBlock (buffer, 0, 1024);
    EXPECT_FLOAT_EQ (buffer.getMagnitude (0, 1024), 0.0f);

    // With a sample rate but no preparation, the construction sizes still hold for long blocks.
    auto* other = dynamic_cast<BasicVoice*> (synth.getVoice (1));
    other->setCurrentPlaybackSampleRate (44100.0);
    other->startNote (60, 1.0f, synth.getSound (0).get(), 8192);
    other->renderNextBlock (buffer, 0, 1024);
    EXPECT_EQ (other->getMaxChunkSize(), 512);

    // A processor that was never prepared renders silence.
    QuillmereSynthAudioProcessor processor;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    // The second voice has rendered into this buffer, so it is cleared before the silence check.
    buffer.clear();
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getMagnitude (0, 1024), 0.0f);
}

TEST (VoiceOutput, DriftWandersWithinEightCents)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("osc2_enabled", 1.0f);
    // Hard left and hard right panning puts one oscillator on each channel, so their pitches can
    // be measured separately.
    h.setParameter ("osc1_pan", -100.0f);
    h.setParameter ("osc2_pan", 100.0f);
    h.setParameter ("drift_enabled", 1.0f);
    h.setParameter ("drift_amount", 100.0f);
    h.noteOn (81);
    const auto out = h.render ((int) (2.0 * rate));

    double largest = 0.0, largestDifference = 0.0;

    // Two seconds give 40 windows of 50 ms, each holding about 44 cycles of 880 Hz. A drift of 8
    // cents is about 4 Hz there, and the limit of 8.2 leaves 0.2 cents for measuring error.
    for (int start = 0; start + 2400 <= out.getNumSamples(); start += 2400)
    {
        const auto left = semitonesBetween (measureFrequency (out, 0, start, start + 2400, rate), 880.0) * 100.0;
        const auto right = semitonesBetween (measureFrequency (out, 1, start, start + 2400, rate), 880.0) * 100.0;
        EXPECT_LT (std::abs (left), 8.2);
        EXPECT_LT (std::abs (right), 8.2);
        largest = std::max ({ largest, std::abs (left), std::abs (right) });
        largestDifference = std::max (largestDifference, std::abs (left - right));
    }

    // Guards against passing with no drift at all.
    EXPECT_GT (largest, 1.0);
    EXPECT_GT (largestDifference, 0.5); // each oscillator on its own path
}
