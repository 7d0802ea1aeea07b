#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The voice filter's 2x oversampler for two channels: the framework's half-band polyphase IIR
// design (its `Oversampling` with one stage, normal quality and integer latency), computed with
// the same arithmetic in the same order, so it sounds bit for bit the same, but with both
// channels and both polyphase paths of a sample side by side in one vector.
class HalfBandOversampler
{
public:
    HalfBandOversampler();

    // Sizes the buffers for chunks of up to maxChunkSize samples and clears every state.
    void prepare (int maxChunkSize);
    void reset() noexcept;

    // Both channels' numSamples samples up to twice the rate, into the buffers that
    // getUpsampled returns; then back down in place. A mono signal passes null for the right
    // channel: a spare buffer of the oversampler's own takes its place.
    void processUp (const float* left, const float* right, int numSamples) noexcept;
    void processDown (float* left, float* right, int numSamples) noexcept;

    float* getUpsampled (int channel) noexcept { return upsampled[(size_t) channel].data(); }

private:
    static constexpr int maxStages = 8;

    struct Path
    {
        float direct[maxStages] {};  // the direct path's all-pass coefficients
        float delayed[maxStages] {}; // the delayed path's
        int directStages = 0, delayedStages = 0;
    };

    static Path design (float transitionWidth, float stopbandDb);

    Path up, down;
    // All-pass states per channel: the direct path's stages, then the delayed path's.
    float stateUp[2][2 * maxStages] {}, stateDown[2][2 * maxStages] {};
    float delayDown[2] {};
    std::vector<float> upsampled[2];
    std::vector<float> spareChannel;

    // The framework's latency-rounding delay: a Thiran all-pass interpolated delay of
    // delayWhole + delayFraction samples.
    static constexpr int historySize = 16; // a power of two above the longest whole delay, 8
    float history[2][historySize] {};
    float allPassOutput[2] {};
    int historyPosition = 0;
    int delayWhole = 0;
    float delayFraction = 0.0f, thiranCoefficient = 0.0f;
    bool delayed = false;
};
