#pragma once

#include "engine/ParameterReading.h"

#include <array>

// The raw parameter values one voice reads, gathered once by the processor and copied into every
// voice. A voice built without them reads every parameter as its default.
struct OscillatorParameterRefs
{
    struct Oscillator
    {
        quillmere::RawParameter enabled {}, wave {}, octave {}, semitone {},
                                detune {}, volume {}, pan {}, fm {},
                                unison {};
    };

    std::array<Oscillator, 4> oscillators {};
};

struct UnisonParameterRefs
{
    quillmere::RawParameter enabled {}, voices {}, detune {}, spread {}, mix {};
};

struct LfoParameterRefs
{
    struct Lfo
    {
        quillmere::RawParameter enabled {}, wave {}, rate {}, target {}, depth {};
    };

    std::array<Lfo, 3> lfos {};
};

struct FilterParameterRefs
{
    quillmere::RawParameter enabled {}, cutoff {}, resonance {}, mode {},
                            attack {}, decay {}, sustain {}, release {},
                            envAmount {}, drive {}, character {}, envAnalog {},
                            keytrack {}, velocity {};
};

struct AmpEnvelopeParameterRefs
{
    quillmere::RawParameter attack {}, decay {}, sustain {}, release {},
                            envAnalog {};
};

struct PerformanceParameterRefs
{
    quillmere::RawParameter pitchBendRange {}, modWheelTarget {}, modWheelAmount {},
                            glideTime {};
};

struct DriftParameterRefs
{
    quillmere::RawParameter enabled {}, amount {};
};
