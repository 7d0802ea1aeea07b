/*
 * Turns the host's play position into step notes, one audio block at a time. Steps lie on a grid
 * counted in quarter notes from position zero; processStepSequencer walks the grid indices that
 * fall in the block, picks a pattern step for each and writes its notes at the matching sample. At
 * most one note is held between blocks, in heldStepNote, with its end in stepNoteOffPpq. The step
 * counter and the last block's end carry over too, so blocks need to arrive in playing order; a
 * stop or a jump of the transport restarts the count.
 */
#include "engine/sequencer/StepSequencer.h"

#include "engine/MidiBytes.h"

#include <cmath>

namespace
{
constexpr juce::uint8 stepNoteOnStatus = 0x9F;
constexpr juce::uint8 stepNoteOffStatus = 0x8F;

// Quarter notes per step, by the choices of "Sequencer Rate".
constexpr double beatsPerStep[] { 1.0, 0.5, 0.25, 1.0 / 3.0, 1.0 / 6.0, 0.75 };
constexpr int numRates = (int) std::size (beatsPerStep);

struct Scale
{
    int degrees;
    int offsets[12];
};

// Semitones of each degree, by the choices of "Sequencer Scale".
constexpr Scale scaleIntervals[] {
    { 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    { 7, { 0, 2, 4, 5, 7, 9, 11 } },
    { 7, { 0, 2, 3, 5, 7, 8, 10 } },
    { 7, { 0, 2, 3, 5, 7, 9, 10 } },
    { 7, { 0, 2, 4, 5, 7, 9, 10 } },
    { 5, { 0, 2, 4, 7, 9 } },
    { 5, { 0, 3, 5, 7, 10 } },
    { 6, { 0, 3, 5, 6, 7, 10 } },
};
constexpr int numScales = (int) std::size (scaleIntervals);

// The choices of "Sequencer Direction".
enum Direction
{
    forwardDirection,
    reverseDirection,
    pingPongDirection,
    randomDirection
};

// Absorbs the rounding of the position arithmetic, so a step lying exactly on a block edge is
// neither lost nor played twice.
constexpr double gridTolerance = 0.00000001;

// Beyond this many quarter notes from the origin the grid index would no longer fit the counter;
// no real timeline gets there (millions of years), so such a position counts as none at all.
constexpr double farthestPosition = 1.0e12;

// The language's % keeps the sign of the value, and grid indices are negative before position
// zero: -1 with divisor 8 gives -1 there and 7 here. The divisor must be positive.
juce::int64 positiveModulo (juce::int64 value, juce::int64 divisor) noexcept
{
    const auto remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

void addStepNoteOff (juce::MidiBuffer& buffer, int note, int samplePosition)
{
    quillmere::addThreeByteMessage (buffer, stepNoteOffStatus, note, 0, samplePosition);
}
} // namespace

namespace quillmere
{
StepSequencer::StepSequencer (const SequencerParameters& parameters, RawParameter playMode) noexcept
    : sequencerEnabledParameter (parameters.enabled),
      sequencerLengthParameter (parameters.length),
      sequencerDirectionParameter (parameters.direction),
      sequencerRateParameter (parameters.rate),
      sequencerSwingParameter (parameters.swing),
      sequencerRootParameter (parameters.root),
      sequencerScaleParameter (parameters.scale),
      stepEnabledParameters (parameters.stepEnabled),
      stepPitchParameters (parameters.stepPitch),
      stepOctaveParameters (parameters.stepOctave),
      stepVelocityParameters (parameters.stepVelocity),
      stepGateParameters (parameters.stepGate),
      playModeParameter (playMode)
{
}

bool StepSequencer::isLegatoPlayMode() const noexcept
{
    // Play mode "Legato" (2), read as the synthesiser reads it.
    return readFloat (playModeParameter) > 1.5f;
}

// Ends the held note if its end lies before position. An end exactly on position is left for the
// caller's step or the next block. The sample is clamped into the block, so an end rounded up to
// numSamples goes out on the last sample and an overdue one on the first.
void StepSequencer::releaseDueStepNote (juce::MidiBuffer& midiMessages, double position, double blockStart,
                                        double quarterNotesPerSample, int numSamples)
{
    if (heldStepNote == -1 || stepNoteOffPpq < 0.0 || stepNoteOffPpq >= position)
        return;

    const auto offset = std::nearbyint ((stepNoteOffPpq - blockStart) / quarterNotesPerSample);
    const auto sample = (int) juce::jlimit (0.0, (double) (numSamples - 1), offset);
    addStepNoteOff (midiMessages, heldStepNote, sample);
    heldStepNote = -1;
    stepNoteOffPpq = -1.0;
}

// Ends the note at the start of the block and forgets the run, so the next playing block counts
// afresh from its own position. Repeated calls add no further note-offs, as the first clears
// heldStepNote.
void StepSequencer::stopStepNote (juce::MidiBuffer& midiMessages)
{
    if (heldStepNote != -1)
    {
        addStepNoteOff (midiMessages, heldStepNote, 0);
        heldStepNote = -1;
    }

    stepNoteOffPpq = -1.0;
    stepCounterValid = false;
    lastBlockEndValid = false;
}

void StepSequencer::processStepSequencer (juce::MidiBuffer& midiMessages, int numSamples, juce::AudioPlayHead* host)
{
    // The sequencer switch alone counts as on from exactly 0.5.
    if (! readBoolFromHalf (sequencerEnabledParameter))
    {
        stopStepNote (midiMessages);
        return;
    }

    const auto position = host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {};

    if (! position.hasValue() || ! position->getIsPlaying())
    {
        stopStepNote (midiMessages);
        return;
    }

    // Placed after the stop checks, so that even an empty block can end a held note.
    if (numSamples <= 0)
        return;

    const auto ppq = position->getPpqPosition();

    if (! ppq.hasValue() || ! std::isfinite (*ppq) || std::abs (*ppq) > farthestPosition || ! (currentSampleRate > 0.0))
    {
        stopStepNote (midiMessages);
        return;
    }

    const auto hostBpm = position->getBpm();
    const auto bpm = hostBpm.hasValue() && ! std::isnan (*hostBpm) ? juce::jlimit (20.0, 400.0, *hostBpm) : 120.0;
    const auto rate = readChoice (sequencerRateParameter, numRates);
    const auto stepLength = beatsPerStep[rate];
    const auto swing = juce::jlimit (0.0, 1.0, (double) readFloat (sequencerSwingParameter) / 100.0);
    const auto quarterNotesPerSample = bpm / (60.0 * currentSampleRate);
    const auto blockStart = *ppq;
    const auto blockEnd = blockStart + numSamples * quarterNotesPerSample;

    // Small deviations of the host position are tolerated: with steps of 0.25, the count simply
    // goes on up to 0.125 quarter notes behind or 1.0 ahead of the last block's end.
    const auto jumped = lastBlockEndValid
                        && (blockStart < lastBlockEndPpq - stepLength * 0.5 || blockStart > lastBlockEndPpq + stepLength * 4.0);

    if (jumped)
    {
        if (heldStepNote != -1)
        {
            addStepNoteOff (midiMessages, heldStepNote, 0);
            heldStepNote = -1;
        }

        stepNoteOffPpq = -1.0;
        stepCounterValid = false;
    }

    // The counter is an index on one grid: on another grid it would point far ahead of or behind
    // the transport, so the count starts again from the position. A sounding note ends as usual.
    if (rate != stepCounterRate)
    {
        stepCounterValid = false;
        stepCounterRate = rate;
    }

    const auto length = readChoice (sequencerLengthParameter, 16) + 1;
    const auto direction = readChoice (sequencerDirectionParameter, 4);
    const auto root = readChoice (sequencerRootParameter, 12);
    const auto& scale = scaleIntervals[readChoice (sequencerScaleParameter, numScales)];

    // A running count goes on from the last step handled, so a slight overlap of positions does
    // not play a step twice. A fresh count takes the first grid line at or after the block start:
    // 0.3 with steps of 0.25 gives index 2, at 0.5.
    const auto first = stepCounterValid ? stepCounter + 1
                                        : (juce::int64) std::ceil (blockStart / stepLength - gridTolerance);
    const auto last = (juce::int64) std::floor (blockEnd / stepLength + gridTolerance);

    for (auto i = first; i <= last; ++i)
    {
        // Odd steps are delayed by up to a third of a step: at full swing a pair of 0.25 steps
        // splits into about 0.333 and 0.167, a 2:1 shuffle.
        const auto stepPosition = (double) i * stepLength + (i % 2 != 0 ? swing * stepLength / 3.0 : 0.0);
        const auto offset = std::nearbyint ((stepPosition - blockStart) / quarterNotesPerSample);

        // A step swung past the block's end is skipped without moving stepCounter, so a running
        // count meets it again in the next block.
        if (offset < 0.0 || offset >= (double) numSamples)
            continue;

        const auto sample = (int) offset;

        // Runs before the tie is decided: a note whose gate has ended is no longer held and cannot
        // be tied.
        releaseDueStepNote (midiMessages, stepPosition, blockStart, quarterNotesPerSample, numSamples);

        const auto legatoTie = heldStepNote != -1 && isLegatoPlayMode();

        if (heldStepNote != -1 && ! legatoTie)
        {
            addStepNoteOff (midiMessages, heldStepNote, sample);
            heldStepNote = -1;
            stepNoteOffPpq = -1.0;
        }

        juce::int64 step = 0;

        switch (direction)
        {
            case forwardDirection:
                step = positiveModulo (i, length);
                break;
            case reverseDirection:
                step = length - 1 - positiveModulo (i, length);
                break;
            case pingPongDirection:
                if (length > 1)
                {
                    // The end steps are not repeated: length 4 has period 6 and plays 0 1 2 3 2 1.
                    // Length 1 would make the period zero, hence the check above.
                    const auto period = (juce::int64) (2 * length - 2);
                    const auto r = positiveModulo (i, period);
                    step = r < length ? r : period - r;
                }
                break;
            case randomDirection:
            default:
                step = sequencerRandom.nextInt (length);
                break;
        }

        const auto s = (size_t) step;

        if (readBool (stepEnabledParameters[s]))
        {
            const auto degree = readChoice (stepPitchParameters[s], 12);
            const auto octave = readChoice (stepOctaveParameters[s], 5);
            // Degrees beyond the scale wrap into the next octave: degree 9 of the second scale is
            // index 2, so 4 + 12, and with root 0 and octave 2 another 60 makes note 76.
            const auto note = juce::jlimit (0, 127, root + scale.offsets[degree % scale.degrees]
                                                        + 12 * (degree / scale.degrees) + 12 * (octave + 3));
            const auto velocity = readInt (stepVelocityParameters[s], 1, 127);
            const auto gate = juce::jlimit (0.05, 1.0, (double) readFloat (stepGateParameters[s]) / 100.0);

            // A repeated pitch needs its note-off first, since one sent after the new note-on
            // would end the new note.
            if (legatoTie && heldStepNote == note)
                addStepNoteOff (midiMessages, heldStepNote, sample);

            addThreeByteMessage (midiMessages, stepNoteOnStatus, note, velocity, sample);

            // Sent after the new note-on, so the synthesiser sees the two notes overlap.
            if (legatoTie && heldStepNote != note)
                addStepNoteOff (midiMessages, heldStepNote, sample);

            heldStepNote = note;
            // A full gate schedules no end, and the note lasts until a later step cuts or ties it
            // or the sequencer stops. Half a gate on a 0.25 step at 1.0 ends at 1.125.
            stepNoteOffPpq = gate < 0.999 ? stepPosition + gate * stepLength : -1.0;
        }
        else if (legatoTie)
        {
            // A disabled step is a rest, so the tie breaks here; outside Legato the note was
            // already ended above.
            addStepNoteOff (midiMessages, heldStepNote, sample);
            heldStepNote = -1;
            stepNoteOffPpq = -1.0;
        }

        stepCounter = i;
        stepCounterValid = true;
    }

    // Catches an end that falls after the block's last step but before the block is over.
    releaseDueStepNote (midiMessages, blockEnd, blockStart, quarterNotesPerSample, numSamples);

    lastBlockEndPpq = blockEnd;
    lastBlockEndValid = true;
}
} // namespace quillmere
