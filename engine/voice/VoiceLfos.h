#pragma once

#include "engine/voice/VoiceModulation.h"

#include <array>

// The LFO shapes, destinations and mod-wheel targets, in the order of their parameters' choices.
enum class LfoWaveform : int
{
    sine,
    square,
    saw,
    triangle
};

enum class LfoDestination : int
{
    off,
    filterCutoff,
    filterResonance,
    filterEnv,
    osc1Detune,
    osc1Fm = osc1Detune + 4,
    osc1Unison = osc1Fm + 4,
    osc1Pan = osc1Unison + 4
};

enum class ModWheelDestination : int
{
    off,
    vibrato,
    filterCutoff
};

constexpr int numLfos = 3;
constexpr int numLfoWaveforms = 4;
constexpr int numLfoDestinations = 20;
constexpr int numModWheelDestinations = 3;

// A voice's three LFOs and its mod-wheel routing. The phases restart with every full note start,
// so each voice's LFOs are in step with its own note.
//
// Use per render call: setLfo for each LFO and setModWheel; per run of samples, into each sample's
// sums: applyModWheel, then (after the drift) applyLfos.
class VoiceLfos
{
public:
    void prepare (double sampleRate) noexcept;

    // A full note start with the mod wheel at wheelPosition (0..1).
    void startNote (float wheelPosition) noexcept;

    // Values as read; rate in Hz, depth −1..1; each is clamped to its range here.
    void setLfo (int index, bool on, int waveform, float rate, int destination, float depth) noexcept;

    // amount in % (0..100).
    void setModWheel (int destination, float amount) noexcept;

    // Follows the wheel (0..1) with a 10 ms smoothing and adds the vibrato or the cutoff offset,
    // sample by sample.
    void applyModWheel (float wheelPosition, VoiceModulation* sums, int numSamples) noexcept;
    void applyModWheel (float wheelPosition, VoiceModulation& sums) noexcept { applyModWheel (wheelPosition, &sums, 1); }

    // Adds each LFO that is on to its destination and moves it on, sample by sample.
    void applyLfos (VoiceModulation* sums, int numSamples) noexcept;
    void applyLfos (VoiceModulation& sums) noexcept { applyLfos (&sums, 1); }

    // Marks the oscillator parts that the wheel (at wheelPosition) and the LFOs may move in the
    // next samples of this render call.
    void markUse (float wheelPosition, ModulationUse& use) const noexcept;

private:
    struct Lfo
    {
        bool on = false;
        int waveform = 0;
        int destination = 0;
        float depth = 0.0f;
        double increment = 1.0 / 44100.0; // cycles per sample
        double phase = 0.0;
    };

    double sampleRate = 44100.0;
    float wheelCoefficient = 1.0f;
    std::array<Lfo, numLfos> lfos {};

    int wheelDestination = (int) ModWheelDestination::vibrato;
    float wheelAmount = 0.5f;
    float smoothedWheel = 0.0f;
    double vibratoPhase = 0.0;
    double vibratoIncrement = 5.5 / 44100.0; // turns per sample, worked out at preparation
};
