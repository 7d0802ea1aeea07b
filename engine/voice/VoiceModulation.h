#pragma once

#include <array>

// What the per-sample modulation sources of one voice (glide, drift, the mod wheel, the LFOs) add
// up to for one sample. It starts at zero every sample; the oscillator bank reads the oscillator
// part and the filter section the rest.
struct VoiceModulation
{
    static constexpr int numOscillators = 4;

    std::array<double, numOscillators> pitchOctaves {}; // per oscillator
    std::array<float, numOscillators> fmOffset {};      // added to the FM amount before its 0..1 clamp
    std::array<float, numOscillators> unisonOffset {};  // added to the oscillator unison amount before its clamp
    std::array<float, numOscillators> panOffset {};     // added to the pan before its -1..1 clamp
    float cutoffSemitones = 0.0f;
    float resonanceOffset = 0.0f;
    float envelopeAmountSemitones = 0.0f;
};

// Which oscillator parts of a run's records a source may have made other than zero; the
// oscillator bank reads only those and takes the rest as zero.
struct ModulationUse
{
    std::array<bool, VoiceModulation::numOscillators> pitch {};
    std::array<bool, VoiceModulation::numOscillators> fm {};
    std::array<bool, VoiceModulation::numOscillators> unison {};
    std::array<bool, VoiceModulation::numOscillators> pan {};
};
