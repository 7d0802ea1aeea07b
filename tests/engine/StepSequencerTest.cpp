/*
 * Checks the notes a step sequencer emits, sample by sample. SequencerRig drives the sequencer
 * class directly with a play head whose quarter-note position it moves block by block, and returns
 * the MIDI as events at absolute sample positions; the tests compare these with lists worked out
 * from tempo, rate and position. The last part renders through processBlock instead, so the steps
 * also pass chord mode and the voices. Unless a test sets something else, the rig runs at 120 bpm
 * and 48000 Hz, with eighths on note 60 at velocity 100 and full length.
 */
#include "MidiTestSupport.h"

#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

using namespace quillmere::test;

namespace
{
// MIDI status bytes for note-on and note-off on channel 16, the channel the sequencer's notes
// carry in these expectations.
constexpr int stepOn = 0x9F, stepOff = 0x8F;
// Choice indices of sequencer_rate; the same numbers index stepBeats, so both lists must keep the
// same order.
constexpr int rate4 = 0, rate8 = 1, rate16 = 2, rate8T = 3, rate16T = 4, rate8D = 5;
constexpr double stepBeats[] { 1.0, 0.5, 0.25, 1.0 / 3.0, 1.0 / 6.0, 0.75 };
constexpr int forward = 0, backward = 1, pingPong = 2, randomOrder = 3;
constexpr int chromatic = 0;

// The sequencer class driven directly on a processor's parameters, with the sequencer on, a
// transport that the test moves (the processor's play head), and the sequencer's MIDI of every
// block gathered at absolute sample positions.
struct SequencerRig
{
    explicit SequencerRig (double rate = 48000.0, std::optional<double> bpm = 120.0)
        : harness (rate), sampleRate (rate)
    {
        set ("sequencer_enabled", 1.0f);
        sequencer.setSampleRate (rate);
        processor.setPlayHead (&head);
        head.info.setIsPlaying (true);
        head.info.setBpm (bpm);
        moveTo (0.0);
    }

    // The head is destroyed before the harness, because members go in reverse order of
    // declaration, so the processor must let go of its pointer here.
    ~SequencerRig() { processor.setPlayHead (nullptr); }

    void set (const juce::String& id, float value) { harness.setParameter (id, value); }

    // Step k (0-based) plays note 60 + k in the chromatic scale.
    void distinctSteps()
    {
        set ("sequencer_scale", chromatic);
        for (int k = 0; k < 16; ++k)
        {
            // The pitch degrees run from 0 to 11, so the last four steps restart at degree 0 one
            // octave up: k = 13 gives degree 1 in octave index 3, which is 60 + 12 + 1 = 73.
            set (stepId (k + 1, "pitch"), (float) (k % 12));
            set (stepId (k + 1, "octave"), k < 12 ? 2.0f : 3.0f);
        }
    }

    // At 120 bpm and 48000 Hz this is 120 / 2880000, one quarter note in 24000 samples. It follows
    // the host tempo as given, without the limits the sequencer applies to it.
    double hostQuarterNotesPerSample() const { return head.info.getBpm().orFallback (120.0) / (60.0 * sampleRate); }

    // Sets a new origin for the position but leaves the event clock running; tests that want
    // events counted from the move call restartClock as well.
    void moveTo (double ppq)
    {
        runStartPpq = ppq;
        samplesSinceMove = 0;
        head.info.setPpqPosition (ppq);
    }

    // Runs the sequencer over numSamples in blocks of blockSize while the transport moves with them.
    std::vector<MidiEvent> play (int numSamples, int blockSize = 512)
    {
        std::vector<MidiEvent> events;

        for (int done = 0; done < numSamples;)
        {
            const auto n = std::min (blockSize, numSamples - done);
            // The position is worked out from the origin and the sample count, so rounding does
            // not add up over many blocks. A position that a test has cleared stays cleared.
            if (head.info.getPpqPosition().hasValue())
                head.info.setPpqPosition (runStartPpq + (double) samplesSinceMove * hostQuarterNotesPerSample());

            juce::MidiBuffer buffer;
            sequencer.processStepSequencer (buffer, n, processor.getPlayHead());
            const auto blockEvents = toEvents (buffer, elapsed);
            events.insert (events.end(), blockEvents.begin(), blockEvents.end());

            if (head.info.getIsPlaying())
                samplesSinceMove += n;

            done += n;
            elapsed += n;
        }

        return events;
    }

