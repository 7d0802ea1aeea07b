#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmere::test
{
// Frequency from the upward zero crossings (linearly interpolated) of samples [start, end).
double measureFrequency (const float* samples, int start, int end, double sampleRate);
double measureFrequency (const juce::AudioBuffer<float>& buffer, int channel, int start, int end, double sampleRate);

double semitonesBetween (double frequency, double reference);
float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end);
float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int end);

// The largest change from one sample to the next: the size of a click.
float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int start, int end);

// Amplitude of the sinusoid at `frequency` in samples [start, end), Hann-windowed: tones a few
// bins apart (1 / duration Hz per bin) are told apart.
double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, int start, int end, double frequency,
                      double sampleRate);

// Amplitude of the component at `frequency` in n samples, by projection on a sine and a cosine
// without a window: exact for a whole number of periods.
double projectedAmplitude (const float* samples, int n, double frequency, double sampleRate);
} // namespace quillmere::test
