#include "engine/voice/OscillatorBank.h"

#include "engine/voice/OscillatorKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace oscillatormath;
using namespace oscillatorkernels;

// Positions of the extra voices in the stereo field and in pitch (times 25 cents), in table order.
constexpr std::array<double, OscillatorBank::numExtraVoices> extraOffsets { -1.0, -2.0 / 3.0, -1.0 / 3.0,
                                                                            1.0 / 3.0, 2.0 / 3.0, 1.0 };
constexpr double extraDetuneCents = 25.0;
} // namespace

double OscillatorBank::polyBlep (double t, double dt) noexcept
{
    return oscillatormath::polyBlep (t, dt, 1.0 / dt);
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
    centreHeard = useCentre && unisonMix < 1.0f;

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
    os.extraGainLeft.fill (0.0f);
    os.extraGainRight.fill (0.0f);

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

template <OscillatorWaveform waveform, bool withFm, int stackVoices>
void OscillatorBank::renderRun (int index, int start, int end, const RunValues& run, float* left,
                                float* right) noexcept
{
    auto& st = state[(size_t) index];
    auto& os = setup[(size_t) index];
    const auto g = os.gain;

    for (int i = start; i < end; ++i)
    {
        const auto multiplier = run.multiplier[(size_t) i];
        const auto fmIndex = run.fmIndex[(size_t) i];
        float centre = 0.0f;

        if (centreHeard)
            renderLayer<waveform, withFm> (&st.centrePhase, &os.centreIncrement, &centre, 1, multiplier, fmIndex,
                                           noiseRandom);
        else if (useCentre)
            st.centrePhase = wrapPhase (st.centrePhase + clampIncrement (multiplier * os.centreIncrement));

        float l = 0.0f, r = 0.0f;

        if constexpr (stackVoices == 1)
        {
            // Unison off: one voice at the centre position, no loops to set up.
            renderLayer<waveform, withFm> (st.stackPhase.data(), os.stackIncrement.data(), &l, 1, multiplier,
                                           fmIndex, noiseRandom);
            r = l;
        }
        else if (stackActive)
        {
            std::array<float, maxStackVoices> values;
            renderLayer<waveform, withFm> (st.stackPhase.data(), os.stackIncrement.data(), values.data(),
                                           stackVoices, multiplier, fmIndex, noiseRandom);

            l = weightedSum (stackGainLeft.data(), values.data(), stackVoices);
            r = weightedSum (stackGainRight.data(), values.data(), stackVoices);

            if (centreHeard)
            {
                l = l * unisonMix + (1.0f - unisonMix) * centre;
                r = r * unisonMix + (1.0f - unisonMix) * centre;
            }
        }
        else
        {
            l = r = centre;
        }

        const auto unisonAmount = run.unisonAmount[(size_t) i];

        if (unisonAmount > 0.0f)
        {
            if (unisonAmount != os.extraAmount)
                updateExtraVoices (index, unisonAmount);

            std::array<float, numExtraVoices> values {};

            if (numUsedExtra == numExtraVoices)
            {
                renderLayer<waveform, withFm> (st.extraPhase.data(), os.extraIncrement.data(), values.data(),
                                               numExtraVoices, multiplier, fmIndex, noiseRandom);
            }
            else
            {
                // The CPU-friendly pair keeps to its own slots; the others keep their phases.
                for (int k = 0; k < numUsedExtra; ++k)
                {
                    const auto j = (size_t) usedExtraSlots[(size_t) k];
                    renderLayer<waveform, withFm> (&st.extraPhase[j], &os.extraIncrement[j], &values[j], 1,
                                                   multiplier, fmIndex, noiseRandom);
                }
            }

            // Unused slots have zero gain.
            l = l * os.extraNorm + weightedSum (os.extraGainLeft.data(), values.data(), numExtraVoices);
            r = r * os.extraNorm + weightedSum (os.extraGainRight.data(), values.data(), numExtraVoices);
        }

        left[i] += run.panLeft[(size_t) i] * g * l;
        right[i] += run.panRight[(size_t) i] * g * r;
    }
}

template <int stackVoices>
void OscillatorBank::renderRunFor (OscillatorWaveform waveform, bool withFm, int index, int start, int end,
                                   const RunValues& run, float* left, float* right) noexcept
{
    switch (waveform)
    {
        case OscillatorWaveform::sine:
            withFm ? renderRun<OscillatorWaveform::sine, true, stackVoices> (index, start, end, run, left, right)
                   : renderRun<OscillatorWaveform::sine, false, stackVoices> (index, start, end, run, left, right);
            break;

        case OscillatorWaveform::square:
            withFm ? renderRun<OscillatorWaveform::square, true, stackVoices> (index, start, end, run, left, right)
                   : renderRun<OscillatorWaveform::square, false, stackVoices> (index, start, end, run, left, right);
            break;

        case OscillatorWaveform::saw:
            withFm ? renderRun<OscillatorWaveform::saw, true, stackVoices> (index, start, end, run, left, right)
                   : renderRun<OscillatorWaveform::saw, false, stackVoices> (index, start, end, run, left, right);
            break;

        case OscillatorWaveform::whiteNoise:
            renderRun<OscillatorWaveform::whiteNoise, false, stackVoices> (index, start, end, run, left, right);
            break;
    }
}

void OscillatorBank::render (const VoiceModulation* modulation, int numSamples, float* left, float* right) noexcept
{
    jassert (numSamples <= maxRunLength);
    std::fill (left, left + numSamples, 0.0f);
    std::fill (right, right + numSamples, 0.0f);

    RunValues run;

    for (int k = 0; k < numEnabled; ++k)
    {
        const auto n = (size_t) enabledIndices[(size_t) k];
        const auto& os = setup[n];

        for (size_t i = 0; i < (size_t) numSamples; ++i)
        {
            const auto& m = modulation[i];
            const auto fm = (double) std::clamp (os.fmAmount + m.fmOffset[n], 0.0f, 1.0f);
            run.fmIndex[i] = fm * fm; // squared for a gentler start

            const auto pitch = m.pitchOctaves[n];
            run.multiplier[i] = pitch == 0.0 ? 1.0 : std::exp2 (pitch);
            run.unisonAmount[i] = std::clamp (os.unisonAmount + m.unisonOffset[n], 0.0f, 1.0f);

            // A mono output ignores every position: both gains stay 1.
            run.panLeft[i] = 1.0f;
            run.panRight[i] = 1.0f;

            if (stereo)
                balanceGains (std::clamp (os.pan + m.panOffset[n], -1.0f, 1.0f), run.panLeft[i], run.panRight[i]);
        }

        // Stretches with and without FM (an LFO may take the index through zero) run separately.
        for (int start = 0; start < numSamples;)
        {
            const auto withFm = run.fmIndex[(size_t) start] > 0.0;
            auto end = start + 1;

            while (end < numSamples && (run.fmIndex[(size_t) end] > 0.0) == withFm)
                ++end;

            const auto i = (int) n;

            // The stack size is fixed per call: each size has its own fully known loops.
            switch (stackCount)
            {
                case 2: renderRunFor<2> (os.waveform, withFm, i, start, end, run, left, right); break;
                case 4: renderRunFor<4> (os.waveform, withFm, i, start, end, run, left, right); break;
                case 8: renderRunFor<8> (os.waveform, withFm, i, start, end, run, left, right); break;
                case 16: renderRunFor<16> (os.waveform, withFm, i, start, end, run, left, right); break;
                default: renderRunFor<1> (os.waveform, withFm, i, start, end, run, left, right); break;
            }

            start = end;
        }
    }
}
