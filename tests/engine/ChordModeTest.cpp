/*
 * Tests how chord mode turns single keys into chords, at two levels. The ChordModeTest fixture
 * sets parameters on a processor and feeds MIDI straight to its own ChordMode object, while the
 * ChordModeRoad tests render whole blocks and look at the block's MIDI, the active voices and the
 * lowest-note frequency. Held chords are remembered from one block to the next, so the order of
 * calls matters within a test, and prepare() or a reset wipes that memory. SoundingNotes replays
 * rewritten MIDI to find notes left hanging.
 */
#include "MidiTestSupport.h"

#include "engine/ChordTypes.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <set>

using namespace quillmere::test;

namespace
{
// The low four bits hold the channel counted from zero, so 0x91 is MIDI channel 2 and 0x9F is
// channel 16.
constexpr int on1 = 0x90, off1 = 0x80, on2 = 0x91, off2 = 0x81, on16 = 0x9F, off16 = 0x8F;

// Pads the number to two digits: 4 gives "chord_note_04" and 11 gives "chord_note_11". The number
// is the distance from the key in semitones; the key itself, distance 0, has no switch.
juce::String chordNoteId (int n)
{
    return "chord_note_" + juce::String (n).paddedLeft ('0', 2);
}

// Members are initialised in the order they are declared, and each of these needs the one before:
// processor refers into harness, binding reads its parameters, and chordMode is built from
// binding.
class ChordModeTest : public ::testing::Test
{
protected:
    void set (const juce::String& id, float value) { harness.setParameter (id, value); }

    void setChord (bool enabled, int type)
    {
        set ("chord_enabled", enabled ? 1.0f : 0.0f);
        set ("chord_type", (float) type);
    }

    // Processes the events in place as one block. Held chords stay in chordMode afterwards, so
    // successive calls behave like successive blocks.
    std::vector<MidiEvent> rewrite (const std::vector<MidiEvent>& in)
    {
        auto buffer = toBuffer (in);
        chordMode.processChordMode (buffer);
        return toEvents (buffer);
    }

    // The processor holds the parameters; its chord mode class is driven directly.
    ProcessorHarness harness;
    QuillmereSynthAudioProcessor& processor = harness.processor();
    quillmere::ParameterBinding binding { processor.parameters };
    quillmere::ChordMode chordMode { quillmere::bindChordParameters (binding) };

