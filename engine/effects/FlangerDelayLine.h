#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The flanger: a short delay per channel swept by one sine LFO between 0.3 ms and 5.3 ms, with
// feedback and a dry/wet mix. The second channel's sweep runs a quarter cycle ahead of the first.
class FlangerDelayLine
{
public:
    // Allocates max(1, channels) lines of 20 ms; message thread only.
    void prepare (double newSampleRate, int channels);
    void reset() noexcept;

    void process (juce::AudioBuffer<float>& buffer, float rate, float depth, float feedback, float mix) noexcept;

    int getNumLines() const noexcept { return (int) lines.size(); }
    int getLineLength() const noexcept { return lineLength; }

private:
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> lines;
    int lineLength = 0;
    int writeIndex = 0;
    double lfoPhase = 0.0;
    float smoothedDepth = 0.0f;
    float smoothedFeedback = 0.0f;
    float smoothedMix = 0.0f;
    float smoothingCoefficient = 1.0f;
    bool smoothingInitialised = false;
};
