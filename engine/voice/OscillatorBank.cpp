#include "engine/voice/OscillatorBank.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double minimumIncrement = 0.000001;
constexpr double maximumIncrement = 0.45;

// Positions of the extra voices in the stereo field and in pitch (times 25 cents), in table order.
constexpr std::array<double, OscillatorBank::numExtraVoices> extraOffsets { -1.0, -2.0 / 3.0, -1.0 / 3.0,
                                                                            1.0 / 3.0, 2.0 / 3.0, 1.0 };
constexpr double extraDetuneCents = 25.0;

inline double clampIncrement (double increment) noexcept
{
    return std::min (std::max (increment, minimumIncrement), maximumIncrement);
}

inline double wrapPhase (double phase) noexcept
{
    // Increments stay below 0.45, so one subtraction brings the phase back into 0..1.
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// One band-limited sample of a tone oscillator at `phase`, self-modulated by a sine at its own
// frequency when withFm is set.
template <OscillatorWaveform waveform, bool withFm>
inline float toneSample (double phase, double increment, double fmIndex) noexcept
{
    auto phi = phase;
    auto d = increment;

    if constexpr (withFm)
    {
        const auto angle = twoPi * phase;
        const auto bent = phase + fmIndex * std::sin (angle);
        phi = bent - std::floor (bent);
        d = clampIncrement (std::abs (1.0 + twoPi * fmIndex * std::cos (angle)) * increment);
    }

    if constexpr (waveform == OscillatorWaveform::sine)
    {
        return (float) std::sin (twoPi * phi);
    }
    else if constexpr (waveform == OscillatorWaveform::square)
    {
        const auto shifted = phi < 0.5 ? phi + 0.5 : phi - 0.5;
        return (float) ((phi < 0.5 ? 1.0 : -1.0) + OscillatorBank::polyBlep (phi, d)
                        - OscillatorBank::polyBlep (shifted, d));
    }
    else
    {
        return (float) (2.0 * phi - 1.0 - OscillatorBank::polyBlep (phi, d));
    }
}

// Renders `count` voices of one oscillator layer (stack or extra voices) into `values`, moving
// their phases on by their own increments.
template <OscillatorWaveform waveform, bool withFm>
inline void renderLayer (double* phases, const double* increments, float* values, int count, double multiplier,
                         double fmIndex, juce::Random& noise) noexcept
{
    for (int m = 0; m < count; ++m)
    {
        const auto increment = clampIncrement (multiplier * increments[m]);
        const auto phase = phases[m];

        if constexpr (waveform == OscillatorWaveform::whiteNoise)
            values[m] = noise.nextFloat() * 2.0f - 1.0f;
        else
            values[m] = toneSample<waveform, withFm> (phase, increment, fmIndex);

        phases[m] = wrapPhase (phase + increment);
    }
}
} // namespace

double OscillatorBank::polyBlep (double t, double dt) noexcept
{
    if (t < dt)
    {
        const auto x = t / dt;
        return 2.0 * x - x * x - 1.0;
    }

    if (t > 1.0 - dt)
    {
        const auto x = (t - 1.0) / dt;
        return x * x + 2.0 * x + 1.0;
    }

    return 0.0;
}

void OscillatorBank::balanceGains (float position, float& left, float& right) noexcept
{
    left = position > 0.0f ? 1.0f - position : 1.0f;
    right = position < 0.0f ? 1.0f + position : 1.0f;
}

double OscillatorBank::oscillatorBaseFrequency (double noteFrequency, double bendRatio, int octave, int semitone,
                                                float detuneCents, double rate) noexcept
{
    const auto semitones = (double) (octave * 12 + semitone) + (double) detuneCents / 100.0;
    const auto f = noteFrequency * bendRatio * std::exp2 (semitones / 12.0);
    return std::min (std::max (f, 1.0), 0.45 * rate);
}