    void SetUp() override { chordMode.prepare(); }
};

TEST_F (ChordModeTest, MaskFollowsChordType)
{
    // Bit n of a mask stands for the note n semitones above the key, and bit 0 for the key itself:
    // major is 1 + 16 + 128 = 145. Type 0 is the custom chord, whose switches start with 4 and 7
    // on, so it gives 145 as well.
    const std::array<int, 15> expected { 145, 145, 137, 133, 161, 73, 273, 657, 649, 1169, 2193, 1161, 1165, 1193, 129 };
    ASSERT_EQ (chordTypeNames.size(), (int) expected.size());

    for (int type = 0; type < (int) expected.size(); ++type)
    {
        set ("chord_type", (float) type);
        EXPECT_EQ (processor.getChordMask(), expected[(size_t) type]) << chordTypeNames[type];
        // This function sees no switches, so the custom type yields just the key, mask 1.
        EXPECT_EQ (chordMaskForType (type), type == 0 ? 1 : expected[(size_t) type]) << type;
    }

    // Types outside 0 to 14 fall back to the key alone.
    EXPECT_EQ (chordMaskForType (15), 1);
    EXPECT_EQ (chordMaskForType (-1), 1);
    // 1 + 8 + 128 + 1024 = 1161, the entry for type 11 above.
    EXPECT_EQ (chordMaskFromIntervals ({ 0, 3, 7, 10 }), 1161);
}

TEST_F (ChordModeTest, RawTypeIsRoundedAndClamped)
{
    // 20 is clamped to 14 (129) and -3 to 0, the custom chord with its default switches (145).
    // Halves round to the even number, so 1.5 and 2.5 both become type 2 (137), and 13.4 becomes
    // 13 (1193).
    const std::pair<float, int> cases[] = { { 20.0f, 129 }, { -3.0f, 145 }, { 1.5f, 137 }, { 2.5f, 137 }, { 13.4f, 1193 } };
    // Storing through the raw value bypasses the parameter's own range and snapping, which is how
    // fractions and out-of-range numbers get to the mask code.
    auto* raw = processor.parameters.getRawParameterValue ("chord_type");

    for (const auto& [value, mask] : cases)
    {
        raw->store (value);
        EXPECT_EQ (processor.getChordMask(), mask) << value;
    }
}

TEST_F (ChordModeTest, CustomChordTakesTheSwitchedNotes)
{
    struct Case
    {
        std::set<int> notes;
        int mask;
    };
    // The key is included even with every switch off. Offsets 2 and 11 give 1 + 4 + 2048 = 2053,
    // and all twelve bits give 4095.
    const Case cases[] = { { {}, 1 }, { { 4, 7 }, 145 }, { { 2, 11 }, 2053 },
                           { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 4095 } };
    set ("chord_type", 0.0f);

    for (const auto& c : cases)
    {
        // Writes all eleven switches, off as well as on, so nothing carries over from the previous
        // case.
        for (int n = 1; n <= 11; ++n)
            set (chordNoteId (n), c.notes.count (n) ? 1.0f : 0.0f);

        EXPECT_EQ (processor.getChordMask(), c.mask);
    }
}

// One block: the chord settings in force for it, its MIDI, and the rewritten MIDI.
struct Block
{
    bool enabled;
    int type;
    std::vector<MidiEvent> in;
    std::vector<MidiEvent> out;
};

// The blocks run in order on the same held-chord memory, so a later block can release what an
// earlier one started.
struct RewriteCase
{
    const char* name;
    std::vector<Block> blocks;
};

TEST_F (ChordModeTest, RewritesNotesIntoChords)
{
    // Positions in the chord type list, as in the mask table: 137 is type 2, 1161 is type 11 and
    // 1165 is type 12.
    constexpr int major = 1, minor = 2, minor7 = 11, minor9 = 12;

    // Notes are counted per channel. In the overlap case 60 major holds 60, 64, 67 and 64 minor
    // adds 64, 67, 71, so only 71 is sent; releasing 60 stops 60 alone, and releasing 64 stops the
    // other three. A release follows the chord stored at the press, not the current type. A
    // repeated key first sends note-offs for its old chord, at the same sample position. A
    // note-off for a key that is not held passes through and also ends that note's count, so the
    // chord's later release leaves it out.
    const RewriteCase cases[] = {
        { "major triad on and off",
          { { true, major, { { 10, on1, 60, 100 } }, { { 10, on1, 60, 100 }, { 10, on1, 64, 100 }, { 10, on1, 67, 100 } } },
            { true, major, { { 5, off1, 60, 64 } }, { { 5, off1, 60, 64 }, { 5, off1, 64, 64 }, { 5, off1, 67, 64 } } } } },
        { "chord mode off passes notes",
          { { false, major, { { 3, on1, 60, 90 }, { 9, off1, 60, 0 } }, { { 3, on1, 60, 90 }, { 9, off1, 60, 0 } } } } },
        { "overlapping chords share notes",
          { { true, major, { { 0, on1, 60, 100 } }, { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 } } },
            { true, minor, { { 0, on1, 64, 80 } }, { { 0, on1, 71, 80 } } },
            { true, minor, { { 0, off1, 60, 0 } }, { { 0, off1, 60, 0 } } },
            { true, minor, { { 0, off1, 64, 0 } }, { { 0, off1, 64, 0 }, { 0, off1, 67, 0 }, { 0, off1, 71, 0 } } } } },
        { "a type change releases the chord the key started",
          { { true, major, { { 0, on1, 60, 100 } }, { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 } } },
            { true, minor7, { { 7, off1, 60, 0 } }, { { 7, off1, 60, 0 }, { 7, off1, 64, 0 }, { 7, off1, 67, 0 } } } } },
        { "notes above 127 are dropped",
          { { true, major, { { 0, on1, 122, 100 }, { 1, on1, 120, 100 } },
              { { 0, on1, 122, 100 }, { 0, on1, 126, 100 }, { 1, on1, 120, 100 }, { 1, on1, 124, 100 }, { 1, on1, 127, 100 } } },
            { true, major, { { 0, off1, 122, 0 }, { 1, off1, 120, 0 } },
              { { 0, off1, 122, 0 }, { 0, off1, 126, 0 }, { 1, off1, 120, 0 }, { 1, off1, 124, 0 }, { 1, off1, 127, 0 } } } } },
        { "minor 9 inside the octave",
          { { true, minor9, { { 0, on1, 60, 100 } },
              { { 0, on1, 60, 100 }, { 0, on1, 62, 100 }, { 0, on1, 63, 100 }, { 0, on1, 67, 100 }, { 0, on1, 70, 100 } } } } },
        { "a note-on with velocity 0 releases",
          { { true, major, { { 0, on1, 60, 100 } }, { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 } } },
            { true, major, { { 4, on1, 60, 0 } }, { { 4, off1, 60, 0 }, { 4, off1, 64, 0 }, { 4, off1, 67, 0 } } } } },
        { "a key pressed again restarts its chord",
          { { true, major, { { 0, on1, 60, 100 } }, { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 } } },
            { true, minor, { { 2, on1, 60, 90 } },
              { { 2, off1, 60, 0 }, { 2, off1, 64, 0 }, { 2, off1, 67, 0 }, { 2, on1, 60, 90 }, { 2, on1, 63, 90 }, { 2, on1, 67, 90 } } },
            { true, minor, { { 3, off1, 60, 0 } }, { { 3, off1, 60, 0 }, { 3, off1, 63, 0 }, { 3, off1, 67, 0 } } },
            { true, minor, { { 4, off1, 60, 0 } }, { { 4, off1, 60, 0 } } } } },
        { "a key pressed twice with chord mode off",
          { { false, major, { { 0, on1, 60, 100 }, { 5, on1, 60, 70 } }, { { 0, on1, 60, 100 }, { 5, off1, 60, 0 }, { 5, on1, 60, 70 } } },
            { false, major, { { 0, off1, 60, 0 } }, { { 0, off1, 60, 0 } } } } },
        { "a note-off for a chord note that was never a key",
          { { true, major, { { 0, on1, 60, 100 } }, { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 } } },
            { true, major, { { 0, off1, 64, 0 } }, { { 0, off1, 64, 0 } } },
            { true, major, { { 0, off1, 60, 0 } }, { { 0, off1, 60, 0 }, { 0, off1, 67, 0 } } } } },
        { "an unknown note-off passes unchanged",
          { { true, major, { { 8, off1, 50, 33 } }, { { 8, off1, 50, 33 } } } } },
        { "switching chord mode on while a key is held",
          { { false, major, { { 0, on1, 60, 100 } }, { { 0, on1, 60, 100 } } },
            { true, major, { { 0, off1, 60, 0 } }, { { 0, off1, 60, 0 } } } } },
        { "all notes off clears its own channel only",
          { { true, major, { { 0, on1, 60, 100 }, { 0, on2, 60, 100 } },
              { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 }, { 0, on2, 60, 100 }, { 0, on2, 64, 100 }, { 0, on2, 67, 100 } } },
            { true, major, { { 1, 0xB1, 123, 0 }, { 2, off2, 60, 5 }, { 3, off1, 60, 5 } },
              { { 1, 0xB1, 123, 0 }, { 2, off2, 60, 5 }, { 3, off1, 60, 5 }, { 3, off1, 64, 5 }, { 3, off1, 67, 5 } } } } },
        { "all sound off clears the channel too",
          { { true, major, { { 0, on16, 60, 100 }, { 1, 0xBF, 120, 0 }, { 2, off16, 60, 0 } },
              { { 0, on16, 60, 100 }, { 0, on16, 64, 100 }, { 0, on16, 67, 100 }, { 1, 0xBF, 120, 0 }, { 2, off16, 60, 0 } } } } },
        { "other events pass in place",
          { { true, major, { { 0, 0xB0, 1, 64 }, { 0, on1, 48, 100 }, { 0, 0xE0, 0, 64 }, { 6, 0xD0, 20, 0 } },
              { { 0, 0xB0, 1, 64 }, { 0, on1, 48, 100 }, { 0, on1, 52, 100 }, { 0, on1, 55, 100 }, { 0, 0xE0, 0, 64 }, { 6, 0xD0, 20, 0 } } } } },
        { "the channel of each key keeps its chord apart",
          { { true, major, { { 0, on1, 60, 100 }, { 0, on16, 60, 50 } },
              { { 0, on1, 60, 100 }, { 0, on1, 64, 100 }, { 0, on1, 67, 100 }, { 0, on16, 60, 50 }, { 0, on16, 64, 50 }, { 0, on16, 67, 50 } } },
            { true, major, { { 0, off16, 60, 0 } }, { { 0, off16, 60, 0 }, { 0, off16, 64, 0 }, { 0, off16, 67, 0 } } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case starts with empty tables; a chord left held by the one before would change
        // its output.
        chordMode.prepare();

        for (size_t b = 0; b < c.blocks.size(); ++b)
        {
            const auto& block = c.blocks[b];
            // The settings must be in place before the block is processed, since they are read for
            // new presses.
            setChord (block.enabled, block.type);
            EXPECT_EQ (rewrite (block.in), block.out) << "block " << b;
        }
    }
}

TEST_F (ChordModeTest, PreparationForgetsHeldChords)
{
    setChord (true, 1);
    // The output does not matter here; the call just leaves a chord held.
    rewrite ({ { 0, on1, 60, 100 } });
    chordMode.prepare();
    const std::vector<MidiEvent> off { { 0, off1, 60, 0 } };
    // With the chord still remembered, three note-offs would come out instead of one.
    EXPECT_EQ (rewrite (off), off);
}

TEST_F (ChordModeTest, ShortAndSystemMessagesPassUntouched)
{
    // MidiEvent carries a status and two data bytes, so messages of one, two and five bytes are
    // put into the buffer directly.
    juce::MidiBuffer buffer;
    const juce::uint8 clock[] { 0xF8 };
    const juce::uint8 programChange[] { 0xC3, 0x05 };
    const juce::uint8 sysex[] { 0xF0, 0x7D, 0x01, 0x02, 0xF7 };
    buffer.addEvent (clock, 1, 0);
    buffer.addEvent (programChange, 2, 1);
    buffer.addEvent (sysex, 5, 2);
    setChord (true, 1);
    chordMode.processChordMode (buffer);

    std::vector<int> sizes;
    for (const auto m : buffer)
        sizes.push_back (m.numBytes);

    // The inner parentheses keep the macro from splitting the vector at its commas.
    EXPECT_EQ (sizes, (std::vector<int> { 1, 2, 5 }));
}

// Follows what the synthesiser would sound from the rewritten MIDI: a note-on starts a note, a
// note-off stops it.
struct SoundingNotes
{
    // Indexed by zero-based channel, then note. It holds a flag rather than a count, so one
    // note-off silences a note however many note-ons came before it.
    std::array<std::array<bool, 128>, 16> sounding {};

    // Applies events in order, so a note-off followed by a note-on at the same position leaves the
    // note sounding. State carries over between calls.
    void apply (const std::vector<MidiEvent>& events)
    {
        for (const auto& e : events)
        {
            if (e.isNoteOn())
                sounding[(size_t) (e.status & 0x0F)][(size_t) e.data1] = true;
            else if (e.isNoteOff())
                sounding[(size_t) (e.status & 0x0F)][(size_t) e.data1] = false;
        }
    }

    int countOnChannel (int channel) const
    {
        int count = 0;
        for (const auto s : sounding[(size_t) channel])
            count += s ? 1 : 0;
        return count;
    }
};

// Overlapping chords, repeated keys, velocity-0 releases and chord changes while keys are held:
// whenever a channel has no key down, nothing may sound on it.
TEST_F (ChordModeTest, EveryReleaseLeavesNothingHanging)
{
    const int channels[] { 0, 1, 15 };
    // A fixed seed repeats the same sequence on every run, so a reported block number can be
    // reached again.
    juce::Random random (20240607);
    SoundingNotes sound;
    // The keys the simulated player holds, kept apart from the notes that chord mode makes of
    // them.
    std::array<std::array<bool, 128>, 16> keyDown {};
    int emptyChannels = 0;

    auto keysDownOn = [&] (int channel)
    {
        int count = 0;
        for (const auto down : keyDown[(size_t) channel])
            count += down ? 1 : 0;
        return count;
    };

    for (int block = 0; block < 3000; ++block)
    {
        // About one block in eight draws new settings, with chord mode on four times out of five,
        // so chords change under held keys.
        if (random.nextInt (8) == 0)
            setChord (random.nextInt (5) != 0, random.nextInt (15));

        if (random.nextInt (20) == 0)
            for (int n = 1; n <= 11; ++n)
                set (chordNoteId (n), random.nextBool() ? 1.0f : 0.0f);

        std::vector<MidiEvent> in;
        const auto numEvents = random.nextInt (4);

        for (int e = 0; e < numEvents; ++e)
        {
            const auto channel = channels[random.nextInt (3)];
            // Positions rise 0, 1, 2 within a block, which keeps the buffer in the order the
            // events were made.
            const auto sample = (int) in.size();
            // Twelve neighbouring keys, 55 to 66, lie close enough for their chords to share many
            // notes.
            auto key = 55 + random.nextInt (12);

            // Releases go mostly to held keys, so channels empty out now and then.
            if (random.nextBool())
            {
                // Velocity starts at 1, because a note-on with velocity 0 would be a release.
                in.push_back ({ sample, 0x90 | channel, key, 1 + random.nextInt (127) });
                keyDown[(size_t) channel][(size_t) key] = true;
                continue;
            }

            // Redraws until a held key comes up. This ends because the channel has at least one
            // key down and presses come from the same range. One release in four skips it and may
            // hit a key that is up.
            if (keysDownOn (channel) > 0 && random.nextInt (4) != 0)
                while (! keyDown[(size_t) channel][(size_t) key])
                    key = 55 + random.nextInt (12);

            // Sends half the releases as note-ons with velocity 0, so both forms are exercised.
            const auto asZeroVelocity = random.nextBool();
            in.push_back ({ sample, (asZeroVelocity ? 0x90 : 0x80) | channel, key, 0 });
            keyDown[(size_t) channel][(size_t) key] = false;
        }

        sound.apply (rewrite (in));

        for (const auto channel : channels)
        {
            if (keysDownOn (channel) == 0)
            {
                ++emptyChannels;
                ASSERT_EQ (sound.countOnChannel (channel), 0) << "block " << block << ", channel " << channel;
            }
        }
    }

    // Guards against a vacuous pass: of the 3000 * 3 = 9000 channel checks, more than 500 must
    // have found no key down.
    EXPECT_GT (emptyChannels, 500);
}

// Twelve keys can each sound one note (the custom chord of every offset); pressed again and again
// they must not drive its count past what one release of each key takes back.
TEST_F (ChordModeTest, ManyPressesOfSharingKeysReleaseCleanly)
{
    set ("chord_type", 0.0f);
    for (int n = 1; n <= 11; ++n)
        set (chordNoteId (n), 1.0f);
    set ("chord_enabled", 1.0f);

    SoundingNotes sound;

    // Note 71 belongs to all twelve chords. If each press merely added to its count, it would
    // reach 12 * 300 = 3600 and twelve releases could not clear it; because a repeated key gives
    // its old chord back first, it stays at 12 or less.
    for (int round = 0; round < 300; ++round)
        for (int key = 60; key < 72; ++key)
            sound.apply (rewrite ({ { 0, on1, key, 100 } }));

    // Key 60 covers 60 to 71 and key 71 covers 71 to 82, so together they sound 60 to 82, 23
    // notes.
    EXPECT_EQ (sound.countOnChannel (0), 23);

    for (int key = 60; key < 72; ++key)
        sound.apply (rewrite ({ { 0, off1, key, 0 } }));

    EXPECT_EQ (sound.countOnChannel (0), 0);
}
} // namespace