    // Plays until the transport reaches ppq (from the current position), returning nothing.
    void playUntil (double ppq, int blockSize = 512)
    {
        const auto current = runStartPpq + (double) samplesSinceMove * hostQuarterNotesPerSample();
        play ((int) std::llround ((ppq - current) / hostQuarterNotesPerSample()), blockSize);
    }

    // Restarts the absolute sample count so that the next block starts at sample 0.
    void restartClock() { elapsed = 0; }

    // The order matters: the reference, the binding and the sequencer are initialised from members
    // declared above them, and the harness must outlive them.
    ProcessorHarness harness;
    QuillmereSynthAudioProcessor& processor = harness.processor();
    quillmere::ParameterBinding binding { processor.parameters };
    quillmere::StepSequencer sequencer { quillmere::bindSequencerParameters (binding), binding.bind ("play_mode") };
    TestPlayHead head;
    double sampleRate;
    double runStartPpq = 0.0;
    juce::int64 samplesSinceMove = 0;
    int elapsed = 0;
};

int sampleOf (double ppq, double bpm, double sampleRate)
{
    return (int) std::llround (ppq * 60.0 * sampleRate / bpm);
}

// With full note length each note ends where the next step starts, just before its note-on.
std::vector<MidiEvent> backToBack (const std::vector<int>& starts, const std::vector<int>& notes, int velocity = 100)
{
    // Starts 0 and 12000 with note 60 give on at 0, off at 12000, on at 12000. The last note gets
    // no note-off, so the played range has to end before the following step. `notes` needs an
    // entry for each start.
    std::vector<MidiEvent> events;

    for (size_t i = 0; i < starts.size(); ++i)
    {
        if (i > 0)
            events.push_back ({ starts[i], stepOff, notes[i - 1], 0 });

        events.push_back ({ starts[i], stepOn, notes[i], velocity });
    }

    return events;
}

std::vector<int> noteOnNumbers (const std::vector<MidiEvent>& events)
{
    std::vector<int> notes;
    for (const auto& e : events)
        if (e.status == stepOn)
            notes.push_back (e.data1);
    return notes;
}

TEST (StepSequencer, StepsFallOnTheGridAtEachTempoAndRate)
{
    struct Case
    {
        double bpm, sampleRate;
        int rate;
    };
    const Case cases[] = {
        { 120.0, 48000.0, rate8 },  { 120.0, 48000.0, rate4 },   { 90.0, 44100.0, rate16 }, { 140.0, 48000.0, rate8T },
        { 100.0, 48000.0, rate8D }, { 133.0, 44100.0, rate16T }, { 174.0, 96000.0, rate16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " bpm, " << c.sampleRate << " Hz, rate " << c.rate);
        SequencerRig rig (c.sampleRate, c.bpm);
        rig.set ("sequencer_rate", (float) c.rate);

        std::vector<int> starts;
        // Each start is rounded from its own grid position, not added up from rounded steps. At
        // 133 bpm, 44100 Hz and sixteenth triplets a step is 3315.79 samples, so step 3 starts at
        // 9947, where three rounded steps would give 9948.
        for (int i = 0; i < 8; ++i)
            starts.push_back (sampleOf (i * stepBeats[c.rate], c.bpm, c.sampleRate));

        const auto end = sampleOf (8 * stepBeats[c.rate], c.bpm, c.sampleRate);
        EXPECT_EQ (rig.play (end), backToBack (starts, std::vector<int> (8, 60)));
    }

    // 120 bpm, 48000 Hz, eighths: a step every 12000 samples.
    SequencerRig rig;
    const auto events = rig.play (36001);
    ASSERT_EQ (events.size(), 7u);
    EXPECT_EQ (events[5], (MidiEvent { 36000, stepOff, 60, 0 }));
}

TEST (StepSequencer, TempoIsLimitedAndDefaultsTo120)
{
    struct Case
    {
        std::optional<double> hostBpm;
        int rate;
        std::vector<int> starts;
    };
    // A sixteenth of 36000 samples is 20 bpm, so 10 is raised to 20; a quarter of 7200 samples is
    // 400 bpm, so 600 is lowered to 400. Without a host tempo quarters last 24000 samples, which
    // is 120 bpm.
    const Case cases[] = {
        { std::nullopt, rate4, { 0, 24000 } },
        { 10.0, rate16, { 0, 36000 } },
        { 20.0, rate16, { 0, 36000 } },
        { 600.0, rate4, { 0, 7200, 14400, 21600, 28800, 36000, 43200 } },
        { 400.0, rate4, { 0, 7200, 14400, 21600, 28800, 36000, 43200 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostBpm.value_or (-1.0));
        SequencerRig rig (48000.0, c.hostBpm);
        rig.set ("sequencer_rate", (float) c.rate);
        // The second is played as one block, because the rig moves the position at the host's own
        // tempo: at 600 bpm smaller blocks would run ahead of the limited grid.
        EXPECT_EQ (rig.play (48000, 48000), backToBack (c.starts, std::vector<int> (c.starts.size(), 60)));
    }
}

TEST (StepSequencer, SwingDelaysOddSteps)
{
    struct Case
    {
        float swing;
        int rate;
        int oddDelay; // samples at 120 bpm, 48000 Hz
    };
    // Full swing delays an odd step by a third of its length, and smaller settings in proportion:
    // eighths of 12000 samples give 4000 at 100 and 2000 at 50, sixteenths of 6000 give 500 at 25.
    const Case cases[] = { { 100.0f, rate8, 4000 }, { 50.0f, rate8, 2000 }, { 0.0f, rate8, 0 },
                           { 100.0f, rate4, 8000 }, { 25.0f, rate16, 500 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "swing " << c.swing << ", rate " << c.rate);
        SequencerRig rig;
        rig.set ("sequencer_rate", (float) c.rate);
        rig.set ("sequencer_swing", c.swing);

        std::vector<int> starts;
        for (int i = 0; i < 6; ++i)
            starts.push_back (sampleOf (i * stepBeats[c.rate], 120.0, 48000.0) + (i % 2 != 0 ? c.oddDelay : 0));

        EXPECT_EQ (rig.play (sampleOf (6 * stepBeats[c.rate], 120.0, 48000.0)), backToBack (starts, std::vector<int> (6, 60)));
    }
}

TEST (StepSequencer, NoteLengthEndsEachNote)
{
    struct Case
    {
        float gate;
        int rate;
        int length; // samples, 0 = until the next step
    };
    // The length is the gate's share of the step: 75 percent of a triplet eighth of 8000 samples
    // is 6000. A gate of 99.9 already counts as full, so such a note lasts until the next step.
    const Case cases[] = { { 50.0f, rate4, 12000 }, { 5.0f, rate4, 1200 }, { 25.0f, rate16, 1500 },
                           { 75.0f, rate8T, 6000 }, { 99.9f, rate4, 0 }, { 100.0f, rate8, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "gate " << c.gate << ", rate " << c.rate);
        SequencerRig rig;
        rig.set ("sequencer_rate", (float) c.rate);
        for (int s = 1; s <= 16; ++s)
            rig.set (stepId (s, "gate"), c.gate);

        const auto step = sampleOf (stepBeats[c.rate], 120.0, 48000.0);
        std::vector<MidiEvent> expected;

        for (int i = 0; i < 4; ++i)
        {
            if (c.length == 0 && i > 0)
                expected.push_back ({ i * step, stepOff, 60, 0 });

            expected.push_back ({ i * step, stepOn, 60, 100 });

            if (c.length != 0)
                expected.push_back ({ i * step + c.length, stepOff, 60, 0 });
        }

        // Blocks of 777 samples: the note ends fall inside later blocks.
        EXPECT_EQ (rig.play (4 * step, 777), expected);
    }
}

TEST (StepSequencer, DirectionsOverTwoCycles)
{
    struct Case
    {
        int direction, length;
        std::vector<int> steps;
    };
    // Ping-pong does not repeat its end steps, so four steps make a cycle of six: 0 1 2 3 2 1.
    // With a length of 1 the four directions all stay on step 0; for ping-pong that is the edge
    // case where counting 2 * length - 2 steps per cycle would give zero.
    const Case cases[] = {
        { forward, 4, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { backward, 4, { 3, 2, 1, 0, 3, 2, 1, 0 } },
        { pingPong, 4, { 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1 } },
        { pingPong, 2, { 0, 1, 0, 1 } },
        { pingPong, 3, { 0, 1, 2, 1, 0, 1, 2, 1 } },
        { forward, 1, { 0, 0 } },
        { backward, 1, { 0, 0 } },
        { pingPong, 1, { 0, 0 } },
        { randomOrder, 1, { 0, 0 } },
        { backward, 16, { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                         15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "direction " << c.direction << ", length " << c.length);
        SequencerRig rig;
        rig.distinctSteps();
        rig.set ("sequencer_rate", rate16);
        rig.set ("sequencer_direction", (float) c.direction);
        rig.set ("sequencer_length", (float) (c.length - 1));

        std::vector<int> expected;
        for (const auto s : c.steps)
            expected.push_back (60 + s);

        EXPECT_EQ (noteOnNumbers (rig.play ((int) c.steps.size() * 6000)), expected);
    }
}

TEST (StepSequencer, RandomDrawsForEveryVisitedStep)
{
    SequencerRig rig;
    rig.distinctSteps();
    rig.set ("sequencer_rate", rate16T);
    rig.set ("sequencer_direction", randomOrder);
    rig.set ("sequencer_length", 3);
    // Steps 2 and 3 of the four become rests, so only steps 1 and 4, with notes 60 and 63, can
    // sound.
    rig.set (stepId (2, "enabled"), 0.0f);
    rig.set (stepId (3, "enabled"), 0.0f);

    // A sixteenth triplet lasts 4000 samples here, so this many visits are played. With an even
    // draw they give about 200 notes with a standard deviation of 10; the limits below lie five
    // deviations away, which chance alone hardly reaches.
    constexpr int visited = 400;
    const auto notes = noteOnNumbers (rig.play (visited * 4000));

    // Half of the four steps are rests, so about half of the visits sound; a draw repeated
    // until an enabled step came up would sound every time.
    EXPECT_GT (notes.size(), 150u);
    EXPECT_LT (notes.size(), 250u);
    EXPECT_EQ (std::set<int> (notes.begin(), notes.end()), (std::set<int> { 60, 63 }));
}

TEST (StepSequencer, ScaleRootOctaveAndVelocityMakeTheNote)
{
    struct Case
    {
        // The note is 60 plus the root, plus the semitones of the degree, plus 12 for each octave
        // index above 2. Degrees past the end of the scale go on in the next octave: in the
        // five-note scale of index 6, degree 11 is two octaves and a minor third, 27 semitones, so
        // root 11 and octave index 4 give 60 + 11 + 27 + 24 = 122.
        int scale, root, degree, octave, velocity;
        int note;
    };
    // Degrees and octaves are choice indices: degree 0 is "1", octave 2 is "0".
    const Case cases[] = {
        { 1, 0, 0, 2, 100, 60 },    // Major, C, 1, 0
        { 1, 0, 7, 2, 100, 72 },    // Major, C, 8: into the next octave
        { 6, 11, 11, 4, 100, 122 }, // Min Pent, B, 12, +2
        { 0, 0, 11, 0, 1, 47 },     // Chromatic, C, 12, -2
        { 2, 2, 2, 1, 127, 53 },    // Minor, D, 3, -1
        { 7, 9, 3, 3, 64, 87 },     // Blues, A, 4, +1
        { 3, 0, 6, 0, 100, 46 },    // Dorian, C, 7, -2
        { 4, 4, 6, 2, 100, 74 },    // Mixolydian, E, 7, 0
        { 5, 7, 9, 3, 100, 100 },    // Maj Pent, G, 10, +1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.scale << ", root " << c.root << ", degree " << c.degree
                                         << ", octave " << c.octave);
        SequencerRig rig;
        rig.set ("sequencer_length", 0);
        rig.set ("sequencer_scale", (float) c.scale);
        rig.set ("sequencer_root", (float) c.root);
        rig.set (stepId (1, "pitch"), (float) c.degree);
        rig.set (stepId (1, "octave"), (float) c.octave);
        rig.set (stepId (1, "velocity"), (float) c.velocity);

        const auto events = rig.play (512);
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0], (MidiEvent { 0, stepOn, c.note, c.velocity }));
    }
}

TEST (StepSequencer, PreRollCountsNegativeSteps)
{
    struct Case
    {
        float swing;
        std::vector<int> starts;
    };
    // From position -2 in quarters: grid indices -2, -1, 0 play steps 14, 15, 0 going forward.
    const Case cases[] = { { 0.0f, { 0, 24000, 48000 } }, { 100.0f, { 0, 32000, 48000 } } };

    for (const auto& c : cases)
    {
        SequencerRig rig;
        rig.distinctSteps();
        rig.set ("sequencer_rate", rate4);
        rig.set ("sequencer_swing", c.swing);
        // Grid index -1 must wrap to step 15 and count as odd for the swing, though -1 % 16 and -1
        // % 2 are both -1 in C++. With full swing it moves from 24000 to 32000.
        rig.moveTo (-2.0);
        EXPECT_EQ (rig.play (48001), backToBack (c.starts, { 74, 75, 60 })) << "swing " << c.swing;
    }
}

TEST (StepSequencer, DisabledStepIsARest)
{
    SequencerRig rig;
    rig.distinctSteps();
    rig.set ("sequencer_rate", rate8);
    rig.set ("sequencer_length", 2);
    rig.set (stepId (2, "enabled"), 0.0f);

    const std::vector<MidiEvent> expected { { 0, stepOn, 60, 100 },     { 12000, stepOff, 60, 0 },
                                            { 24000, stepOn, 62, 100 }, { 36000, stepOff, 62, 0 },
                                            { 36000, stepOn, 60, 100 } };
    EXPECT_EQ (rig.play (36001), expected);
}

TEST (StepSequencer, LegatoTiesConsecutiveSteps)
{
    // A tie shows in the order of events at one sample: a different new note starts before the old
    // one is released, so the two overlap. The same note is released first, since a note-off after
    // the new note-on would end it. There is nothing to tie to after a rest, or after a gate of 50
    // percent, which ends the note at 6000.
    struct Case
    {
        const char* name;
        int length;
        bool distinct;
        int restStep; // -1 = none
        float gate;
        std::vector<MidiEvent> expected;
    };
    // Eighths of 12000 samples in play mode "Legato".
    const Case cases[] = {
        { "different notes overlap", 2, true, -1, 100.0f,
          { { 0, stepOn, 60, 100 }, { 12000, stepOn, 61, 100 }, { 12000, stepOff, 60, 0 },
            { 24000, stepOn, 60, 100 }, { 24000, stepOff, 61, 0 } } },
        { "the same note restarts", 2, false, -1, 100.0f,
          { { 0, stepOn, 60, 100 }, { 12000, stepOff, 60, 0 }, { 12000, stepOn, 60, 100 },
            { 24000, stepOff, 60, 0 }, { 24000, stepOn, 60, 100 } } },
        { "a rest ends the tie", 3, true, 1, 100.0f,
          { { 0, stepOn, 60, 100 }, { 12000, stepOff, 60, 0 }, { 24000, stepOn, 62, 100 } } },
        { "a note already ended is no tie", 2, true, -1, 50.0f,
          { { 0, stepOn, 60, 100 }, { 6000, stepOff, 60, 0 }, { 12000, stepOn, 61, 100 },
            { 18000, stepOff, 61, 0 }, { 24000, stepOn, 60, 100 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SequencerRig rig;
        rig.set ("play_mode", 2.0f);
        if (c.distinct)
            rig.distinctSteps();
        rig.set ("sequencer_length", (float) (c.length - 1));
        if (c.restStep >= 0)
            rig.set (stepId (c.restStep + 1, "enabled"), 0.0f);
        for (int s = 1; s <= 16; ++s)
            rig.set (stepId (s, "gate"), c.gate);

        EXPECT_EQ (rig.play (24001), c.expected);
    }
}

TEST (StepSequencer, TransportMovesRestartOrContinueTheGrid)
{
    // A small move keeps the note sounding and goes on with the next step; a large one releases it
    // at once and starts the grid afresh. From 2.5 back to 2.01 the note is held until position 3,
    // which is 0.99 quarters or 23760 samples later. Back to 1.99 is more than half a step, so the
    // note ends at 0 and position 2 is played 240 samples later. After the jump to 10.25 the next
    // step is at 11, 18000 samples on.
    struct Case
    {
        const char* name;
        double playedTo, movedTo;
        std::vector<MidiEvent> next; // the 24000 samples after the move
    };
    // Quarter-note steps of 24000 samples, note 60 held until the next step.
    const Case cases[] = {
        { "loop back to the start", 3.5, 0.0, { { 0, stepOff, 60, 0 }, { 0, stepOn, 60, 100 } } },
        { "jump forward", 1.5, 10.25, { { 0, stepOff, 60, 0 }, { 18000, stepOn, 60, 100 } } },
        { "small step back", 1.5, 1.2, { { 19200, stepOff, 60, 0 }, { 19200, stepOn, 60, 100 } } },
        { "small skip forward", 1.5, 4.25, { { 18000, stepOff, 60, 0 }, { 18000, stepOn, 60, 100 } } },
        { "back by just under half a step", 2.5, 2.01, { { 23760, stepOff, 60, 0 }, { 23760, stepOn, 60, 100 } } },
        { "back by just over half a step", 2.5, 1.99, { { 0, stepOff, 60, 0 }, { 240, stepOn, 60, 100 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SequencerRig rig;
        rig.set ("sequencer_rate", rate4);
        rig.playUntil (c.playedTo, 1000);
        rig.moveTo (c.movedTo);
        rig.restartClock();
        EXPECT_EQ (rig.play (24000, 24000), c.next);
    }
}

TEST (StepSequencer, StoppingReleasesTheHeldNote)
{
    struct Case
    {
        const char* name;
        std::function<void (SequencerRig&)> stop;
    };
    const Case cases[] = {
        { "transport stops", [] (SequencerRig& r) { r.head.info.setIsPlaying (false); } },
        { "sequencer switched off", [] (SequencerRig& r) { r.set ("sequencer_enabled", 0.0f); } },
        { "position without quarter notes", [] (SequencerRig& r) { r.head.info.setPpqPosition ({}); } },
        { "play head gives no position", [] (SequencerRig& r) { r.head.available = false; } },
        { "play head removed", [] (SequencerRig& r) { r.processor.setPlayHead (nullptr); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SequencerRig rig;
        rig.set ("sequencer_rate", rate4);
        rig.playUntil (1.5);
        c.stop (rig);
        rig.restartClock();
        EXPECT_EQ (rig.play (512), (std::vector<MidiEvent> { { 0, stepOff, 60, 0 } }));
        EXPECT_TRUE (rig.play (100000).empty());
    }

    // After a stop the count starts again from the host position.
    SequencerRig rig;
    rig.set ("sequencer_rate", rate4);
    rig.playUntil (1.5);
    rig.head.info.setIsPlaying (false);
    // This block lets the sequencer see the stopped transport; without it the jump would look like
    // a move while playing.
    rig.play (512);
    rig.head.info.setIsPlaying (true);
    rig.moveTo (7.6);
    rig.restartClock();
    // From 7.6 the next quarter is at 8, which is 0.4 quarters or 9600 samples on. The step at 7
    // is not caught up, and no note-off comes, as the held note ended with the stop.
    EXPECT_EQ (rig.play (20000, 20000), (std::vector<MidiEvent> { { 9600, stepOn, 60, 100 } }));
}

TEST (StepSequencer, SilentWithoutAPlayingPosition)
{
    struct Case
    {
        const char* name;
        std::function<void (SequencerRig&)> setUp;
    };
    // Each setup takes away one condition the sequencer needs. The 0.49 is stored straight into
    // the raw value, so that it reaches the sequencer as it is, whatever snapping the parameter
    // applies.
    const Case cases[] = {
        { "no play head (standalone)", [] (SequencerRig& r) { r.processor.setPlayHead (nullptr); } },
        { "no position", [] (SequencerRig& r) { r.head.available = false; } },
        { "transport stopped", [] (SequencerRig& r) { r.head.info.setIsPlaying (false); } },
        { "no quarter-note position", [] (SequencerRig& r) { r.head.info.setPpqPosition ({}); } },
        { "position not a number", [] (SequencerRig& r) { r.moveTo (std::nan ("")); } },
        { "no sample rate", [] (SequencerRig& r) { r.sequencer.setSampleRate (0.0); } },
        { "switch just below on", [] (SequencerRig& r) { r.processor.parameters.getRawParameterValue ("sequencer_enabled")->store (0.49f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SequencerRig rig;
        c.setUp (rig);
        EXPECT_TRUE (rig.play (48000).empty());
    }

    // The switch counts as on from exactly 0.5.
    SequencerRig rig;
    rig.processor.parameters.getRawParameterValue ("sequencer_enabled")->store (0.5f);
    EXPECT_EQ (rig.play (512), (std::vector<MidiEvent> { { 0, stepOn, 60, 100 } }));
}

TEST (StepSequencer, EmptyBlockChangesNothing)
{
    SequencerRig withEmpty, without;

    // Position 0.75 is in the middle of the second eighth, with a note held. An empty block taken
    // for a stop, or for elapsed time, would make the two rigs differ afterwards.
    for (auto* rig : { &withEmpty, &without })
        rig->playUntil (0.75);

    juce::MidiBuffer buffer;
    withEmpty.sequencer.processStepSequencer (buffer, 0, withEmpty.processor.getPlayHead());
    EXPECT_TRUE (buffer.isEmpty());

    EXPECT_EQ (withEmpty.play (48000), without.play (48000));
}

TEST (StepSequencer, RateChangeRestartsTheGridFromThePosition)
{
    struct Case
    {
        int from, to;
        double at;
        std::vector<MidiEvent> next; // the 24000 samples (a quarter note) after the change
    };
    // The note of the old grid's last step sounds until the first step of the new grid.
    const std::vector<MidiEvent> sixteenths { { 3600, stepOff, 60, 0 },  { 3600, stepOn, 60, 100 },
                                              { 9600, stepOff, 60, 0 },  { 9600, stepOn, 60, 100 },
                                              { 15600, stepOff, 60, 0 }, { 15600, stepOn, 60, 100 },
                                              { 21600, stepOff, 60, 0 }, { 21600, stepOn, 60, 100 } };
    const std::vector<MidiEvent> quarter { { 21600, stepOff, 60, 0 }, { 21600, stepOn, 60, 100 } };
    // The first new step is the next point of the new grid. From 10.1, quarters go on at 11, which
    // is 21600 samples later, and sixteenths at 10.25, which is 3600 samples later. Near position
    // 1000 the step counts of the two rates are about 4000 and 1000, so a count carried over from
    // the old rate would show clearly.
    const Case cases[] = {
        { rate16, rate4, 10.1, quarter },
        { rate4, rate16, 10.1, sixteenths },
        { rate16, rate4, 1000.1, quarter },
        { rate4, rate16, 1000.1, sixteenths },
        { rate8, rate8T, 3.1, { { 5600, stepOff, 60, 0 },  { 5600, stepOn, 60, 100 },  { 13600, stepOff, 60, 0 },
                                { 13600, stepOn, 60, 100 }, { 21600, stepOff, 60, 0 }, { 21600, stepOn, 60, 100 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.from << " to " << c.to << " at " << c.at);
        SequencerRig rig;
        rig.set ("sequencer_rate", (float) c.from);
        // Two quarter notes at the old rate come first, so that a grid is running and a note is
        // held when the rate changes.
        rig.moveTo (c.at - 2.0);
        rig.playUntil (c.at, 1200);
        rig.set ("sequencer_rate", (float) c.to);
        rig.restartClock();
        EXPECT_EQ (rig.play (24000, 1200), c.next);
    }
}
} // namespace

namespace
{
// Renders through processBlock with the transport running from position 0 at 120 bpm; also
// gathers the block MIDI as the synthesiser received it.
struct TransportRender
{
    juce::AudioBuffer<float> audio;
    std::vector<MidiEvent> midi;
};

// The position assumes 120 bpm, so a caller's head must be set to that tempo. With a null head no
// position is written. Attaching the head to the processor, and detaching it, is left to the
// caller.
TransportRender renderWithTransport (ProcessorHarness& h, TestPlayHead* head, int numSamples)
{
    constexpr int blockSize = 512;
    TransportRender result { juce::AudioBuffer<float> (2, numSamples), {} };
    juce::AudioBuffer<float> block (2, blockSize);

    for (int position = 0; position < numSamples; position += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - position);
        block.setSize (2, n, false, false, true);

        if (head != nullptr)
            head->info.setPpqPosition (position * 120.0 / (60.0 * h.getSampleRate()));

        h.processBlock (block);

        for (int ch = 0; ch < 2; ++ch)
            result.audio.copyFrom (ch, position, block, ch, 0, n);

        const auto events = toEvents (h.processor().getBlockMidi(), position);
        result.midi.insert (result.midi.end(), events.begin(), events.end());
    }

    return result;
}

TEST (StepSequencerRoad, StepsPlayTheVoicesThroughChordMode)
{
    struct Case
    {
        bool chord;
        std::vector<int> notes;
    };
    const Case cases[] = { { false, { 60 } }, { true, { 60, 64, 67 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chord ? "major chord" : "chord mode off");
        ProcessorHarness h;
        h.useDrySingleOscillator();
        h.setParameter ("sequencer_enabled", 1.0f);
        h.setParameter ("sequencer_rate", rate4);
        h.setParameter ("sequencer_length", 0);
        h.setParameter (stepId (1, "gate"), 50.0f);
        h.setParameter ("chord_enabled", c.chord ? 1.0f : 0.0f);
        h.setParameter ("chord_type", 1.0f);

        TestPlayHead head;
        head.info.setIsPlaying (true);
        head.info.setBpm (120.0);
        h.processor().setPlayHead (&head);

        // One quarter note: the step sounds for its first half.
        const auto out = renderWithTransport (h, &head, 24000);
        h.processor().setPlayHead (nullptr);

        // The chord's notes start together at 0 and end together at 12000, half of the
        // 24000-sample step, still on the sequencer's channel.
        std::vector<MidiEvent> expected;
        for (const auto note : c.notes)
            expected.push_back ({ 0, stepOn, note, 100 });
        for (const auto note : c.notes)
            expected.push_back ({ 12000, stepOff, note, 0 });
        EXPECT_EQ (out.midi, expected);

        EXPECT_NEAR (h.processor().lowestNoteFrequency.load(), 261.63f, 0.01f);

        // Note 63, the minor third, belongs to neither case and would show a wrong chord type; 64
        // and 67 must be missing when chord mode is off.
        for (const auto note : { 60, 63, 64, 67 })
        {
            const auto sounding = std::find (c.notes.begin(), c.notes.end(), note) != c.notes.end();
            const auto amplitude = toneAmplitude (out.audio, 0, 1000, 11000, 440.0 * std::pow (2.0, (note - 69) / 12.0), 48000.0);

            if (sounding)
                EXPECT_GT (amplitude, 0.05) << note;
            else
                EXPECT_LT (amplitude, 0.01) << note;
        }

        // Starts 1000 samples after the note-off, which leaves the release time to fade out.
        EXPECT_LT (rmsOf (out.audio, 0, 13000, 24000), 1.0e-4f);
    }
}

TEST (StepSequencerRoad, StandaloneWithoutTransportStaysSilent)
{
    ProcessorHarness h;
    h.useDrySingleOscillator();
    h.setParameter ("sequencer_enabled", 1.0f);

    // The sequencer is on, but without a play head there is no position to step from. The peak
    // must be exactly zero, since no voice may have started at all.
    const auto out = renderWithTransport (h, nullptr, 48000);
    EXPECT_TRUE (out.midi.empty());
    EXPECT_EQ (peakOf (out.audio, 0, 0, 48000), 0.0f);
    EXPECT_EQ (h.countActiveVoices(), 0);
}
} // namespace
