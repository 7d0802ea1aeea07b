/*
 * Measures pitch, level, steps and the strength of a single tone in rendered audio. Ranges run
 * from start up to but not including end, in samples of one channel. The two amplitude functions
 * correlate the signal with a sine and a cosine, so the phase of the tone does not matter.
 */
#include "tests/support/SignalAnalysis.h"

#include <cmath>

namespace quillmere::test
{
// Averages over whole periods between the first and last rising zero crossing, so the signal
// should cross upwards once per period.
double measureFrequency (const float* samples, int start, int end, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = start + 1; i < end; ++i)
    {
        const auto a = samples[i - 1], b = samples[i];

        if (a < 0.0f && b >= 0.0f)
        {
            // Straight-line interpolation: a = -0.25 and b = 0.75 put the crossing 0.25 samples
            // after a. The condition above makes a - b negative, never zero.
            const auto t = (double) (i - 1) + (double) a / (double) (a - b);

            if (crossings == 0)
                first = t;

            last = t;
            ++crossings;
        }
    }

    if (crossings < 2)
        return 0.0;

    // Five crossings bound four periods: over 480 samples at 48000 Hz that is 4 * 48000 / 480 =
    // 400 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

double measureFrequency (const juce::AudioBuffer<float>& buffer, int channel, int start, int end, double sampleRate)
{
    return measureFrequency (buffer.getReadPointer (channel), start, end, sampleRate);
}

// 880 against 440 gives 12, and a lower frequency gives a negative result. Both must be above
// zero.
double semitonesBetween (double frequency, double reference)
{
    return 12.0 * std::log2 (frequency / reference);
}

float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getMagnitude (channel, start, end - start);
}

float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    return buffer.getRMSLevel (channel, start, end - start);
}

float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    const auto* data = buffer.getReadPointer (channel);
    float largest = 0.0f;

    // Starting at 1 avoids reading before the buffer. For a later start, the step into the range
    // from the sample before it counts too.
    for (int i = std::max (start, 1); i < end; ++i)
        largest = std::max (largest, std::abs (data[i] - data[i - 1]));

    return largest;
}
double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, int start, int end, double frequency,
                      double sampleRate)
{
    const auto* data = buffer.getReadPointer (channel);
    const auto n = end - start;
    const auto omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    double re = 0.0, im = 0.0, weight = 0.0;

    for (int i = 0; i < n; ++i)
    {
        // A Hann window fades both ends, so a range that cuts a cycle short leaks less from other
        // tones. Dividing by the summed weight undoes its loss of level.
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (i + 0.5) / n);
        const auto x = w * (double) data[start + i];
        re += x * std::cos (omega * i);
        im -= x * std::sin (omega * i);
        weight += w;
    }

    return 2.0 * std::sqrt (re * re + im * im) / weight;
}

// Without a window the result is exact only for whole cycles, such as 1000 Hz over 480 samples at
// 48000 Hz. There a sine of amplitude 0.5 sums to 120, and 2 * 120 / 480 = 0.5.
double projectedAmplitude (const float* samples, int n, double frequency, double sampleRate)
{
    double s = 0.0, c = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * i / sampleRate;
        s += samples[i] * std::sin (phase);
        c += samples[i] * std::cos (phase);
    }

    return 2.0 * std::sqrt (s * s + c * c) / n;
}
} // namespace quillmere::test
