/*
 * Sends notes, wheel values and blocks of various lengths through the processor and checks the
 * rendered audio, the block's MIDI and the values the processor publishes. Pending wheel values,
 * the reset request and keyboard events go in before a block; the peak, clip flag, lowest note and
 * two sample rings are read after it. Order within a block matters: a reset comes before the
 * block's notes, and the wheel messages follow its own events. One test feeds a sample ring
 * directly, without a processor.
 */
#include "engine/voice/BasicVoice.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmere::test;

namespace
{
constexpr double rate = 48000.0;

std::vector<std::vector<juce::uint8>> messagesOf (const juce::MidiBuffer& midi)
{
    std::vector<std::vector<juce::uint8>> result;

    for (const auto metadata : midi)
        result.emplace_back (metadata.data, metadata.data + metadata.numBytes);

    return result;
}

int ringIndex (const ScopeRingBuffer& ring)
{
    return ring.writeIndex.load();
}
} // namespace

TEST (ScopeRing, PushWrapsAndMixes)
{
    ScopeRingBuffer ring;
    juce::AudioBuffer<float> stereo (2, 10000);

    for (int i = 0; i < 10000; ++i)
    {
        stereo.setSample (0, i, (float) i);
        stereo.setSample (1, i, (float) -i + 2.0f);
    }

    // 10000 samples wrap once in 8192 slots and leave the index at 1808. Slot 0 then holds sample
    // 8192, mixed as (8192 + (-8192 + 2)) / 2 = 1.
    pushScopeSamples (ring, stereo);
    EXPECT_EQ (ringIndex (ring), 10000 - 8192);
    // Only the last 8192 samples remain; the opposite channels mix to a constant.
    EXPECT_FLOAT_EQ (ring.samples[0].load(), 1.0f);

    juce::AudioBuffer<float> mono (1, 8192);

    for (int i = 0; i < 8192; ++i)
        mono.setSample (0, i, (float) i);

    // Writing begins at slot 1808 and replaces the whole ring, so the slot at the index holds the
    // oldest sample, 0, and the slot just behind it, wrapping at 8192, holds the newest, 8191.
    pushScopeSamples (ring, mono);
    EXPECT_EQ (ringIndex (ring), 10000 - 8192); // a full turn
    EXPECT_FLOAT_EQ (ring.samples[(size_t) ringIndex (ring)].load(), 0.0f);
    EXPECT_FLOAT_EQ (ring.samples[(size_t) (ringIndex (ring) + 8191) % 8192].load(), 8191.0f);

    juce::AudioBuffer<float> empty (2, 0);
    pushScopeSamples (ring, empty);
    EXPECT_EQ (ringIndex (ring), 10000 - 8192);
}

TEST (AudioRoad, WheelMessagesFollowTheBlocksOwnEvents)
{
    ProcessorHarness h (rate);
    auto& p = h.processor();

    // Pitch bytes go low seven bits first: 8192 is 64 * 128 + 0 and so travels as 0x00, 0x40.
    const std::pair<int, std::vector<juce::uint8>> pitchCases[] = {
        { 16383, { 0xE0, 0x7F, 0x7F } }, { 8192, { 0xE0, 0x00, 0x40 } }, { 0, { 0xE0, 0x00, 0x00 } }
    };

    for (const auto& [value, bytes] : pitchCases)
    {
        h.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100));
        p.pendingModWheel = 127;
        p.pendingPitchWheel = value;
        h.render (64);

        const auto messages = messagesOf (p.getBlockMidi());
        ASSERT_EQ (messages.size(), 3u);
        EXPECT_EQ (messages[0], (std::vector<juce::uint8> { 0xB0, 0x07, 100 }));
        EXPECT_EQ (messages[1], bytes);
        EXPECT_EQ (messages[2], (std::vector<juce::uint8> { 0xB0, 0x01, 0x7F }));
        // -1 marks "nothing pending". Sending takes the value out, so each wheel position goes out
        // once.
        EXPECT_EQ (p.pendingPitchWheel.load(), -1);
        EXPECT_EQ (p.pendingModWheel.load(), -1);
    }

    // The last case sent pitch 0 and modulation 127, the bottom of one range and the top of the
    // other, hence -1 and 1.
    EXPECT_FLOAT_EQ (p.pitchWheelValue.load(), -1.0f);
    EXPECT_FLOAT_EQ (p.modWheelValue.load(), 1.0f);

    // Nothing pending, or a negative value: nothing sent.
    p.pendingPitchWheel = -7;
    h.render (64);
    EXPECT_TRUE (p.getBlockMidi().isEmpty());
}

