#include "engine/voice/VoiceLfos.h"

#include "engine/OnePoleSmoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr double vibratoRate = 5.5;

// One unit of LFO (value × depth) is four octaves of cutoff or of filter-envelope amount, 5 of
// resonance, an octave of pitch, the whole range of FM, unison and pan.
void addToDestination (VoiceModulation& sums, int destination, float u) noexcept
{
    constexpr auto oscillatorsFrom = (int) LfoDestination::osc1Detune;

    switch (destination)
    {
        case (int) LfoDestination::off: break;
        case (int) LfoDestination::filterCutoff: sums.cutoffSemitones += 48.0f * u; break;
        case (int) LfoDestination::filterResonance: sums.resonanceOffset += 5.0f * u; break;
        case (int) LfoDestination::filterEnv: sums.envelopeAmountSemitones += 48.0f * u; break;
        default:
        {
            const auto kind = (destination - oscillatorsFrom) / VoiceModulation::numOscillators;
            const auto n = (size_t) ((destination - oscillatorsFrom) % VoiceModulation::numOscillators);

            if (kind == 0)
                sums.pitchOctaves[n] += (double) u;
            else if (kind == 1)
                sums.fmOffset[n] += u;
            else if (kind == 2)
                sums.unisonOffset[n] += u;
            else
                sums.panOffset[n] += u;

            break;
        }
    }
}

// Increments stay below one cycle per sample (20 Hz at most).
double advancePhase (double phase, double increment) noexcept
{
    phase += increment;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

float lfoValue (int waveform, double phase) noexcept
{
    switch (waveform)
    {
        case (int) LfoWaveform::square: return phase < 0.5 ? 1.0f : -1.0f;
        case (int) LfoWaveform::saw: return (float) (2.0 * phase - 1.0);
        case (int) LfoWaveform::triangle: return (float) (1.0 - 4.0 * std::abs (phase - 0.5));
        default: return std::sin ((float) (twoPi * phase));
    }
}
} // namespace

void VoiceLfos::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    wheelCoefficient = quillmere::onePoleCoefficient (0.01, newSampleRate);
    vibratoIncrement = vibratoRate / newSampleRate;
}

void VoiceLfos::startNote (float wheelPosition) noexcept
{
    for (auto& lfo : lfos)
        lfo.phase = 0.0;

    vibratoPhase = 0.0;
    smoothedWheel = wheelPosition;
}

void VoiceLfos::setLfo (int index, bool on, int waveform, float rate, int destination, float depth) noexcept
{
    auto& lfo = lfos[(size_t) std::clamp (index, 0, numLfos - 1)];
    lfo.on = on;
    lfo.waveform = std::clamp (waveform, 0, numLfoWaveforms - 1);
    lfo.increment = std::clamp ((double) rate, 0.05, 20.0) / sampleRate;
    lfo.destination = std::clamp (destination, 0, numLfoDestinations - 1);
    lfo.depth = std::clamp (depth, -1.0f, 1.0f);
}

void VoiceLfos::setModWheel (int destination, float amount) noexcept
{
    wheelDestination = std::clamp (destination, 0, numModWheelDestinations - 1);
    wheelAmount = std::clamp (amount / 100.0f, 0.0f, 1.0f);
}

void VoiceLfos::applyModWheel (float wheelPosition, VoiceModulation& sums) noexcept
{
    smoothedWheel += (wheelPosition - smoothedWheel) * wheelCoefficient;
    const auto w = wheelAmount * smoothedWheel;

    if (wheelDestination == (int) ModWheelDestination::vibrato)
    {
        // ±w semitones on every oscillator; nothing to add while the wheel rests.
        if (w != 0.0f)
        {
            const auto vibrato = (double) (w * std::sin ((float) (twoPi * vibratoPhase))) / 12.0;

            for (auto& pitch : sums.pitchOctaves)
                pitch += vibrato;
        }

        vibratoPhase = advancePhase (vibratoPhase, vibratoIncrement);
    }
    else if (wheelDestination == (int) ModWheelDestination::filterCutoff)
    {
        sums.cutoffSemitones += 48.0f * w;
    }
}

void VoiceLfos::applyLfos (VoiceModulation& sums) noexcept
{
    for (auto& lfo : lfos)
    {
        if (! lfo.on)
            continue;

        const auto value = lfoValue (lfo.waveform, lfo.phase);
        lfo.phase = advancePhase (lfo.phase, lfo.increment);
        addToDestination (sums, lfo.destination, value * lfo.depth);
    }
}

void VoiceLfos::markUse (float wheelPosition, ModulationUse& use) const noexcept
{
    // The smoothed wheel stays exactly at rest while both it and the wheel are at 0.
    if (wheelDestination == (int) ModWheelDestination::vibrato && wheelAmount != 0.0f
        && (smoothedWheel != 0.0f || wheelPosition != 0.0f))
        use.pitch.fill (true);

    constexpr auto oscillatorsFrom = (int) LfoDestination::osc1Detune;

    for (const auto& lfo : lfos)
    {
        if (! lfo.on || lfo.destination < oscillatorsFrom)
            continue;

        const auto kind = (lfo.destination - oscillatorsFrom) / VoiceModulation::numOscillators;
        const auto n = (size_t) ((lfo.destination - oscillatorsFrom) % VoiceModulation::numOscillators);
        auto& parts = kind == 0 ? use.pitch : (kind == 1 ? use.fm : (kind == 2 ? use.unison : use.pan));
        parts[n] = true;
    }
}
