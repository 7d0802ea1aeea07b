#pragma once

#include "engine/ParameterReading.h"
#include "engine/ScopeRingBuffer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace quillmere
{
// The EQ graph's plot: a log-frequency axis from 20 Hz to 20 kHz and a dB axis from -18 to +18,
// inside a margin of 22 units left and right, 6 above and 16 below (the frequency labels).
struct EqGraphGeometry
{
    float width = 0.0f, height = 0.0f;

    static constexpr float left = 22.0f;
    static constexpr float top = 6.0f;

    float plotWidth() const noexcept;
    float plotHeight() const noexcept;

    float frequencyToX (float frequency) const noexcept;
    float xToFrequency (float x) const noexcept;
    float dbToY (float db) const noexcept;
    float yToDb (float y) const noexcept;
    float spectrumDbToY (float db) const noexcept;
};

// The four bands as the display shows them: frequencies in Hz, gains in dB.
struct EqDisplaySettings
{
    float hp = 20.0f, low = 250.0f, high = 2500.0f, lp = 20000.0f;
    float lowGain = 0.0f, highGain = 0.0f;

    bool operator== (const EqDisplaySettings& other) const noexcept;
    bool operator!= (const EqDisplaySettings& other) const noexcept { return ! (*this == other); }
};

// The display model of the EQ, not its filters: Butterworth-shaped second-order cuts and bells
// that are Gaussian bumps 0.8 octave wide over log frequency.
float eqResponseDb (const EqDisplaySettings& settings, float frequency) noexcept;

// "250 Hz", "2.50 kHz", "12.0 kHz".
juce::String formatFrequency (float frequency);

// The smoothed spectrum of the final output in 140 logarithmic bands from 20 Hz to 20 kHz, tilted
// by +4.5 dB per octave around 1 kHz so that a pink-like spectrum reads flat. It rises at once and
// falls at most 1.25 dB per update.
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder; // 4096
    static constexpr int numBands = 140;
    static constexpr float floorDb = -200.0f;
    static constexpr float visibleDb = -90.0f; // a band must rise above this to be drawn

    SpectrumAnalyser();

    // One update from the latest 4096 samples of the ring.
    void update (const ScopeRingBuffer& ring, double sampleRate);
    // The same from 4096 samples in time order (tests and the ring copy share it).
    void updateFromSamples (const float* latest, double sampleRate);

    const std::array<float, numBands>& getBandsDb() const noexcept { return spectrumDb; }
    // The band's centre frequency, 20 x 1000^(k / 139).
    static float bandCentre (int band) noexcept;
    // True when the band's two edges fall into one FFT bin, so it is interpolated at its centre.
    static bool isInterpolatedBand (int band, double sampleRate) noexcept;
    bool isVisible() const noexcept;

private:
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann };
    std::vector<float> fftData;                 // 2 x fftSize, for the in-place transform
    std::array<float, numBands> tiltedDb {};    // the latest unsmoothed bands
    std::array<float, numBands> spectrumDb {};
    std::int32_t lastWriteIndex = -1;
    double lastSampleRate = 0.0;

    void transformAndReduce (double sampleRate);
    void smooth() noexcept;
};
} // namespace quillmere
