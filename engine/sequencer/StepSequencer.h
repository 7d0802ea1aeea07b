#pragma once

#include "engine/ParameterReading.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace quillmere
{
// The sequencer's parameters: the pattern settings and the five parameters of each step, step 01
// first.
struct SequencerParameters
{
    RawParameter enabled, length, direction, rate, swing, root, scale;
    std::array<RawParameter, 16> stepEnabled {}, stepPitch {}, stepOctave {}, stepVelocity {}, stepGate {};
};

// The step sequencer: plays a pattern of up to sixteen steps in time with the host's play position,
// adding its notes to each block's MIDI on channel 16. Audio thread only, but for construction and
// the sample rate.
class StepSequencer
{
public:
    // playMode: the synthesiser's play mode, so that Legato ties the steps.
    StepSequencer (const SequencerParameters& parameters, RawParameter playMode) noexcept;

    // The rate of the blocks that follow. Nothing else of a run is forgotten.
    void setSampleRate (double sampleRate) noexcept { currentSampleRate = sampleRate; }

    // Adds the sequencer's notes of the block, read against the host's position (none: silent).
    void processStepSequencer (juce::MidiBuffer& midiMessages, int numSamples, juce::AudioPlayHead* playHead);

private:
    bool isLegatoPlayMode() const noexcept;
    void releaseDueStepNote (juce::MidiBuffer& midiMessages, double position, double blockStart,
                             double quarterNotesPerSample, int numSamples);
    void stopStepNote (juce::MidiBuffer& midiMessages);

    RawParameter sequencerEnabledParameter;
    RawParameter sequencerLengthParameter;
    RawParameter sequencerDirectionParameter;
    RawParameter sequencerRateParameter;
    RawParameter sequencerSwingParameter;
    RawParameter sequencerRootParameter;
    RawParameter sequencerScaleParameter;
    std::array<RawParameter, 16> stepEnabledParameters;
    std::array<RawParameter, 16> stepPitchParameters;
    std::array<RawParameter, 16> stepOctaveParameters;
    std::array<RawParameter, 16> stepVelocityParameters;
    std::array<RawParameter, 16> stepGateParameters;
    RawParameter playModeParameter;

    juce::Random sequencerRandom;
    juce::int64 stepCounter = 0;
    int heldStepNote = -1;
    double stepNoteOffPpq = -1.0;
    double lastBlockEndPpq = 0.0;
    bool stepCounterValid = false;
    bool lastBlockEndValid = false;
    // The rate choice the grid index belongs to; a change restarts the count from the position.
    int stepCounterRate = -1;
    double currentSampleRate = 44100.0;
};
} // namespace quillmere