void OscillatorBank::configure (const Setup& s) noexcept
{
    sampleRate = s.sampleRate;
    stereo = s.stereo;

    numEnabled = 0;

    for (int n = 0; n < numOscillators; ++n)
        if (s.oscillators[(size_t) n].enabled)
            enabledIndices[(size_t) numEnabled++] = n;

    const auto& u = s.unison;
    stackCount = u.enabled ? 2 << std::clamp (u.voicesIndex, 0, 3) : 1;
    useCentre = u.enabled && stackCount > 1;
    unisonMix = useCentre ? std::clamp (u.mix, 0.0f, 1.0f) : 1.0f;
    stackActive = stackCount == 1 || unisonMix > 0.0f;

    const auto detune = (double) std::clamp (u.detuneCents, 0.0f, 50.0f);
    const auto spread = std::clamp (u.spread, 0.0f, 1.0f);
    std::array<double, maxStackVoices> stackPosition {};

    for (int m = 0; m < stackCount; ++m)
    {
        const auto x = stackCount > 1 ? 2.0 * m / (stackCount - 1) - 1.0 : 0.0;
        stackPosition[(size_t) m] = x;

        float gainLeft = 1.0f, gainRight = 1.0f;

        if (stereo)
            balanceGains ((float) x * spread, gainLeft, gainRight);

        stackGainLeft[(size_t) m] = gainLeft / (float) stackCount;
        stackGainRight[(size_t) m] = gainRight / (float) stackCount;
    }

    const auto maximumFrequency = 0.45 * sampleRate;
    const auto levelDivisor = (float) std::max (numEnabled, 1);

    for (int n = 0; n < numOscillators; ++n)
    {
        const auto& o = s.oscillators[(size_t) n];
        auto& os = setup[(size_t) n];

        os.waveform = (OscillatorWaveform) std::clamp (o.waveform, 0, 3);
        os.frequency = oscillatorBaseFrequency (s.noteFrequency, s.bendRatio, o.octave, o.semitone, o.detuneCents,
                                                sampleRate);
        os.centreIncrement = os.frequency / sampleRate;

        for (int m = 0; m < stackCount; ++m)
        {
            const auto f = stackCount > 1
                               ? os.frequency * std::exp2 (stackPosition[(size_t) m] * detune / 1200.0)
                               : os.frequency;
            os.stackIncrement[(size_t) m] = std::min (std::max (f, 1.0), maximumFrequency) / sampleRate;
        }

        const auto gain = o.volumeDb > -100.0f ? std::pow (10.0f, o.volumeDb / 20.0f) : 0.0f;
        os.gain = gain / levelDivisor;
        os.pan = std::clamp (o.pan, -1.0f, 1.0f);
        os.fmAmount = std::clamp (o.fmAmount, 0.0f, 1.0f);
        os.unisonAmount = std::clamp (o.unisonAmount, 0.0f, 1.0f);
        os.extraAmount = -1.0f; // the increments depend on this call's frequency
    }

    if (s.cpuFriendly)
    {
        usedExtraSlots[0] = 0;
        usedExtraSlots[1] = numExtraVoices - 1;
        numUsedExtra = 2;
        extraPowerFactor = 2.0f;
    }
    else
    {
        for (int j = 0; j < numExtraVoices; ++j)
            usedExtraSlots[(size_t) j] = j;

        numUsedExtra = numExtraVoices;
        extraPowerFactor = 6.0f;
    }
}

void OscillatorBank::startNote (juce::Random& phaseRandom) noexcept
{
    for (auto& st : state)
    {
        st.stackPhase.fill (0.0);
        st.centrePhase = 0.0;
    }

    for (auto& st : state)
        for (auto& phase : st.extraPhase)
            phase = phaseRandom.nextDouble();
}

void OscillatorBank::updateExtraVoices (int index, float amount) noexcept
{
    auto& st = state[(size_t) index];
    auto& os = setup[(size_t) index];

    if (amount != st.ratioAmount)
    {
        for (size_t j = 0; j < (size_t) numExtraVoices; ++j)
            st.extraRatio[j] = std::exp2 ((double) amount * extraOffsets[j] * extraDetuneCents / 1200.0);

        st.ratioAmount = amount;
    }

    // Each extra voice weighs `amount` against the stack's 1, so the power before the
    // normalisation is 1 + K amount².
    os.extraNorm = 1.0f / std::sqrt (1.0f + extraPowerFactor * amount * amount);

    for (int k = 0; k < numUsedExtra; ++k)
    {
        const auto j = (size_t) usedExtraSlots[(size_t) k];
        os.extraIncrement[j] = os.frequency * st.extraRatio[j] / sampleRate;

        float gainLeft = 1.0f, gainRight = 1.0f;

        if (stereo)
            balanceGains ((float) extraOffsets[j] * amount, gainLeft, gainRight);

        const auto weight = amount * os.extraNorm;
        os.extraGainLeft[j] = gainLeft * weight;
        os.extraGainRight[j] = gainRight * weight;
    }

    os.extraAmount = amount;
}

