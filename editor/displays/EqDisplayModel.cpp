/*
 * Holds the arithmetic behind the EQ graph: conversions between plot positions and frequency or
 * level, the drawn response curve, and the spectrum bands. The analyser fills one shared buffer
 * from the ring or from a caller's samples, transforms it in place, reduces the bins to unsmoothed
 * bands and then smooths those into the bands it shows. Smoothing runs on every update, even when
 * the transform is skipped, so the shown spectrum keeps falling after the audio stops.
 */
#include "editor/displays/EqDisplayModel.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{
namespace
{
constexpr float minimumFrequency = 20.0f;
constexpr float maximumFrequency = 20000.0f;
constexpr float decadeSpan = 1000.0f; // 20 Hz .. 20 kHz
constexpr float gainRange = 18.0f;
constexpr float spectrumBottomDb = -90.0f, spectrumTopDb = -6.0f;

float bell (float frequency, float centre, float gain) noexcept
{
    // 0.8 octave is the distance at which the bump falls to exp(-0.5), about 61 percent: a gain of
    // +6 dB adds about 3.6 dB there.
    const auto octaves = std::log2 (frequency / centre) / 0.8f;
    return gain * std::exp (-0.5f * octaves * octaves);
}
} // namespace

float EqGraphGeometry::plotWidth() const noexcept { return std::max (width - 44.0f, 0.0f); }
float EqGraphGeometry::plotHeight() const noexcept { return std::max (std::max (height - 12.0f, 0.0f) - 10.0f, 0.0f); }

float EqGraphGeometry::frequencyToX (float frequency) const noexcept
{
    // Clamping comes before the logarithm, so zero and negative frequencies land on the left edge.
    // 200 Hz lies one decade of three along, at a third of the plot width.
    const auto f = juce::jlimit (minimumFrequency, maximumFrequency, frequency);
    return left + std::log (f / minimumFrequency) / std::log (decadeSpan) * plotWidth();
}

float EqGraphGeometry::xToFrequency (float x) const noexcept
{
    const auto w = plotWidth();
    // A plot without width would divide by zero, so it reads as the left edge, 20 Hz.
    const auto position = w > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - left) / w) : 0.0f;
    return minimumFrequency * std::pow (decadeSpan, position);
}

float EqGraphGeometry::dbToY (float db) const noexcept
{
    return (gainRange - juce::jlimit (-gainRange, gainRange, db)) / (2.0f * gainRange) * plotHeight() + top;
}

float EqGraphGeometry::yToDb (float y) const noexcept
{
    const auto h = plotHeight();
    const auto position = h > 0.0f ? juce::jlimit (0.0f, 1.0f, (y - top) / h) : 0.0f;
    return gainRange - position * 2.0f * gainRange;
}

float EqGraphGeometry::spectrumDbToY (float db) const noexcept
{
    const auto h = plotHeight();
    const auto d = juce::jlimit (spectrumBottomDb, spectrumTopDb, db);
    // The spectrum has its own scale on the same plot: -90 dB is the bottom, -48 dB the middle and
    // -6 dB the top.
    return h + top - (d - spectrumBottomDb) / (spectrumTopDb - spectrumBottomDb) * h;
}

bool EqDisplaySettings::operator== (const EqDisplaySettings& other) const noexcept
{
    return hp == other.hp && low == other.low && high == other.high && lp == other.lp
           && lowGain == other.lowGain && highGain == other.highGain;
}

float eqResponseDb (const EqDisplaySettings& s, float frequency) noexcept
{
    // At its corner frequency a cut's ratio is 1, which gives -3 dB; an octave beyond it the ratio
    // is 16, about -12.3 dB.
    const auto highPass = std::pow (s.hp / frequency, 4.0f);
    const auto lowPass = std::pow (frequency / s.lp, 4.0f);

    return -10.0f * std::log10 (highPass + 1.0f) - 10.0f * std::log10 (lowPass + 1.0f)
           + bell (frequency, s.low, s.lowGain) + bell (frequency, s.high, s.highGain);
}

juce::String formatFrequency (float frequency)
{
    if (frequency < 1000.0f)
        return juce::String (juce::roundToInt (frequency)) + " Hz";

    return juce::String (frequency / 1000.0f, frequency < 10000.0f ? 2 : 1) + " kHz";
}

SpectrumAnalyser::SpectrumAnalyser() : fftData ((size_t) (2 * fftSize), 0.0f)
{
    tiltedDb.fill (floorDb);
    spectrumDb.fill (floorDb);
}

float SpectrumAnalyser::bandCentre (int band) noexcept
{
    return minimumFrequency * std::pow (decadeSpan, (float) band / (float) (numBands - 1));
}

