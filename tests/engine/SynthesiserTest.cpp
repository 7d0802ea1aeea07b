/*
 * Plays notes through the synth and checks which voices sound, at what pitch and how loud, in the
 * poly, mono and legato play modes and when the voices run out. Most tests build a
 * ProcessorHarness, set parameters, send notes and render; rendering moves time on, so its length
 * decides what state the next note meets. The returned buffer is then measured for frequency and
 * peak, or the voices and the held-note stack are read directly. The wheel position test and the
 * last test drive the synthesiser without the harness.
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

// These are cast to float and sent as the play_mode parameter, so their order must match that
// parameter's choices.
enum
{
    poly = 0,
    mono = 1,
    legato = 2
};

int seconds (double s)
{
    // Rounding keeps a product that lands just under a whole number from losing a sample.
    return (int) std::lround (s * rate);
}

// A voice set up so that envelope restarts and velocities show in the level: a sine through an
// envelope with a clear attack peak above its sustain.
void useEnvelopeProbe (ProcessorHarness& h, int playMode)
{
    h.useDrySingleOscillator();
    h.setParameter ("play_mode", (float) playMode);
    // Attack and decay are over well before 0.15 s, where the mono test reads the sustain level.
    // The expected levels scale from 0.12 at the envelope's top with full velocity, so the sustain
    // of 0.5 gives 0.06.
    h.setParameter ("master_amp_attack", 0.02f);
    h.setParameter ("master_amp_decay", 0.05f);
    h.setParameter ("master_amp_sustain", 0.5f);
    h.setParameter ("master_amp_release", 0.01f);
}

// Times are in seconds from the start of the given buffer, not from the note-on, and the left-hand
// limit must leave room for a pitch change to settle.
double frequencyOf (const juce::AudioBuffer<float>& out, double from, double to)
{
    return measureFrequency (out, 0, seconds (from), seconds (to), rate);
}

// Gives a fractional MIDI note, so glides can be checked in semitones: 440 Hz is 69, 220 Hz is 57.
double noteOf (double frequency)
{
    return 69.0 + semitonesBetween (frequency, 440.0);
}
} // namespace

TEST (PlayModes, MonoReturnsToTheHeldKeyWithItsVelocity)
{
    ProcessorHarness h (rate);
    useEnvelopeProbe (h, mono);
    auto& synth = h.processor().synth;

    h.noteOn (60, 0.5f);
    h.render (seconds (0.2));
    h.noteOn (64, 1.0f);
    auto out = h.render (seconds (0.2));
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 64);
    EXPECT_EQ (h.countActiveVoices(), 1);
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.1, 0.2)), 64.0, 0.01);
    EXPECT_NEAR (peakOf (out, 0, seconds (0.15), seconds (0.2)), 0.5f * 0.12f, 0.002f);

    h.noteOff (64);
    out = h.render (seconds (0.2));
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 60);
    EXPECT_EQ (synth.getHeldNoteCount(), 1);
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.1, 0.2)), 60.0, 0.01);
    // C's own velocity, and the envelope started again: it peaks above the sustain level.
    EXPECT_NEAR (peakOf (out, 0, seconds (0.15), seconds (0.2)), 0.5f * 0.5f * 0.12f, 0.001f);
    // The threshold is 0.048, between the sustain level of 0.03 and the full peak of 0.06 at half
    // velocity, so an envelope that carried on without a restart would fail here.
    EXPECT_GT (peakOf (out, 0, 0, seconds (0.05)), 0.8f * 0.5f * 0.12f);

    h.noteOff (60);
    h.render (seconds (0.1));
    EXPECT_EQ (h.countActiveVoices(), 0);
    EXPECT_EQ (synth.getHeldNoteCount(), 0);
}

TEST (PlayModes, LegatoGlidesAndKeepsTheEnvelopes)
{
    ProcessorHarness h (rate);
    useEnvelopeProbe (h, legato);
    // Milliseconds, unlike the envelope times: the glide is halfway, at 62, after 0.05 s, the
    // middle of the first window measured below.
    h.setParameter ("glide_time", 100.0f);

    h.noteOn (60);
    h.render (seconds (0.3));
    h.noteOn (64);
    auto out = h.render (seconds (0.3));

    // A glide from C, no envelope restart: the level stays at the sustain level throughout.
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.04, 0.06)), 62.0, 0.15);
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.15, 0.3)), 64.0, 0.01);
    // The window starts at the new key, so a restarted attack would show as a peak near 0.12
    // instead of 0.06.
    EXPECT_NEAR (peakOf (out, 0, 0, seconds (0.3)), 0.5f * 0.12f, 0.002f);

    // Going back to the held key follows the same rule as going up to a new one: the pitch moves
    // to 60 and the envelope is left alone.
    h.noteOff (64);
    out = h.render (seconds (0.3));
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 60);
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.15, 0.3)), 60.0, 0.01);
    EXPECT_NEAR (peakOf (out, 0, 0, seconds (0.3)), 0.5f * 0.12f, 0.002f);
}

TEST (PlayModes, LegatoKeyDuringAReleaseJumpsAndRestarts)
{
    ProcessorHarness h (rate);
    useEnvelopeProbe (h, legato);
    // Long enough to tell a jump from a glide: after 30 ms a glide from 60 would have covered a
    // tenth of the way, 0.2 semitones, far from 62.
    h.setParameter ("glide_time", 300.0f);
    h.setParameter ("master_amp_release", 1.0f);

    h.noteOn (60);
    h.render (seconds (0.3));
    h.noteOff (60);
    h.render (seconds (0.1));
    ASSERT_TRUE (h.voice (0)->isVoiceActive()); // still releasing

    h.noteOn (62);
    const auto out = h.render (seconds (0.2));
    // No key was held, so no glide; the envelope restarts from its current level.
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.0, 0.03)), 62.0, 0.02);
    // The threshold of 0.096 is well above the sustain level of 0.06, so it takes a new attack to
    // pass.
    EXPECT_GT (peakOf (out, 0, 0, seconds (0.05)), 0.8f * 0.12f);
}

TEST (PlayModes, HeldNoteStack)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("play_mode", (float) mono);
    auto& synth = h.processor().synth;

    // The same key twice keeps one entry, in the newest place.
    h.noteOn (60);
    h.noteOn (62);
    h.noteOn (60);
    h.render (64);
    // An assertion that stops the test, because the two reads below need both entries. Index 0 is
    // the oldest key and the highest index the newest.
    ASSERT_EQ (synth.getHeldNoteCount(), 2);
    EXPECT_EQ (synth.getHeldNote (0), 62);
    EXPECT_EQ (synth.getHeldNote (1), 60);

    // Releasing a key that is not sounding only changes the stack.
    h.noteOff (62);
    h.render (64);
    EXPECT_EQ (synth.getHeldNoteCount(), 1);
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 60);
    // Channel 0 means every channel, and false cuts the notes without a tail. The stack has to
    // empty too, or the next part would start with key 60 still held.
    h.processor().synth.allNotesOff (0, false);
    EXPECT_EQ (synth.getHeldNoteCount(), 0);

    // 129 keys: the last one sounds but is not stored; releasing it returns to the newest stored.
    for (int note = 0; note < 128; ++note)
        h.noteOn (note, 1.0f, 1);

    // Key 5 is already held on channel 1, but the channel is part of a key's identity, so this
    // counts as a 129th key and not as a repeat that moves to the newest place.
    h.noteOn (5, 1.0f, 2);
    h.render (64);
    EXPECT_EQ (synth.getHeldNoteCount(), 128);
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 5);
    EXPECT_TRUE (h.voice (0)->isPlayingChannel (2));

    h.noteOff (5, 2);
    h.render (64);
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 127);
    EXPECT_EQ (h.countActiveVoices(), 1);
}

TEST (PlayModes, SwitchingToPolyKeepsTheStack)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("play_mode", (float) mono);
    auto& synth = h.processor().synth;

    h.noteOn (60);
    h.render (64);
    h.setParameter ("play_mode", (float) poly);
    h.noteOn (64);
    h.render (64);
    // Key 60 keeps its entry from mono mode, while key 64, played in poly mode, adds none. Both
    // notes sound, each on its own voice.
    EXPECT_EQ (synth.getHeldNoteCount(), 1);
    EXPECT_EQ (h.countActiveVoices(), 2);
}

TEST (PlayModes, PolyGlidesFromThePreviousNote)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("glide_time", 500.0f);

    // The first note after start-up has nothing to glide from.
    h.noteOn (60);
    auto out = h.render (seconds (0.1));
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.0, 0.05)), 60.0, 0.01);
    h.noteOff (60);
    h.render (seconds (0.05));

    // Key 60 has been released by now, yet the poly glide still starts from it. With 500 ms to
    // cover seven semitones, the halfway point at 0.25 s is 63.5.
    h.noteOn (67);
    out = h.render (seconds (0.7));
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.24, 0.26)), 63.5, 0.1);
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.55, 0.7)), 67.0, 0.01);
}

TEST (PlayModes, GlideIsLinearAndLastsTheGlideTime)
{
    struct Case
    {
        int from, to;
    };

    // One rising and one falling glide of different sizes, 24 and 12 semitones, must both take the
    // same second. At a quarter of the way they are expected at 54 and 69.
    for (const auto c : { Case { 48, 72 }, Case { 72, 60 } })
    {
        ProcessorHarness h (rate);
        h.useDrySingleOscillator();
        h.setParameter ("play_mode", (float) mono);
        h.setParameter ("glide_time", 1000.0f);

        h.noteOn (c.from);
        h.render (seconds (0.1));
        h.noteOn (c.to);
        const auto out = h.render (seconds (1.3));

        for (const auto t : { 0.25, 0.5, 0.75 })
        {
            const auto expected = c.from + (c.to - c.from) * t;
            // The window is centred on t, so on a straight glide the movement on either side of it
            // averages out.
            EXPECT_NEAR (noteOf (frequencyOf (out, t - 0.01, t + 0.01)), expected, 0.1) << c.from << " at " << t;
        }

        // At the target after exactly one second, not before.
        EXPECT_GT (std::abs (noteOf (frequencyOf (out, 0.97, 0.99)) - c.to), 0.05);
        EXPECT_NEAR (noteOf (frequencyOf (out, 1.01, 1.3)), (double) c.to, 0.005);
    }
}

TEST (PlayModes, RestartMidGlideStartsFromTheSoundingPitch)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("play_mode", (float) mono);
    h.setParameter ("glide_time", 1000.0f);

    h.noteOn (48);
    h.render (seconds (0.1));
    h.noteOn (72);
    h.render (seconds (0.5)); // halfway: sounding 60
    h.noteOn (67);
    const auto out = h.render (seconds (1.2));

    EXPECT_NEAR (noteOf (frequencyOf (out, 0.0, 0.02)), 60.0, 0.15);
    // The new glide gets its full second from 60, so it is halfway to 67 at 63.5. Starting from
    // the abandoned target, 72, would give 69.5 instead.
    EXPECT_NEAR (noteOf (frequencyOf (out, 0.49, 0.51)), 63.5, 0.1);
    EXPECT_NEAR (noteOf (frequencyOf (out, 1.01, 1.2)), 67.0, 0.005);
}

TEST (PlayModes, ResetAllControllersZeroesTheWheelsOnly)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.setParameter ("play_mode", (float) mono);
    auto& p = h.processor();

    h.addEvent (juce::MidiMessage::pitchWheel (1, 16383));
    h.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127));
    h.noteOn (60);
    h.render (256);
    EXPECT_FLOAT_EQ (p.pitchWheelValue.load(), 1.0f);
    EXPECT_FLOAT_EQ (p.modWheelValue.load(), 1.0f);

    // Controller 121 is the MIDI message Reset All Controllers. It must not act as a note-off, so
    // the voice and its stack entry are checked as well.
    h.addEvent (juce::MidiMessage::controllerEvent (1, 121, 0));
    h.render (256);
    EXPECT_FLOAT_EQ (p.pitchWheelValue.load(), 0.0f);
    EXPECT_FLOAT_EQ (p.modWheelValue.load(), 0.0f);
    EXPECT_TRUE (h.voice (0)->isVoiceActive());
    EXPECT_EQ (p.synth.getHeldNoteCount(), 1);
}

TEST (PlayModes, PitchWheelPositions)
{
    QuillmereSynthesiser synth;
    // The centre is 8192, which leaves 8191 steps above and 8192 below. Dividing by 8191 puts
    // value 1 at exactly -1, and value 0, which would fall just past it, is held at -1. The last
    // case is 4095 steps up, as 8191 / 2 drops the half.
    const std::pair<int, float> cases[] = { { 0, -1.0f }, { 1, -1.0f }, { 8192, 0.0f }, { 16383, 1.0f },
                                            { 8192 + 8191 / 2, 4095.0f / 8191.0f } };

    for (const auto& [value, position] : cases)
    {
        synth.handlePitchWheel (1, value);
        EXPECT_FLOAT_EQ (synth.performanceState.pitchWheel, position) << value;
    }
}

TEST (VoiceAllocation, CpuFriendlyModeUsesTheFirstEightVoices)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();
    h.processor().cpuFriendlyMode = true;

    for (int k = 0; k < 10; ++k)
        h.noteOn (50 + k);

    h.render (256);
    EXPECT_EQ (h.countActiveVoices(), 8);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (h.voice (i)->isVoiceActive(), i < 8) << i;

    // Voices beyond eight finish what they play when the mode comes on.
    h.processor().cpuFriendlyMode = false;
    // The first eight voices are still busy, so with the mode off these two notes land on voices 8
    // and 9.
    h.noteOn (70);
    h.noteOn (71);
    h.render (256);
    h.processor().cpuFriendlyMode = true;
    h.render (256);
    EXPECT_TRUE (h.voice (8)->isVoiceActive());
    EXPECT_TRUE (h.voice (9)->isVoiceActive());
}

TEST (VoiceAllocation, StealsTheOldestUnprotectedVoice)
{
    ProcessorHarness h (rate);
    h.useDrySingleOscillator();

    for (int k = 0; k < 16; ++k)
        h.noteOn (60 + k);

    h.render (256);
    h.noteOn (40);
    h.render (256);
    // The oldest note, 60, is also the lowest and so protected; 61 is the oldest unprotected one.
    EXPECT_EQ (h.voice (0)->getCurrentlyPlayingNote(), 60);
    EXPECT_EQ (h.voice (1)->getCurrentlyPlayingNote(), 40);
    EXPECT_EQ (h.countActiveVoices(), 16);
}

namespace
{
// Exposes both choices of voice to steal: ours and the framework's own.
class StealProbe : public QuillmereSynthesiser
{
public:
    // The framework method is protected, hence this public wrapper. The plain call goes through
    // virtual dispatch and so reaches an override.
    juce::SynthesiserVoice* ours (juce::SynthesiserSound* s, int channel, int note) const
    {
        return findVoiceToSteal (s, channel, note);
    }

    juce::SynthesiserVoice* framework (juce::SynthesiserSound* s, int channel, int note) const
    {
        // Naming the base class turns virtual dispatch off and runs the framework's own version on
        // the same voices.
        return juce::Synthesiser::findVoiceToSteal (s, channel, note);
    }
};
} // namespace

TEST (VoiceAllocation, StealingChoosesAsTheFrameworkDoes)
{
    // Declared before the synth so that they outlive it, since its voices are given pointers to
    // them.
    std::atomic<bool> cpuFriendly { false };
    std::atomic<int> loadCounter { 0 };
    StealProbe synth;

    for (int i = 0; i < 16; ++i)
        synth.addVoice (new BasicVoice ({}, {}, {}, {}, {}, {}, &synth.performanceState, {}, i, &cpuFriendly,
                                        &loadCounter));

    synth.addSound (new BasicSound());
    synth.setCurrentPlaybackSampleRate (rate);
    auto* sound = synth.getSound (0).get();

    // The fixed seed makes the run repeatable, so a failing step number can be reached again.
    juce::Random random (1234);
    int compared = 0;

    for (int step = 0; step < 4000; ++step)
    {
        const auto channel = 1 + random.nextInt (2);
        const auto note = 40 + random.nextInt (30);
        const auto action = random.nextInt (10);

        // Six in ten actions press a key, three release one with a tail and one moves the pedal,
        // which mixes held, released and sustained voices.
        if (action < 6)
            synth.noteOn (channel, note, 0.8f);
        else if (action < 9)
            synth.noteOff (channel, note, 0.0f, true);
        else
            synth.handleSustainPedal (channel, random.nextBool());

        if (step % 500 == 0)
            cpuFriendly = ! cpuFriendly;

        // A voice that refuses the sound does not count as free. The framework looks for a voice
        // to steal once it finds no free one, so the choices are compared in that state.
        bool allBusy = true;

        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (! synth.getVoice (i)->isVoiceActive() && synth.getVoice (i)->canPlaySound (sound))
                allBusy = false;

        if (allBusy)
        {
            // The framework prefers a voice already playing the wanted note, so several targets
            // are tried against one state. Both calls are const and steal nothing.
            for (int probe = 0; probe < 3; ++probe)
            {
                const auto target = 40 + random.nextInt (30);
                ASSERT_EQ (synth.ours (sound, channel, target), synth.framework (sound, channel, target))
                    << "step " << step;
                ++compared;
            }
        }
    }

    // Guards against a run that passes because the voices were hardly ever all busy.
    EXPECT_GT (compared, 1000);
}
