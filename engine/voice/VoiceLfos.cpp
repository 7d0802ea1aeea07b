/*
 * Turns a voice's three LFOs and the mod wheel into offsets added to per-sample modulation
 * records. The setters clamp their values and store them, and the apply calls add onto what the
 * records already hold. Phases and the smoothed wheel carry over from one call to the next, so
 * with unchanged settings a note may be cut into runs of any length. The sample rate has to be set
 * before the LFOs, because their increments are worked out from it. The marking of used oscillator
 * parts repeats the destination arithmetic of the adding, so the two have to change together.
 */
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
void addToDestination (VoiceModulation* sums, int numSamples, int destination, const float* u) noexcept
{
    constexpr auto oscillatorsFrom = (int) LfoDestination::osc1Detune;
    const auto count = (size_t) numSamples;

    switch (destination)
    {
        // The LFO's phase has already moved on by now, so a destination chosen during a note finds
        // it in step.
        case (int) LfoDestination::off: break;
        case (int) LfoDestination::filterCutoff:
            for (size_t i = 0; i < count; ++i)
                sums[i].cutoffSemitones += 48.0f * u[i];
            break;
        case (int) LfoDestination::filterResonance:
            for (size_t i = 0; i < count; ++i)
                sums[i].resonanceOffset += 5.0f * u[i];
            break;
        case (int) LfoDestination::filterEnv:
            for (size_t i = 0; i < count; ++i)
                sums[i].envelopeAmountSemitones += 48.0f * u[i];
            break;
        default:
        {
            // Oscillator destinations come in blocks of four, in the order pitch, FM, unison, pan.
            // Destination 13 gives 13 - 4 = 9, so kind 2 (unison) and n = 1, the second
            // oscillator.
            const auto kind = (destination - oscillatorsFrom) / VoiceModulation::numOscillators;
            const auto n = (size_t) ((destination - oscillatorsFrom) % VoiceModulation::numOscillators);

            for (size_t i = 0; i < count; ++i)
            {
                if (kind == 0)
                    sums[i].pitchOctaves[n] += (double) u[i];
                else if (kind == 1)
                    sums[i].fmOffset[n] += u[i];
                else if (kind == 2)
                    sums[i].unisonOffset[n] += u[i];
                else
                    sums[i].panOffset[n] += u[i];
            }

            break;
        }
    }
}

// Increments stay below one cycle per sample (20 Hz at most).
double advancePhase (double phase, double increment) noexcept
{
    phase += increment;
    // One subtraction is enough for such increments and keeps the phase in [0, 1). The part beyond
    // the end of the cycle is kept, so the rate stays exact: 0.75 + 0.5 goes on from 0.25.
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// Expects a phase in [0, 1) and stays within -1..1. At phase 0 the sine starts at 0, the square at
// 1, and the saw and the triangle at -1. The shape is a template argument so that the sample loop
// holds no choice.
template <LfoWaveform waveform>
float lfoValue (double phase) noexcept
{
    if constexpr (waveform == LfoWaveform::square)
        return phase < 0.5 ? 1.0f : -1.0f;
    else if constexpr (waveform == LfoWaveform::saw)
        return (float) (2.0 * phase - 1.0);
    else if constexpr (waveform == LfoWaveform::triangle)
        return (float) (1.0 - 4.0 * std::abs (phase - 0.5));
    else
        return std::sin ((float) (twoPi * phase));
}

// Fills count values × depth from phase on and returns the phase after them.
template <LfoWaveform waveform>
double fillValues (float* values, int count, double phase, double increment, float depth) noexcept
{
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        values[i] = lfoValue<waveform> (phase) * depth;
        phase = advancePhase (phase, increment);
    }

    return phase;
}

// Chooses the shape once per stretch instead of once per sample; any number not listed runs as a
// sine.
double fillValues (int waveform, float* values, int count, double phase, double increment, float depth) noexcept
{
    switch (waveform)
    {
        case (int) LfoWaveform::square: return fillValues<LfoWaveform::square> (values, count, phase, increment, depth);
        case (int) LfoWaveform::saw: return fillValues<LfoWaveform::saw> (values, count, phase, increment, depth);
        case (int) LfoWaveform::triangle: return fillValues<LfoWaveform::triangle> (values, count, phase, increment, depth);
        default: return fillValues<LfoWaveform::sine> (values, count, phase, increment, depth);
    }
}
} // namespace

// The LFOs' increments are not worked out again here: they follow a new sample rate at their next
// setLfo.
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
    // Starting at the wheel's present position keeps the new note from gliding in from an old one.
    smoothedWheel = wheelPosition;
}