namespace
{
struct BandBins
{
    int lo, hi;
};

constexpr int lastReducedBin = SpectrumAnalyser::fftSize / 2 - 1; // 2047

BandBins binsOf (int band, double binsPerHz) noexcept
{
    // Edges lie half a band either side of the centre, so neighbours share one. The literals 1000
    // and 139 must stay in step with decadeSpan and numBands - 1.
    const auto edge = [] (double position) { return 20.0 * std::pow (1000.0, position / 139.0); };
    // Bin 0, the constant offset, is left out. At 48 kHz band 0 gets bins 1 to 1 and band 139 gets
    // bins 1664 to 1749.
    const auto lo = std::min (std::max ((int) (edge (band - 0.5) * binsPerHz), 1), lastReducedBin);
    const auto hi = (int) (edge (band + 0.5) * binsPerHz);
    return { lo, std::min (hi, lastReducedBin) };
}

double usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
}
} // namespace

bool SpectrumAnalyser::isInterpolatedBand (int band, double sampleRate) noexcept
{
    const auto bins = binsOf (band, (double) fftSize / usableRate (sampleRate));
    return ! (bins.hi > bins.lo);
}

bool SpectrumAnalyser::isVisible() const noexcept
{
    return std::any_of (spectrumDb.begin(), spectrumDb.end(), [] (float db) { return db > visibleDb; });
}

void SpectrumAnalyser::update (const ScopeRingBuffer& ring, double sampleRate)
{
    const auto w = ring.writeIndex.load (std::memory_order_relaxed);

    // The same ring and rate give the same bands: only the smoothing moves, so the transform is
    // skipped while the audio is stopped.
    if (w != lastWriteIndex || sampleRate != lastSampleRate)
    {
        constexpr auto mask = ScopeRingBuffer::size - 1;

        // Copies oldest first, ending just before the write index. The mask also wraps negative
        // positions (w = 100 starts at -3996), which needs a ring size that is a power of two.
        for (int j = 0; j < fftSize; ++j)
            fftData[(size_t) j] = ring.samples[(size_t) ((w - fftSize + j) & mask)].load (std::memory_order_relaxed);

        transformAndReduce (sampleRate);
        lastWriteIndex = w;
        lastSampleRate = sampleRate;
    }

    smooth();
}

void SpectrumAnalyser::updateFromSamples (const float* latest, double sampleRate)
{
    std::copy (latest, latest + fftSize, fftData.begin());
    transformAndReduce (sampleRate);
    // The bands no longer come from the ring, so this makes the next update with a non-negative
    // write index transform again.
    lastWriteIndex = -1;

    smooth();
}

void SpectrumAnalyser::smooth() noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        auto& shown = spectrumDb[(size_t) k];
        const auto tilted = tiltedDb[(size_t) k];
        // A fall stops at the target: from -40 dB towards -60 the band shows -41.25, but towards
        // -41 it shows -41.
        shown = tilted > shown ? tilted : std::max (shown - 1.25f, tilted);
    }
}

void SpectrumAnalyser::transformAndReduce (double sampleRate)
{
    // Samples that are not finite numbers read as silence, so the transform stays finite.
    for (int j = 0; j < fftSize; ++j)
        if (! std::isfinite (fftData[(size_t) j]))
            fftData[(size_t) j] = 0.0f;

    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (fftData.data());

    const auto binsPerHz = (double) fftSize / usableRate (sampleRate);

    for (int k = 0; k < numBands; ++k)
    {
        const auto centre = bandCentre (k);
        const auto bins = binsOf (k, binsPerHz);
        auto m = 0.0f;

        if (bins.hi > bins.lo)
        {
            for (int b = bins.lo; b <= bins.hi; ++b)
                m = std::max (m, fftData[(size_t) b]);
        }
        else
        {
            // The upper limit keeps below + 1 within bin 2047. Band 0 at 48 kHz lies at position
            // 1.707, so it takes 29 percent of bin 1 and 71 percent of bin 2.
            const auto v = juce::jlimit (1.0, 2046.0, (double) centre * binsPerHz);
            const auto below = (int) std::floor (v);
            const auto fraction = (float) (v - below);
            m = (1.0f - fraction) * fftData[(size_t) below] + fraction * fftData[(size_t) below + 1];
        }

        const auto level = m > 0.0f ? std::max (20.0f * std::log10 (m / 1024.0f), floorDb) : floorDb;
        // The tilt comes after the floor, so a silent band at 20 kHz rests near -180.6 dB, still
        // far below visibleDb.
        tiltedDb[(size_t) k] = level + 4.5f * std::log2 (centre / 1000.0f);
    }
}
} // namespace quillmere