TEST (AudioRoad, LowestNoteOfTheBlock)
{
    ProcessorHarness h (rate);
    auto& p = h.processor();
    EXPECT_FLOAT_EQ (p.lowestNoteFrequency.load(), 0.0f);

    h.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 0));
    // Note 64 is the lowest here and counts on channel 16 as well: 440 * 2^((64 - 69) / 12) =
    // 329.63 Hz.
    h.addEvent (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 90), 10);
    h.addEvent (juce::MidiMessage::noteOn (3, 66, (juce::uint8) 1), 20);
    h.render (64);
    EXPECT_NEAR (p.lowestNoteFrequency.load(), 329.63f, 0.01f);

    // A block without note-ons keeps the value.
    h.noteOff (64, 16);
    h.render (64);
    EXPECT_NEAR (p.lowestNoteFrequency.load(), 329.63f, 0.01f);
}

TEST (AudioRoad, MasterGainRampsAndSilencesAtMinusSixty)
{
    struct Case
    {
        float db;
        float gain;
    };

    // -60 dB gives exactly zero, while -59.9 dB still follows 10^(dB / 20) with about 0.00101.
    for (const auto c : { Case { 0.0f, 1.0f }, Case { -6.0f, 0.501187f }, Case { -59.9f, 0.0010116f },
                          Case { -60.0f, 0.0f } })
    {
        // Both processors play the same note and differ in the output level alone, so dividing
        // their samples cancels the waveform and leaves the gain.
        ProcessorHarness dry (rate), gained (rate);

        for (auto* h : { &dry, &gained })
        {
            h->useDrySingleOscillator();
            h->noteOn (69);
        }

        gained.setParameter ("master_output", c.db);

        const auto reference = dry.render (4800);
        const auto out = gained.render (4800);

        // The first block starts at unity and ramps to the target over 20 ms (960 samples).
        const auto ratioAt = [&] (int i) { return out.getSample (0, i) / reference.getSample (0, i); };
        const auto early = 100, late = 2000;
        // Near a zero crossing the division would be meaningless, so both sample points must carry
        // enough signal.
        ASSERT_GT (std::abs (reference.getSample (0, late)), 0.01f);
        ASSERT_GT (std::abs (reference.getSample (0, early)), 0.01f);
        // By sample i the ramp has taken i + 1 steps. For -6 dB at sample 100 that is 1 - 0.498813
        // * 101 / 960, about 0.9475.
        EXPECT_NEAR (ratioAt (early), 1.0f + (c.gain - 1.0f) * (float) (early + 1) / 960.0f, 0.002f) << c.db;
        EXPECT_NEAR (ratioAt (late), c.gain, c.gain * 0.0001f + 1.0e-7f) << c.db;
    }
}

TEST (AudioRoad, PeakAndClipTaps)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    auto& p = h.processor();

    // A fresh preparation publishes nothing.
    EXPECT_FLOAT_EQ (p.outputPeakDb.exchange (-100.0f), -100.0f);

    h.noteOn (69);
    const auto out = h.render (4800, 4800);
    const auto peak = std::max (peakOf (out, 0, 0, 4800), peakOf (out, 1, 0, 4800));
    // The exchange reads the peak and puts -100 back, which starts a new measuring span.
    EXPECT_NEAR (p.outputPeakDb.exchange (-100.0f), 20.0f * std::log10 (peak), 0.001f);
    EXPECT_FALSE (p.outputClipped.exchange (false));

    // The peak only rises between two reads: a quieter block does not lower it.
    h.noteOff (69);
    h.render (480);
    h.render (48000);
    const auto quiet = p.outputPeakDb.exchange (-100.0f);
    EXPECT_LT (quiet, 20.0f * std::log10 (peak));
    // The note has died away by now, so a silent block leaves the peak at its -100 floor.
    h.render (480);
    EXPECT_FLOAT_EQ (p.outputPeakDb.load(), -100.0f);

    // A block reaching 1.0 sets the clip flag: sixteen squares in phase sum to about 1.9.
    h.setParameter ("osc1_wave", 1.0f);

    // Separate channels let the same note sound sixteen times at once; at about 0.12 each, the
    // voices add up to 1.92.
    for (int channel = 1; channel <= 16; ++channel)
        h.noteOn (60, 1.0f, channel);

    h.render (4800);
    EXPECT_TRUE (p.outputClipped.exchange (false));
    EXPECT_GE (p.outputPeakDb.load(), 0.0f);
}

TEST (AudioRoad, EmptyBlock)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    auto& p = h.processor();

    h.noteOn (69);
    h.render (960);
    const auto analyserIndex = ringIndex (p.analyserRing);
    const auto scopeIndex = ringIndex (p.scopeRing);
    // A known peak and a cleared flag show below whether the empty block was metered.
    p.outputPeakDb = -50.0f;
    p.outputClipped = false;

    p.pendingPitchWheel = 16383;
    p.pendingModWheel = 64;
    p.resetRequested = true;
    juce::AudioBuffer<float> empty (2, 0);
    h.processBlock (empty);

    // The reset, the wheels and the synthesiser ran; no effects, gain, capture or metering.
    EXPECT_FALSE (p.resetRequested.load());
    EXPECT_EQ (h.countActiveVoices(), 0);
    EXPECT_FLOAT_EQ (p.pitchWheelValue.load(), 1.0f);
    EXPECT_NEAR (p.modWheelValue.load(), 64.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (ringIndex (p.analyserRing), analyserIndex);
    EXPECT_EQ (ringIndex (p.scopeRing), scopeIndex);
    EXPECT_FLOAT_EQ (p.outputPeakDb.load(), -50.0f);
    EXPECT_FALSE (p.outputClipped.load());

    // Notes of an empty block are played.
    h.noteOn (60);
    h.processBlock (empty);
    // Voice 0 is free for this note because the reset stopped the earlier one.
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 60);
}

