/*
 * Plays five fixed scenes, each through a fresh processor, and compares the recorded samples with
 * a stored file named after the scene. A table entry supplies the parameters, the notes and, where
 * needed, changes made between blocks; one test walks the table. Reproducibility depends on the
 * order: the dry patch first, then the voice seeds, then the entry's own settings over the patch,
 * and the notes last. Rendering in blocks of fixed size is part of the recording too, since the
 * mid-note changes are tied to block numbers.
 */
#include "engine/voice/BasicVoice.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quillmere::test;

// Reference renders of the voices through the whole audio road with deterministic settings: no
// noise, seeded random phases, effects off, the voice filter off but in a case of its own. Any
// change to what the oscillators, envelopes, glide, drift, LFOs, filter or the output stage compute
// shows here. After an intended change of sound, regenerate with QUILLMERE_REGENERATE_GOLDEN=1 and
// review the difference.
namespace
{
// At 48 kHz this is about 85 ms, or 16 blocks of 256. It has to stay a whole multiple of the block
// size, because whole blocks are copied into a buffer of exactly this length.
constexpr int numFrames = 4096;
constexpr float tolerance = 2.0e-5f; // far below audibility, far above reordered float sums

using Settings = std::vector<std::pair<const char*, float>>;

struct GoldenCase
{
    // Also the stem of the golden file's name, so it must be unique, and renaming a case makes it
    // look for another file.
    const char* name;
    int numChannels;
    Settings settings;                                            // plain parameter values
    std::function<void (ProcessorHarness&)> play;                // the notes, with their offsets
    std::function<void (ProcessorHarness&, int block)> eachBlock; // before block number `block`
};

// Voice i gets seed 1000 + i, so the voices differ from one another but repeat from run to run. It
// has to run before the first note, as the random phases would otherwise come from another seed.
void seedVoices (ProcessorHarness& h)
{
    for (int i = 0; i < h.processor().synth.getNumVoices(); ++i)
        h.voice (i)->setRandomSeed (1000 + i);
}

const GoldenCase goldenCases[] = {
    { "saw-square-chord", 2,
      { { "osc1_wave", 2.0f }, { "osc2_enabled", 1.0f }, { "osc2_wave", 1.0f }, { "osc2_octave", -1.0f },
        { "osc2_detune", 7.0f }, { "osc2_pan", -40.0f }, { "osc2_volume", -3.0f }, { "master_amp_attack", 0.005f },
        { "master_amp_decay", 0.03f }, { "master_amp_sustain", 0.6f }, { "master_amp_release", 0.02f } },
      [] (ProcessorHarness& h)
      {
          h.noteOn (48, 0.9f);
          // Offsets are in samples and deliberately miss the block borders: 300 is sample 44 of
          // the second 256-sample block.
          h.noteOn (55, 0.7f, 1, 300);
          h.noteOn (63, 0.5f, 1, 700);
          // Leaves 1596 samples, about 33 ms, in which the release is recorded beside two notes
          // still held.
          h.noteOff (55, 1, 2500);
      },
      nullptr },
    { "unison-stack-extra-voices", 2,
      { { "osc1_wave", 2.0f }, { "osc1_unison", 60.0f }, { "osc2_enabled", 1.0f }, { "osc2_wave", 0.0f },
        { "osc2_semitone", 7.0f }, { "osc2_unison", 100.0f }, { "unison_enabled", 1.0f }, { "unison_voices", 2.0f },
        { "unison_detune", 20.0f }, { "unison_spread", 0.8f }, { "unison_mix", 0.7f } },
      [] (ProcessorHarness& h)
      {
          h.noteOn (57);
          h.noteOn (64, 0.8f, 1, 1000);
      },
      nullptr },
    { "mono-glide-fm-drift-bend", 2,
      { { "play_mode", 2.0f }, { "glide_time", 40.0f }, { "osc1_fm", 40.0f }, { "osc2_enabled", 1.0f },
        { "osc2_wave", 1.0f }, { "osc2_fm", 100.0f }, { "osc2_octave", 1.0f }, { "osc3_enabled", 1.0f },
        { "osc3_wave", 2.0f }, { "osc3_fm", 70.0f }, { "drift_enabled", 1.0f }, { "drift_amount", 100.0f },
        { "pitch_bend_range", 7.0f }, { "master_amp_env_analog", 1.0f }, { "master_amp_attack", 0.01f },
        { "master_amp_sustain", 0.8f } },
      [] (ProcessorHarness& h)
      {
          h.noteOn (50);
          h.noteOn (57, 0.6f, 1, 1200);
          // Note 50 is still down here, so the release of 57 leaves an older key held.
          h.noteOff (57, 1, 2600);
      },
      [] (ProcessorHarness& h, int block)
      {
          // Block 5 starts at sample 1280, shortly after the second note at 1200. The wheel's
          // centre is 8192, so 12000 bends upwards.
          if (block == 5)
              h.addEvent (juce::MidiMessage::pitchWheel (1, 12000));
      } },
    { "cpu-friendly-mono-output-steals", 1,
      { { "osc1_wave", 1.0f }, { "osc1_unison", 100.0f }, { "osc1_pan", 60.0f }, { "unison_enabled", 1.0f },
        { "unison_voices", 3.0f }, { "unison_mix", 1.0f }, { "master_amp_release", 0.05f },
        { "master_output", -3.0f } },
      [] (ProcessorHarness& h)
      {
          h.processor().cpuFriendlyMode = true;

          // Ten notes from 40 to 67, 200 samples apart and none released, with velocities rising
          // from 0.5 to 0.95.
          for (int k = 0; k < 10; ++k)
              h.noteOn (40 + 3 * k, 0.5f + 0.05f * (float) k, 1, 200 * k);
      },
      [] (ProcessorHarness& h, int block)
      {
          // Sample 2048, after the last note at 1800, so the new wave arrives while the notes
          // sound.
          if (block == 8)
              h.setParameter ("osc1_wave", 2.0f); // crossfades
      } },
    { "filter-characters-lfos-wheel", 2,
      { { "osc1_wave", 2.0f }, { "osc2_enabled", 1.0f }, { "osc2_wave", 1.0f }, { "osc2_detune", -9.0f },
        { "master_filter_enabled", 1.0f }, { "master_filter_mode", 3.0f }, { "master_filter_cutoff", 700.0f },
        { "master_filter_resonance", 3.0f }, { "master_filter_env_amount", 30.0f },
        { "master_filter_attack", 0.01f }, { "master_filter_decay", 0.05f }, { "master_filter_sustain", 0.3f },
        { "master_filter_drive", 30.0f }, { "master_filter_keytrack", 50.0f }, { "master_filter_velocity", 40.0f },
        { "lfo_enabled", 1.0f }, { "lfo_rate", 9.0f }, { "lfo1_target", 1.0f }, { "lfo1_depth", 0.2f },
        { "lfo2_enabled", 1.0f }, { "lfo2_wave", 3.0f }, { "lfo2_rate", 14.0f }, { "lfo2_target", 4.0f },
        { "lfo2_depth", 0.03f }, { "lfo3_enabled", 1.0f }, { "lfo3_wave", 1.0f }, { "lfo3_rate", 20.0f },
        { "lfo3_target", 2.0f }, { "lfo3_depth", 0.3f }, { "mod_wheel_amount", 100.0f } },
      [] (ProcessorHarness& h)
      {
          // LFOs on the cutoff, on oscillator 1's pitch and on the resonance; the wheel's vibrato.
          h.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100));
          h.noteOn (45, 0.9f);
          // An octave up at 50 % key tracking puts this note's cutoff 6 semitones above the first
          // one's, while its lower velocity takes off about 4.3 more, so the two voices filter
          // differently.
          h.noteOn (57, 0.6f, 1, 500);
      },
      [] (ProcessorHarness& h, int block)
      {
          // Every character in turn, each change crossfading; then another mode and a sweep.
          if (block == 4 || block == 8 || block == 12)
              h.setParameter ("master_filter_character", (float) (block / 4));

          // Falls between two character changes (blocks 8 and 12), so the crossfades start at
          // different times.
          if (block == 10)
              h.setParameter ("master_filter_mode", 4.0f);

          // Sample 3584, which leaves 512 samples of the sweep in the recording.
          if (block == 14)
              h.setParameter ("master_filter_cutoff", 3000.0f);
      } },
};
} // namespace

