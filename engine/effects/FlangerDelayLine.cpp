/*
 * Runs a swept short delay with feedback on one or two channels, in place. prepare sizes the lines
 * and has to come first: without lines, process leaves the signal as it is. The channels share one
 * write index, one LFO phase and one set of smoothed settings, so these move once per sample and
 * not once per channel. reset empties the lines and makes the next process call take its settings
 * at once instead of gliding to them.
 */
#include "engine/effects/FlangerDelayLine.h"

#include "engine/OnePoleSmoothing.h"

#include <cmath>

void FlangerDelayLine::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    smoothingCoefficient = quillmere::onePoleCoefficient (0.01, sampleRate);
    // At 48 kHz this is 964 samples, well over the longest sweep of 5.3 ms or about 254 samples,
    // so a read position needs at most one wrap.
    lineLength = (int) std::ceil (0.02 * sampleRate) + 4;
    lines.assign ((size_t) juce::jmax (1, channels), std::vector<float> ((size_t) lineLength, 0.0f));
    reset();
}

void FlangerDelayLine::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);

    writeIndex = 0;
    lfoPhase = 0.0;
    smoothingInitialised = false;
}

void FlangerDelayLine::process (juce::AudioBuffer<float>& buffer, float rate, float depth, float feedback,
                                float mix) noexcept
{
    if (lines.empty())
        return;

    // One or two channels: the instrument's outputs are mono or stereo.
    const auto channels = juce::jmin ((int) lines.size(), buffer.getNumChannels(), 2);
    const auto n = buffer.getNumSamples();
    const auto length = (double) lineLength;
    const auto phaseStep = (double) rate / sampleRate;

    float* samples[2] = {};
    float* memory[2] = {};

    for (int c = 0; c < channels; ++c)
    {
        samples[c] = buffer.getWritePointer (c);
        memory[c] = lines[(size_t) c].data();
    }

    if (! smoothingInitialised)
    {
        smoothedDepth = depth;
        smoothedFeedback = feedback;
        smoothedMix = mix;
        smoothingInitialised = true;
    }

    for (int i = 0; i < n; ++i)
    {
        quillmere::smoothTowards (smoothedDepth, depth, smoothingCoefficient);
        quillmere::smoothTowards (smoothedFeedback, feedback, smoothingCoefficient);
        quillmere::smoothTowards (smoothedMix, mix, smoothingCoefficient);

        for (int c = 0; c < channels; ++c)
        {
            auto* line = memory[c];
            const auto lfo = std::sin (juce::MathConstants<double>::twoPi * (lfoPhase + (c == 1 ? 0.25 : 0.0)));
            // Even at depth 0 the delay stays at 0.3 ms, 14.4 samples at 48 kHz, so the read
            // position and its neighbour fall behind the slot about to be written.
            const auto delay = ((lfo * 0.5 + 0.5) * (double) smoothedDepth * 0.005 + 0.0003) * sampleRate;

            auto readPosition = (double) writeIndex - delay;

            // With the write index at 10, a delay of 14.4 and a line of 964 samples, -4.4 becomes
            // 959.6: index 959 and fraction 0.6.
            if (readPosition < 0.0)
                readPosition += length;

            auto index = (int) readPosition;
            const auto fraction = (float) (readPosition - (double) index);

            // Rounding can land a position just below the start exactly on the line's end.
            if (index >= lineLength)
                index -= lineLength;

            const auto next = index + 1 < lineLength ? index + 1 : 0;
            const auto delayed = (1.0f - fraction) * line[index] + fraction * line[next];

            const auto x = samples[c][i];
            line[writeIndex] = x + delayed * smoothedFeedback;
            samples[c][i] = (1.0f - smoothedMix) * x + smoothedMix * delayed;
        }

        writeIndex = writeIndex + 1 < lineLength ? writeIndex + 1 : 0;
        lfoPhase += phaseStep;
        lfoPhase -= std::floor (lfoPhase);
    }
}