TEST (AudioRoad, KeyboardEventsSurviveAnEmptyBlock)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    auto& p = h.processor();
    juce::AudioBuffer<float> empty (2, 0);

    // The key press meets a block that has no samples; its note must be sounding in the next block
    // all the same.
    p.keyboardState.noteOn (1, 60, 1.0f);
    h.processBlock (empty);
    h.render (256);
    ASSERT_EQ (h.countActiveVoices(), 1);

    // A lost note-off would leave the note stuck.
    p.keyboardState.noteOff (1, 60, 0.0f);
    h.processBlock (empty);
    h.render (4800);
    EXPECT_EQ (h.countActiveVoices(), 0);

    // Like the synthesiser, the keyboard state ignores the host's events of an empty block.
    h.noteOn (64);
    h.processBlock (empty);
    EXPECT_FALSE (p.keyboardState.isNoteOn (1, 64));
}

TEST (AudioRoad, PanicStopsEveryVoiceOnce)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    // With a release of two seconds, voices that were merely released would still be active after
    // 256 samples.
    h.setParameter ("master_amp_release", 2.0f);
    auto& p = h.processor();

    for (int k = 0; k < 4; ++k)
        h.noteOn (60 + k);

    h.render (256);
    // Two requests before one block collapse into a single reset, because the flag is simply set
    // twice.
    p.resetRequested.exchange (true);
    p.resetRequested.exchange (true);
    h.noteOn (72, 1.0f, 1, 100); // a note in the same block still starts after the reset
    h.render (256);
    EXPECT_EQ (h.countActiveVoices(), 1);
    EXPECT_FALSE (p.resetRequested.load());
}

TEST (AudioRoad, ScopeSeesTheVoicesAndTheAnalyserTheOutput)
{
    ProcessorHarness h (rate, 512, 1);
    h.useDrySingleOscillator();
    h.setParameter ("master_output", -6.0f);
    auto& p = h.processor();

    h.noteOn (69);
    // 7680 samples place the next block in slots 7680 to 8191, after which the index wraps to 0.
    // The 960-sample gain ramp is over by then.
    h.render (8192 - 512);
    const auto out = h.render (512);

    for (int i = 0; i < 512; ++i)
    {
        const auto slot = (size_t) (8192 - 512 + i);
        const auto fromAnalyser = p.analyserRing.samples[slot].load();
        EXPECT_FLOAT_EQ (fromAnalyser, out.getSample (0, i));
        // The scope is tapped before the master gain, so its samples need the -6 dB factor of
        // 0.501187 to match the analyser.
        EXPECT_NEAR (p.scopeRing.samples[slot].load() * 0.501187f, fromAnalyser, 1.0e-6f);
    }

    EXPECT_EQ (ringIndex (p.scopeRing), 0);
}

TEST (AudioRoad, PreparingAgainStopsNotesAndKeepsPitchAndTimes)
{
    for (const auto newRate : { 44100.0, 96000.0, 192000.0 })
    {
        ProcessorHarness h (44100.0);
        h.useDrySingleOscillator();
        h.setParameter ("master_amp_attack", 0.1f);
        auto& p = h.processor();

        h.noteOn (69);
        // 2205 samples are 50 ms at 44.1 kHz, so preparing again cuts the note in the middle of
        // its attack.
        h.render (2205);
        p.prepareToPlay (newRate, 512);
        EXPECT_EQ (h.countActiveVoices(), 0) << newRate;

        // The new rate reaches every voice and its envelopes: A4 stays 440 Hz and the linear
        // attack of 100 ms is half-way after 50 ms.
        h.noteOn (69);
        const auto out = h.render ((int) (0.3 * newRate));
        const auto at = [&] (double seconds) { return (int) (seconds * newRate); };
        EXPECT_NEAR (measureFrequency (out, 0, at (0.15), at (0.3), newRate), 440.0, 0.05) << newRate;
        // Half of the attack gives half of the full level of 0.12, that is 0.06.
        EXPECT_NEAR (peakOf (out, 0, at (0.045), at (0.05)), 0.5f * 0.12f, 0.004f) << newRate;
        EXPECT_NEAR (peakOf (out, 0, at (0.15), at (0.2)), 0.12f, 0.001f) << newRate;
    }
}
