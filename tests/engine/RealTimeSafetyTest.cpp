/*
 * Drives one processor through a long list of steps and demands that processBlock makes no heap
 * allocation in any of them. Each step first changes parameters, flags or the play head, then its
 * MIDI and block are set up, and the allocation counter is created last, right before the call.
 * Settings persist from step to step and from round to round, so the order of the list decides
 * which features run together. Notes from the sequencer are counted as well, to prove that it
 * really played.
 */
#include "MidiTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmere::test;

namespace
{
// One step of the stream: what happens on the "message thread" before a block, the block's host
// MIDI and its length.
struct Step
{
    // Runs before the counter exists, so it may allocate.
    std::function<void (ProcessorHarness&)> before;
    std::vector<juce::MidiMessage> midi;
    // Zero is allowed and makes an empty block; the upper limit is the 4096 samples of the storage
    // buffer.
    int numSamples;
};

juce::MidiMessage cc (int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

juce::MidiMessage on (int note, int channel = 1, float velocity = 0.8f)
{
    return juce::MidiMessage::noteOn (channel, note, velocity);
}

juce::MidiMessage off (int note, int channel = 1)
{
    return juce::MidiMessage::noteOff (channel, note);
}

juce::MidiMessage longSysEx()
{
    // Sixteen data bytes and the two framing bytes exceed what a juce::MidiMessage holds inline,
    // so copying this message would allocate.
    const juce::uint8 data[] = { 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    return juce::MidiMessage::createSysExMessage (data, (int) sizeof (data));
}

// The notes are consecutive semitones: chord (48, 4) holds 48 to 51.
std::vector<juce::MidiMessage> chord (int first, int count, int channel = 1)
{
    std::vector<juce::MidiMessage> notes;

    for (int k = 0; k < count; ++k)
        notes.push_back (on (first + k, channel));

    return notes;
}
} // namespace

// After preparation the audio thread must not allocate: not on notes, steals, play-mode returns,
// pedals, wheels, the keyboard, panic, empty blocks, blocks longer than the prepared size, chords,
// nor on the sequencer's steps, ties, jumps and stops.
TEST (RealTimeSafety, ProcessBlockDoesNotAllocate)
{
    // The longest steps have 4096 samples, sixteen times this size.
    constexpr int prepared = 256;
    ProcessorHarness h (48000.0, prepared);
    auto& p = h.processor();

    // The closure keeps the id as a bare pointer, so pass string literals, which outlive the step
    // list.
    const auto set = [] (const char* id, float value)
    {
        return [=] (ProcessorHarness& x) { x.setParameter (id, value); };
    };
    const auto nothing = [] (ProcessorHarness&) {};
    const auto lfo = [] (const char* on, const char* target, float destination, const char* wave, float shape)
    {
        return [=] (ProcessorHarness& x)
        {
            x.setParameter (on, 1.0f);
            x.setParameter (target, destination);
            x.setParameter (wave, shape);
        };
    };

    // The transport runs from the start, fast; the sequencer plays once a step switches it on.
    constexpr double bpm = 400.0;
    TestPlayHead head;
    head.info.setIsPlaying (true);
    head.info.setBpm (bpm);
    // Position in quarter notes, captured by reference in the steps that jump; the loop advances
    // it after each block.
    double ppq = 0.0;
    p.setPlayHead (&head);

    const auto everyChordNote = [] (ProcessorHarness& x)
    {
        x.setParameter ("chord_type", 0.0f);

        // Builds the ids chord_note_01 to chord_note_11; the padding supplies the leading zero.
        for (int n = 1; n <= 11; ++n)
            x.setParameter ("chord_note_" + juce::String (n).paddedLeft ('0', 2), 1.0f);
    };

    // What a step switches on stays on until another step changes it. The sequencer, for example,
    // is enabled once and then runs on through the filter steps and into the next round.
    const std::vector<Step> steps = {
        { nothing, chord (48, 4), prepared },
        { set ("unison_voices", 3.0f), { cc (1, 1, 90), juce::MidiMessage::pitchWheel (1, 12000) }, 700 },
        { set ("osc1_unison", 100.0f), chord (60, 14), 1024 },         // steals
        { set ("osc2_fm", 80.0f), chord (30, 8, 2), 17 },               // more steals, second channel
        { set ("osc3_wave", 3.0f), { cc (1, 64, 127), off (48), off (49) }, 1 },
        { set ("drift_enabled", 1.0f), { cc (1, 66, 127), cc (1, 64, 0) }, 0 },
        { [] (ProcessorHarness& x) { x.processor().cpuFriendlyMode = true; }, chord (70, 10), 333 },
        { set ("play_mode", 1.0f), { on (50), on (53), on (57) }, prepared },
        { set ("glide_time", 300.0f), { off (57), off (53) }, 2 * prepared }, // returns to held keys
        { set ("play_mode", 2.0f), { on (62), on (65), off (65) }, 64 },
        { nothing, { longSysEx(), on (40) }, 96 }, // a long system exclusive message from the host
        { [] (ProcessorHarness& x) { x.processor().keyboardState.noteOn (1, 72, 1.0f); }, {}, 0 },
        { [] (ProcessorHarness& x) { x.processor().keyboardState.noteOff (1, 72, 0.0f); }, {}, 100 },
        { [] (ProcessorHarness& x)
          {
              x.processor().pendingPitchWheel = 0;
              x.processor().pendingModWheel = 127;
          },
          { cc (1, 121, 0) }, 32 },
        { set ("master_amp_env_analog", 1.0f), { cc (1, 123, 0) }, 1500 },
        { set ("play_mode", 0.0f), chord (40, 20), 900 },
        { [] (ProcessorHarness& x) { ++x.processor().presetLoadCounter; }, { cc (2, 120, 0) }, 512 },
        { [] (ProcessorHarness& x) { x.processor().resetRequested = true; }, chord (80, 3), 0 },
        { [] (ProcessorHarness& x) { x.processor().cpuFriendlyMode = false; }, chord (20, 6), 4096 },
        { set ("master_output", -20.0f), { off (20), off (21), off (22) }, 2048 },
        { [] (ProcessorHarness& x)
          {
              x.setParameter ("chord_enabled", 1.0f);
              x.setParameter ("chord_type", 13.0f);
          },
          chord (36, 12), 512 },
        { [] (ProcessorHarness& x)
          {
              x.setParameter ("sequencer_enabled", 1.0f);
              x.setParameter ("sequencer_rate", 4.0f);
          },
          { on (36), on (37) }, 4096 }, // keys pressed again; several steps in one block
        { [&] (ProcessorHarness& x)
          {
              everyChordNote (x);
              x.setParameter ("sequencer_direction", 3.0f);
              x.setParameter ("sequencer_swing", 100.0f);
          },
          chord (60, 8, 15), 1500 },
        { set ("play_mode", 2.0f), {}, 2048 }, // sequencer ties
        { set ("sequencer_rate", 0.0f), { off (36), off (37) }, 777 },
        { [&ppq] (ProcessorHarness&) { ppq = 1000.0; }, chord (70, 6, 3), 300 },  // a jump
        { [&ppq] (ProcessorHarness&) { ppq = 2.0; }, { cc (16, 123, 0) }, 4096 }, // a loop back
        { [&head] (ProcessorHarness&) { head.info.setIsPlaying (false); }, { off (60, 15) }, 256 },
        { [&head] (ProcessorHarness& x)
          {
              head.info.setIsPlaying (true);
              x.setParameter ("play_mode", 0.0f);
              x.setParameter ("chord_enabled", 0.0f);
          },
          {}, 1024 },
        // The voice filter in each character and mode, with the LFOs and the wheel on it.
        { set ("master_filter_enabled", 1.0f), chord (45, 6), 300 },
        { set ("master_filter_character", 1.0f), { cc (1, 1, 127) }, 700 },
        { set ("master_filter_drive", 60.0f), {}, 64 },
        { set ("master_filter_character", 2.0f), chord (52, 4), 2048 },
        { set ("master_filter_mode", 4.0f), {}, 1 },
        { set ("master_filter_character", 3.0f), { off (45), off (46) }, 1500 },
        { set ("master_filter_mode", 1.0f), {}, prepared },
        { set ("master_filter_character", 0.0f), chord (60, 3), 900 },
        { lfo ("lfo_enabled", "lfo1_target", 1.0f, "lfo_wave", 1.0f), {}, 512 },
        { lfo ("lfo2_enabled", "lfo2_target", 2.0f, "lfo2_wave", 2.0f), {}, 33 },
        { lfo ("lfo3_enabled", "lfo3_target", 7.0f, "lfo3_wave", 3.0f), {}, 1024 },
        { set ("mod_wheel_target", 2.0f), { cc (1, 1, 40) }, 600 },
        { set ("master_filter_env_amount", -30.0f), chord (70, 12), 4096 },
        { [] (ProcessorHarness& x) { ++x.processor().presetLoadCounter; }, {}, 128 },
        { set ("master_filter_enabled", 0.0f), {}, prepared },
    };

    int sequencerNotes = 0;
    juce::AudioBuffer<float> storage (2, 4096);
    juce::MidiBuffer hostMidi;
    hostMidi.ensureSize (2048); // as the hosts' wrappers reserve theirs

    // Later rounds start from what the previous one left, such as the enabled sequencer, and so
    // try the early steps in a different setting.
    for (int round = 0; round < 3; ++round)
    {
        for (size_t s = 0; s < steps.size(); ++s)
        {
            const auto& step = steps[s];
            step.before (h);

            hostMidi.clear();
            int position = 0;

            // Events lie seven samples apart and wrap within the block: in 17 samples they fall on
            // 0, 7, 14, 4, 11 and so on. A block without samples puts them at 0, which also avoids
            // a remainder by zero.
            for (const auto& message : step.midi)
                hostMidi.addEvent (message, step.numSamples > 0 ? (position++ * 7) % step.numSamples : 0);

            // This is a view on storage, so one buffer serves each block length.
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, 0, step.numSamples);
            // Must come after step.before, so that a jump takes effect in the block of the same
            // step.
            head.info.setPpqPosition (ppq);

            // Keep other work out from between the counter and the check, or its allocations would
            // be charged to processBlock.
            ScopedAllocationCounter counter;
            p.processBlock (block, hostMidi);
            EXPECT_EQ (counter.count(), 0) << "round " << round << ", step " << s;

            // Converts samples to quarter notes: 256 samples at 400 bpm and 48 kHz are 256 * 400 /
            // 2880000, about 0.036. The position moves on even in the step that stops the
            // transport.
            ppq += step.numSamples * bpm / (60.0 * h.getSampleRate());

            // 0x9F is a note-on for channel 16. The steps send no notes on that channel, so such a
            // message comes from inside the processor.
            for (const auto metadata : p.getBlockMidi())
                sequencerNotes += metadata.data[0] == 0x9F ? 1 : 0;
        }
    }

    // Without this check, a sequencer that never started would let the test pass with its steps,
    // ties and jumps untried.
    EXPECT_GT (sequencerNotes, 10);

    // The play head is declared after h and so destroyed before it; the processor must let go of
    // the pointer first.
    p.setPlayHead (nullptr);
}