template <OscillatorWaveform waveform, bool withFm>
void OscillatorBank::renderOscillator (int index, double multiplier, double fmIndex, float unisonAmount,
                                       float& left, float& right) noexcept
{
    auto& st = state[(size_t) index];
    auto& os = setup[(size_t) index];

    float centre = 0.0f;

    if (useCentre)
        renderLayer<waveform, withFm> (&st.centrePhase, &os.centreIncrement, &centre, 1, multiplier, fmIndex,
                                       noiseRandom);

    float l = 0.0f, r = 0.0f;

    if (stackActive)
    {
        std::array<float, maxStackVoices> values;
        renderLayer<waveform, withFm> (st.stackPhase.data(), os.stackIncrement.data(), values.data(), stackCount,
                                       multiplier, fmIndex, noiseRandom);

        for (int m = 0; m < stackCount; ++m)
        {
            l += stackGainLeft[(size_t) m] * values[(size_t) m];
            r += stackGainRight[(size_t) m] * values[(size_t) m];
        }

        if (useCentre && unisonMix < 1.0f)
        {
            l = l * unisonMix + (1.0f - unisonMix) * centre;
            r = r * unisonMix + (1.0f - unisonMix) * centre;
        }
    }
    else
    {
        l = r = centre;
    }

    if (unisonAmount > 0.0f)
    {
        if (unisonAmount != os.extraAmount)
            updateExtraVoices (index, unisonAmount);

        l *= os.extraNorm;
        r *= os.extraNorm;

        for (int k = 0; k < numUsedExtra; ++k)
        {
            const auto j = (size_t) usedExtraSlots[(size_t) k];
            float e = 0.0f;
            renderLayer<waveform, withFm> (&st.extraPhase[j], &os.extraIncrement[j], &e, 1, multiplier, fmIndex,
                                           noiseRandom);
            l += os.extraGainLeft[j] * e;
            r += os.extraGainRight[j] * e;
        }
    }

    left = l;
    right = r;
}

void OscillatorBank::renderSample (const VoiceModulation& modulation, float& left, float& right) noexcept
{
    left = 0.0f;
    right = 0.0f;

    for (int k = 0; k < numEnabled; ++k)
    {
        const auto n = (size_t) enabledIndices[(size_t) k];
        const auto& os = setup[n];

        auto fm = (double) std::clamp (os.fmAmount + modulation.fmOffset[n], 0.0f, 1.0f);
        fm *= fm; // squared for a gentler start

        const auto pitch = modulation.pitchOctaves[n];
        const auto multiplier = pitch == 0.0 ? 1.0 : std::exp2 (pitch);
        const auto unisonAmount = std::clamp (os.unisonAmount + modulation.unisonOffset[n], 0.0f, 1.0f);
        const auto withFm = fm > 0.0;

        float l = 0.0f, r = 0.0f;

        switch (os.waveform)
        {
            case OscillatorWaveform::sine:
                if (withFm)
                    renderOscillator<OscillatorWaveform::sine, true> ((int) n, multiplier, fm, unisonAmount, l, r);
                else
                    renderOscillator<OscillatorWaveform::sine, false> ((int) n, multiplier, fm, unisonAmount, l, r);
                break;

            case OscillatorWaveform::square:
                if (withFm)
                    renderOscillator<OscillatorWaveform::square, true> ((int) n, multiplier, fm, unisonAmount, l, r);
                else
                    renderOscillator<OscillatorWaveform::square, false> ((int) n, multiplier, fm, unisonAmount, l, r);
                break;

            case OscillatorWaveform::saw:
                if (withFm)
                    renderOscillator<OscillatorWaveform::saw, true> ((int) n, multiplier, fm, unisonAmount, l, r);
                else
                    renderOscillator<OscillatorWaveform::saw, false> ((int) n, multiplier, fm, unisonAmount, l, r);
                break;

            case OscillatorWaveform::whiteNoise:
                renderOscillator<OscillatorWaveform::whiteNoise, false> ((int) n, multiplier, fm, unisonAmount, l, r);
                break;
        }

        const auto g = os.gain;

        if (stereo)
        {
            float panLeft = 1.0f, panRight = 1.0f;
            balanceGains (std::clamp (os.pan + modulation.panOffset[n], -1.0f, 1.0f), panLeft, panRight);
            left += panLeft * g * l;
            right += panRight * g * r;
        }
        else
        {
            left += g * l;
        }
    }
}
