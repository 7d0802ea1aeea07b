#pragma once

#include "engine/ParameterReading.h"

#include <array>

// The raw parameter values one voice reads, gathered once by the processor and copied into every
// voice. Any pointer may be null: the voice then reads its fixed fallback.
struct OscillatorParameterRefs
{
    struct Oscillator
    {
        quillmere::RawParameter enabled = nullptr, wave = nullptr, octave = nullptr, semitone = nullptr,
                                detune = nullptr, volume = nullptr, pan = nullptr, fm = nullptr,
                                unison = nullptr;
    };

    std::array<Oscillator, 4> oscillators {};
};

struct UnisonParameterRefs
{
    quillmere::RawParameter enabled = nullptr, voices = nullptr, detune = nullptr, spread = nullptr, mix = nullptr;
};

struct LfoParameterRefs
{
    struct Lfo
    {
        quillmere::RawParameter enabled = nullptr, wave = nullptr, rate = nullptr, target = nullptr, depth = nullptr;
    };

    std::array<Lfo, 3> lfos {};
};

struct FilterParameterRefs
{
    quillmere::RawParameter enabled = nullptr, cutoff = nullptr, resonance = nullptr, mode = nullptr,
                            attack = nullptr, decay = nullptr, sustain = nullptr, release = nullptr,
                            envAmount = nullptr, drive = nullptr, character = nullptr, envAnalog = nullptr,
                            keytrack = nullptr, velocity = nullptr;
};

struct AmpEnvelopeParameterRefs
{
    quillmere::RawParameter attack = nullptr, decay = nullptr, sustain = nullptr, release = nullptr,
                            envAnalog = nullptr;
};

struct PerformanceParameterRefs
{
    quillmere::RawParameter pitchBendRange = nullptr, modWheelTarget = nullptr, modWheelAmount = nullptr,
                            glideTime = nullptr;
};

struct DriftParameterRefs
{
    quillmere::RawParameter enabled = nullptr, amount = nullptr;
};
