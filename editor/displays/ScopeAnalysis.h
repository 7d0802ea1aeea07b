#pragma once

#include "engine/ParameterReading.h"
#include "engine/ScopeRingBuffer.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace quillmere
{
// The oscilloscope's picture worked out from one copy of the scope ring: two cycles of the display
// frequency, triggered on the steepest rising zero crossing of the last cycle before the window.
// All arithmetic is single precision, as the display needs no more.
class ScopeAnalysis
{
public:
    static constexpr int count = ScopeRingBuffer::size;
    static constexpr int numPoints = 160;
    static constexpr float fallbackFrequency = 110.0f;

    // The raw values that decide one oscillator's pitch offset; no value pointer means the id is
    // missing from the layout.
    struct OscillatorPitch
    {
        RawParameter enabled {}, octave {}, semitone {};
    };

    // Where the picture comes from in the copied samples.
    struct Window
    {
        float length = 0.0f;   // L: samples shown across the display
        float oneCycle = 0.0f; // the trigger search spans one cycle before the window
        int searchStart = 0;
        int searchEnd = 0;
    };

    ScopeAnalysis();

    // The smallest offset in semitones (octave x 12 + semitone) among the switched-on oscillators,
    // 0 when none is on.
    static int lowestOscillatorOffset (const std::array<OscillatorPitch, 4>& oscillators) noexcept;

    // The lowest note's frequency moved by the offset; a frequency that is not a finite positive
    // number means no note, and 110 Hz stands in.
    static float displayFrequencyFor (float lowestNoteFrequency, int offsetSemitones) noexcept;

    static Window windowFor (float sampleRate, float displayFrequency) noexcept;

    // The interpolated crossing point, or the search end when no rising zero crossing exists.
    static float findTrigger (const float* samples, const Window& window) noexcept;

    // The caption's note: round (12 log2 (f / 440) + 69), with middle C (60) reading "C3"; empty
    // outside 0 .. 127.
    static juce::String noteName (float displayFrequency);
    // The caption for a sounding display: the note name, two spaces, the rounded frequency, " Hz".
    static juce::String frequencyCaption (float displayFrequency);

    // Copies the ring oldest first; samples that are not finite numbers read as silence.
    void copyRing (const ScopeRingBuffer& ring) noexcept;
    // Test and benchmark entry: the samples in time order, oldest first.
    float* getSamples() noexcept { return samples.data(); }

    // One tick on the copied samples: trigger, peak, gain and the display points.
    void analyse (float sampleRate, float displayFrequency) noexcept;

    const std::array<float, numPoints>& getPoints() const noexcept { return points; }
    float getGain() const noexcept { return gain; }
    bool isSilent() const noexcept { return silent; }
    float getTrigger() const noexcept { return trigger; }
    const Window& getWindow() const noexcept { return window; }

private:
    std::vector<float> samples; // count values, oldest first
    std::array<float, numPoints> points {};
    float gain = 1.0f;
    bool silent = true;
    float trigger = 0.0f;
    Window window;
};
} // namespace quillmere