void VoiceLfos::setLfo (int index, bool on, int waveform, float rate, int destination, float depth) noexcept
{
    // An index out of range lands on the nearest LFO, so the array is never overrun.
    auto& lfo = lfos[(size_t) std::clamp (index, 0, numLfos - 1)];
    lfo.on = on;
    lfo.waveform = std::clamp (waveform, 0, numLfoWaveforms - 1);
    // At 48000 samples per second, 20 Hz gives about 0.0004 cycles per sample, far below the one
    // cycle advancePhase allows.
    lfo.increment = std::clamp ((double) rate, 0.05, 20.0) / sampleRate;
    lfo.destination = std::clamp (destination, 0, numLfoDestinations - 1);
    lfo.depth = std::clamp (depth, -1.0f, 1.0f);
}

void VoiceLfos::setModWheel (int destination, float amount) noexcept
{
    wheelDestination = std::clamp (destination, 0, numModWheelDestinations - 1);
    wheelAmount = std::clamp (amount / 100.0f, 0.0f, 1.0f);
}

void VoiceLfos::applyModWheel (float wheelPosition, VoiceModulation* sums, int numSamples) noexcept
{
    auto smoothed = smoothedWheel;
    const auto count = (size_t) numSamples;

    if (wheelDestination == (int) ModWheelDestination::vibrato)
    {
        auto phase = vibratoPhase;

        // At rest (the wheel and its smoothing at 0) only the vibrato's phase moves.
        if (smoothed == 0.0f && wheelPosition == 0.0f)
        {
            // Stepping sample by sample rounds just as the loop below does, so the phase is the
            // same whether or not the wheel was at rest.
            for (size_t i = 0; i < count; ++i)
                phase = advancePhase (phase, vibratoIncrement);
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                smoothed += (wheelPosition - smoothed) * wheelCoefficient;
                const auto w = wheelAmount * smoothed;

                // ±w semitones on every oscillator; nothing to add while the wheel rests.
                if (w != 0.0f)
                {
                    // Semitones to octaves: with w = 0.5 the pitch swings by at most 0.5 / 12,
                    // about 0.042 octaves.
                    const auto vibrato = (double) (w * std::sin ((float) (twoPi * phase))) / 12.0;

                    for (auto& pitch : sums[i].pitchOctaves)
                        pitch += vibrato;
                }

                phase = advancePhase (phase, vibratoIncrement);
            }
        }

        vibratoPhase = phase;
    }
    else
    {
        const auto toCutoff = wheelDestination == (int) ModWheelDestination::filterCutoff;

        // The smoothing also runs with the wheel's destination off, so a later change of
        // destination starts from a settled value.
        for (size_t i = 0; i < count; ++i)
        {
            smoothed += (wheelPosition - smoothed) * wheelCoefficient;

            if (toCutoff)
                sums[i].cutoffSemitones += 48.0f * (wheelAmount * smoothed);
        }
    }

    smoothedWheel = smoothed;
}

void VoiceLfos::applyLfos (VoiceModulation* sums, int numSamples) noexcept
{
    // Each LFO's values for a stretch of samples, then into its destination: every sum still takes
    // the LFOs in their order.
    constexpr int stretch = 64;
    // Left unset: only the first count values are read, and fillValues has just written them.
    std::array<float, stretch> values;

    for (auto& lfo : lfos)
    {
        // An LFO that is off keeps its phase and goes on from there when switched on again, unless
        // a new note resets it.
        if (! lfo.on)
            continue;

        for (int start = 0; start < numSamples; start += stretch)
        {
            // The last stretch takes what is left: 150 samples run as 64, 64 and 22.
            const auto count = std::min (stretch, numSamples - start);
            lfo.phase = fillValues (lfo.waveform, values.data(), count, lfo.phase, lfo.increment, lfo.depth);
            addToDestination (sums + start, count, lfo.destination, values.data());
        }
    }
}

// Only sets flags and never clears them, so the marks of other sources survive. A part left
// unmarked is read as zero, so every oscillator offset added above needs its mark here.
void VoiceLfos::markUse (float wheelPosition, ModulationUse& use) const noexcept
{
    // The smoothed wheel stays exactly at rest while both it and the wheel are at 0.
    if (wheelDestination == (int) ModWheelDestination::vibrato && wheelAmount != 0.0f
        && (smoothedWheel != 0.0f || wheelPosition != 0.0f))
        use.pitch.fill (true);

    constexpr auto oscillatorsFrom = (int) LfoDestination::osc1Detune;

    for (const auto& lfo : lfos)
    {
        // Destinations below the oscillators' belong to the filter, which has no flags in
        // ModulationUse.
        if (! lfo.on || lfo.destination < oscillatorsFrom)
            continue;

        const auto kind = (lfo.destination - oscillatorsFrom) / VoiceModulation::numOscillators;
        const auto n = (size_t) ((lfo.destination - oscillatorsFrom) % VoiceModulation::numOscillators);
        auto& parts = kind == 0 ? use.pitch : (kind == 1 ? use.fm : (kind == 2 ? use.unison : use.pan));
        parts[n] = true;
    }
}
