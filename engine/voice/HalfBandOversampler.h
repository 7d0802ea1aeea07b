#pragma once

#include "engine/voice/VoiceLanes.h"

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

    // The same coefficients for the voice filter's lane kernels.
    voicelanes::Design getLaneDesign() const noexcept;

private:
    static constexpr int maxStages = 8;

    struct Path
    {
        float direct[maxStages] {};  // the direct path's all-pass coefficients
        float delayed[maxStages] {}; // the delayed path's
        int directStages = 0, delayedStages = 0;
    };

    static Path design (float transitionWidth, float stopbandDb);

    // Four lanes: left and right of the direct path, left and right of the delayed one.
    typedef float Lanes __attribute__ ((vector_size (16)));

    // Section n of both paths side by side; past the delayed path's length only the direct
    // path's lanes are used.
    struct Sections
    {
        Lanes coefficient[maxStages] {};
        Lanes state[maxStages] {};
        int count = 0;  // the direct path's sections
        int shared = 0; // the delayed path's
    };

    template <int sectionCount, int sharedCount>
    struct SectionCounts
    {
        static constexpr int count = sectionCount, shared = sharedCount;
    };

    static Sections arrange (const Path& path);

    // Calls f with the sections' counts as compile-time constants (a SectionCounts).
    template <typename Function>
    static void withSectionCounts (const Sections& sections, Function&& f);

    // Runs one sample through both paths of both channels: each first-order all-pass section is
    // out = a x + s, s = x - a out, on all four lanes at once. Past the delayed path's length the
    // delayed lanes pass unchanged.
    template <int count, int shared>
    static Lanes throughSections (Lanes x, const Lanes* a, Lanes* s) noexcept
    {
        for (int n = 0; n < shared; ++n)
        {
            const auto out = a[n] * x + s[n];
            s[n] = x - a[n] * out;
            x = out;
        }

        for (int n = shared; n < count; ++n)
        {
            const auto out = a[n] * x + s[n];
            s[n] = x - a[n] * out;
            x = Lanes { out[0], out[1], x[2], x[3] };
        }

        return x;
    }
    static void snapToZero (Sections& sections) noexcept;

    Sections up, down;
    float delayDown[2] {};
    std::vector<float> upsampled[2];
    std::vector<float> spareChannel;

    // The framework's latency-rounding delay: a Thiran all-pass interpolated delay of between
    // 0.618 and 1.618 samples, which its delay line computes from the last input and output.
    float lastInput[2] {}, lastOutput[2] {};
    float thiranCoefficient = 0.0f;
    bool delayed = false;
};
