/*
 * Runs the tempo-synced delay of the effect chain. The division and the host's tempo give a wanted
 * time in samples once per block, while feedback, mix and ping-pong glide towards their settings
 * sample by sample. Each sample reads the delay line first, then writes the input plus feedback
 * into it and blends dry with wet. A changed time is reached by crossfading two read positions,
 * and that progress lives in delayState, so a fade can span several blocks.
 */
#include "engine/effects/DelayEffect.h"

#include "engine/OnePoleSmoothing.h"
#include "engine/effects/EffectChain.h"

namespace quillmere
{
double delayDivisionBeats (DelayDivision division) noexcept
{
    // Lengths in beats, indexed by division. The clamp keeps a value outside the nine entries from
    // reading past the table.
    static constexpr double beats[] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.75, 1.0 / 3.0, 0.375, 1.0 / 6.0 };
    return beats[juce::jlimit (0, 8, (int) division)];
}

float delayTimeInSamples (DelayDivision division, double bpm, double sampleRate) noexcept
{
    // Half a beat at 120 bpm and 48 kHz is 0.5 * 60 / 120 * 48000 = 12000 samples. The tempo must
    // be above zero.
    const auto samples = delayDivisionBeats (division) * 60.0 / bpm * sampleRate;
    // Slow tempos meet the upper limit: four beats at 20 bpm last 12 s and are cut to 7.95 s.
    return (float) juce::jlimit (1.0, 7.95 * sampleRate, samples);
}
} // namespace quillmere

namespace
{
// 120 bpm unless the host's play head tells a usable tempo.
double hostTempo (juce::AudioPlayHead* playHead)
{
    // Any stage may come back empty, which leaves the fallback. A NaN has to be refused before the
    // clamp, because it compares false with both limits and would pass through.
    if (playHead != nullptr)
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                if (std::isfinite (*bpm))
                    return juce::jlimit (20.0, 400.0, *bpm);

    return 120.0;
}
} // namespace

void quillmere::EffectChain::processDelay (juce::AudioBuffer<float>& buffer)
{
    const auto& fx = effectSettingParameters;
    const auto division = (DelayDivision) quillmere::readChoice (fx.delayTime, 9);
    const auto wanted = quillmere::delayTimeInSamples (division, hostTempo (blockPlayHead), currentSampleRate);
    const auto feedback = juce::jlimit (0.0f, 0.95f, quillmere::readFloat (fx.delayFeedback));
    const auto mix = juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.delayMix));
    const auto channels = juce::jmin (buffer.getNumChannels(), 2);
    const auto pingPong = channels < 2 ? 0.0f
                                       : juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.delayPingPong));

    auto& d = delayState;

    // A negative time marks a fresh or reset delay, which takes the wanted time directly instead
    // of fading from a meaningless one.
    if (d.currentDelay < 0.0f)
        d.currentDelay = wanted;

    if (! d.smoothingInitialised)
    {
        d.smoothedFeedback = feedback;
        d.smoothedMix = mix;
        d.smoothedPingPong = pingPong;
        d.smoothingInitialised = true;
    }

    const auto maximumDelay = (float) delayLine.getMaximumDelayInSamples();
    delayLine.setDelay (juce::jlimit (0.0f, maximumDelay, d.currentDelay));

    if (channels == 0)
        return;

    const auto n = buffer.getNumSamples();
    // With one channel both pointers address channel 0.
    float* out[2] = { buffer.getWritePointer (0), buffer.getWritePointer (channels - 1) };

    // During a time change the old and the new time are read side by side and blended, so a new
    // tempo or division never sweeps the pitch of the echoes.
    const auto tap = [this, &d] (int channel)
    {
        if (d.crossfadeProgress <= 0.0f)
            return delayLine.popSample (channel);

        // Only the second read advances the read position; advancing on both would move it two
        // samples for each one written.
        const auto old = delayLine.popSample (channel, d.currentDelay, false);
        const auto next = delayLine.popSample (channel, d.targetDelay, true);
        return old + (next - old) * d.crossfadeProgress;
    };

    for (int i = 0; i < n; ++i)
    {
        quillmere::smoothTowards (d.smoothedFeedback, feedback, d.smoothingCoefficient);
        quillmere::smoothTowards (d.smoothedMix, mix, d.smoothingCoefficient);
        quillmere::smoothTowards (d.smoothedPingPong, pingPong, d.smoothingCoefficient);

        // A fade in progress is left to finish first; a time that changed meanwhile starts its own
        // fade afterwards.
        if (d.crossfadeProgress <= 0.0f && wanted != d.currentDelay)
        {
            d.targetDelay = wanted;
            // Starts one step in, because zero means that no fade is running.
            d.crossfadeProgress = d.crossfadeStep;
        }

        const auto f = d.smoothedFeedback;
        const auto m = d.smoothedMix;

        if (channels == 2)
        {
            // At full ping-pong the mono sum enters the left line only and each line feeds the
            // other, so the echoes alternate between the sides.
            const auto p = d.smoothedPingPong;
            const auto inL = out[0][i];
            const auto inR = out[1][i];
            // Both lines are read before either is written, since each may feed the other.
            const auto tL = tap (0);
            const auto tR = tap (1);
            // At p = 0 this is inL + tL * f, an independent left delay. At p = 0.5, an input of 1
            // on the left alone enters as 0.25 + 0.5 = 0.75 when no echoes are present.
            delayLine.pushSample (0, (inL + inR) * 0.5f * p + (1.0f - p) * inL + (tR * p + (1.0f - p) * tL) * f);
            delayLine.pushSample (1, (tL * p + (1.0f - p) * tR) * f + (1.0f - p) * inR);
            out[0][i] = (1.0f - m) * inL + m * tL;
            out[1][i] = (1.0f - m) * inR + m * tR;
        }
        else
        {
            const auto in = out[0][i];
            const auto t = tap (0);
            delayLine.pushSample (0, in + t * f);
            out[0][i] = (1.0f - m) * in + m * t;
        }

        if (d.crossfadeProgress > 0.0f)
        {
            // Advances once per sample, after both channels have used the same blend. A step of
            // 0.25 gives blends of 0.25, 0.5 and 0.75, then the new time takes over.
            d.crossfadeProgress += d.crossfadeStep;

            if (d.crossfadeProgress >= 1.0f)
            {
                d.currentDelay = d.targetDelay;
                d.crossfadeProgress = 0.0f;
                delayLine.setDelay (juce::jlimit (0.0f, maximumDelay, d.currentDelay));
            }
        }
    }
}

// Empties the echoes and sets the markers that make the next block adopt its time and settings at
// once, without a fade or glide.
void quillmere::EffectChain::resetDelay()
{
    delayLine.reset();
    delayState.currentDelay = -1.0f;
    delayState.crossfadeProgress = 0.0f;
    delayState.smoothingInitialised = false;
}