TEST (GoldenRender, VoicesSoundAsRecorded)
{
    constexpr int blockSize = 256;

    for (const auto& c : goldenCases)
    {
        // A new processor for each case keeps tails, LFO phases and parameters of one case out of
        // the next.
        ProcessorHarness h (48000.0, blockSize, c.numChannels);
        h.useDrySingleOscillator();
        seedVoices (h);

        for (const auto& [id, value] : c.settings)
            h.setParameter (id, value);

        c.play (h);

        juce::AudioBuffer<float> out (c.numChannels, numFrames);

        for (int block = 0; block * blockSize < numFrames; ++block)
        {
            // Runs before its block is rendered, so a change made for block 8 is first heard from
            // sample 2048.
            if (c.eachBlock != nullptr)
                c.eachBlock (h, block);

            const auto rendered = h.render (blockSize);

            for (int ch = 0; ch < c.numChannels; ++ch)
                out.copyFrom (ch, block * blockSize, rendered, ch, 0, blockSize);
        }

        // A silent render must not pass as a reference. The assertion ends the whole test, so the
        // golden file of this case is not reached and later cases do not run.
        ASSERT_GT (out.getMagnitude (0, numFrames), 0.01f) << c.name;
        expectMatchesGoldenFile (out, juce::String (c.name) + ".f32", tolerance);
    }
}