namespace
{
// Reflects the most recent render, so call it before rendering again.
std::vector<MidiEvent> blockMidiOf (ProcessorHarness& h)
{
    return toEvents (h.processor().getBlockMidi());
}

// A plain sine per voice, every key a major triad.
void useMajorChords (ProcessorHarness& h)
{
    h.useDrySingleOscillator();
    h.setParameter ("chord_enabled", 1.0f);
    h.setParameter ("chord_type", 1.0f);
}

// Equal temperament with note 69 at 440 Hz: note 57 is an octave lower, 220 Hz.
double frequencyOf (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// Through the whole block: the synthesiser and the lowest-note tap see the rewritten notes.
TEST (ChordModeRoad, LowestNoteCountsTheNotesChordModeSends)
{
    ProcessorHarness h;
    useMajorChords (h);
    auto& p = h.processor();

    h.noteOn (57);
    h.render (512);
    // 57, 61 and 64, one voice each.
    EXPECT_EQ (h.countActiveVoices(), 3);
    EXPECT_NEAR (p.lowestNoteFrequency.load(), frequencyOf (57), 0.01);

    // Key 61 already sounds as the third of 57's chord: only 65 and 68 start.
    h.noteOn (61, 1.0f, 1, 20);
    h.render (512);
    EXPECT_EQ (blockMidiOf (h), (std::vector<MidiEvent> { { 20, on1, 65, 127 }, { 20, on1, 68, 127 } }));
    EXPECT_EQ (h.countActiveVoices(), 5);
    // Note 57 is still held, yet the value moves to 65, about 349.2 Hz: the lowest note started in
    // this block. Key 61 does not count, since it was not sent.
    EXPECT_NEAR (p.lowestNoteFrequency.load(), frequencyOf (65), 0.01);
}

TEST (ChordModeRoad, PanicClearsTheChordTables)
{
    ProcessorHarness h;
    useMajorChords (h);
    auto& p = h.processor();

    h.noteOn (60);
    h.render (512);
    ASSERT_EQ (h.countActiveVoices(), 3);

    // The request is a flag that the next render acts on, so the voices are checked after it.
    p.resetRequested = true;
    h.render (512);
    EXPECT_EQ (h.countActiveVoices(), 0);

    // The tables know nothing of the key any more: its note-off passes as it came.
    h.noteOff (60);
    h.render (512);
    EXPECT_EQ (blockMidiOf (h), (std::vector<MidiEvent> { { 0, off1, 60, 0 } }));
}

TEST (ChordModeRoad, EachSourcesNoteOffLeavesNothingSounding)
{
    struct Case
    {
        const char* name;
        int secondType; // the chord type when the key is pressed the second time
    };
    const Case cases[] = { { "same chord", 1 }, { "chord changed in between", 11 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        useMajorChords (h);
        auto& p = h.processor();

        // The host and the on-screen keyboard press the same key.
        h.noteOn (60);
        h.render (512);
        h.setParameter ("chord_type", (float) c.secondType);
        // The on-screen keyboard's press goes in through the keyboard state and reaches chord mode
        // in the next render, as a second press of a held key.
        p.keyboardState.noteOn (1, 60, 0.8f);
        h.render (512);
        // The second press replaces the first chord instead of adding to it: three notes for
        // major, or 60, 63, 67 and 70 for type 11.
        EXPECT_EQ (h.countActiveVoices(), c.secondType == 1 ? 3 : 4);

        // The first release ends the whole chord although the other source still holds the key.
        // Rendering 4800 samples gives the voices time to fade out.
        h.noteOff (60);
        h.render (4800);
        EXPECT_EQ (h.countActiveVoices(), 0);

        // This late note-off finds no chord left and must not bring anything back.
        p.keyboardState.noteOff (1, 60, 0.0f);
        h.render (4800);
        EXPECT_EQ (h.countActiveVoices(), 0);
    }
}
} // namespace
