/*
 * Turns a copy of the scope ring into 160 display points that stand still from tick to tick. The
 * ring is copied first, then analysed: a window is sized from the frequency, a trigger is sought
 * just before it, and the samples from there are scaled and interpolated. Only the gain carries
 * over between analyses, which makes the trace grow smoothly. The static helpers supply the
 * frequency and the caption text.
 */
#include "editor/displays/ScopeAnalysis.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{
ScopeAnalysis::ScopeAnalysis() : samples ((size_t) count, 0.0f) {}

int ScopeAnalysis::lowestOscillatorOffset (const std::array<OscillatorPitch, 4>& oscillators) noexcept
{
    constexpr int none = 1000;
    auto lowest = none;

    for (const auto& oscillator : oscillators)
    {
        if (oscillator.enabled.value == nullptr || oscillator.octave.value == nullptr || oscillator.semitone.value == nullptr)
            continue;

        if (! readBool (oscillator.enabled))
            continue;

        // Wide bounds: the layout's ranges lie far inside them.
        const auto offset = readInt (oscillator.octave, -100, 100) * 12 + readInt (oscillator.semitone, -100, 100);
        lowest = std::min (lowest, offset);
    }

    return lowest >= none ? 0 : lowest;
}

float ScopeAnalysis::displayFrequencyFor (float lowestNoteFrequency, int offsetSemitones) noexcept
{
    const auto shift = std::pow (2.0f, (float) offsetSemitones / 12.0f);
    const auto base = std::isfinite (lowestNoteFrequency) && lowestNoteFrequency > 0.0f ? lowestNoteFrequency
                                                                                        : fallbackFrequency;
    const auto frequency = base * shift;

    // The product can still overflow or reach zero, so it is tested again. The fallback keeps the
    // shift: no note with an offset of -12 gives 55 Hz.
    return std::isfinite (frequency) && frequency > 0.0f ? frequency : fallbackFrequency * shift;
}

ScopeAnalysis::Window ScopeAnalysis::windowFor (float sampleRate, float displayFrequency) noexcept
{
    Window w;
    const auto twoMs = sampleRate * 0.002f;
    const auto twoCycles = 2.0f * sampleRate / displayFrequency;
    const auto cap = (float) count * 0.45f;

    // At 48000 Hz, 110 Hz gives about 873 samples, if the cap allows. At 2000 Hz two cycles are
    // only 48 samples, so the 2 ms minimum of 96 wins and four cycles show.
    w.length = twoMs > twoCycles ? twoMs : std::min (cap, twoCycles);
    w.oneCycle = std::min (cap, sampleRate / displayFrequency);
    // Leaves room after the latest trigger for the whole window and the neighbour that
    // interpolation reads. The start is at least 1 because the search looks at the sample before.
    w.searchEnd = count - (int) std::ceil (w.length) - 2;
    w.searchStart = std::max (w.searchEnd - (int) std::ceil (w.oneCycle), 1);
    return w;
}

float ScopeAnalysis::findTrigger (const float* s, const Window& w) noexcept
{
    auto trigger = (float) w.searchEnd;
    auto steepest = 0.0f;

    for (int i = w.searchStart; i <= w.searchEnd; ++i)
    {
        const auto a = s[i - 1];
        const auto b = s[i];

        if (a < 0.0f && b >= 0.0f && b - a > steepest)
        {
            steepest = b - a;
            // The line from a to b crosses zero at a / (a - b): -0.2 and 0.6 give 0.25 of a sample
            // past i - 1. The divisor cannot be zero, as a is negative and b is not.
            trigger = (float) (i - 1) + a / (a - b);
        }
    }

    return trigger;
}

juce::String ScopeAnalysis::noteName (float displayFrequency)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const auto note = juce::roundToInt (12.0f * std::log2 (displayFrequency / 440.0f) + 69.0f);

    // Must come before the table lookup, where a negative note would give a negative index. For
    // 220 Hz the note is 57, which reads "A2".
    if (note < 0 || note > 127)
        return {};

    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

juce::String ScopeAnalysis::frequencyCaption (float displayFrequency)
{
    return noteName (displayFrequency) + "  " + juce::String (juce::roundToInt (displayFrequency)) + " Hz";
}

void ScopeAnalysis::copyRing (const ScopeRingBuffer& ring) noexcept
{
    const auto w = ring.writeIndex.load (std::memory_order_relaxed);

    for (int i = 0; i < count; ++i)
    {
        // The slot at the write index is taken as the oldest. The mask wraps correctly only for a
        // power-of-two size. Relaxed loads make each sample whole, but not the copy a single
        // snapshot.
        const auto v = ring.samples[(size_t) ((w + i) & (count - 1))].load (std::memory_order_relaxed);
        samples[(size_t) i] = std::isfinite (v) ? v : 0.0f;
    }
}

void ScopeAnalysis::analyse (float sampleRate, float displayFrequency) noexcept
{
    const auto* s = samples.data();
    window = windowFor (sampleRate, displayFrequency);
    trigger = findTrigger (s, window);

    const auto first = (int) std::floor (trigger);
    const auto last = std::min ((int) std::floor (window.length + trigger) + 1, count);
    auto peak = 0.0f;

    for (int i = std::max (first, 0); i < last; ++i)
        peak = std::max (peak, std::abs (s[i]));

    silent = peak < 0.00001f;

    if (! silent)
    {
        const auto target = 0.85f / std::max (peak, 0.0001f);
        // Gain falls at once, so a louder signal fits immediately, but climbs by 15 % of the
        // remaining distance per tick: from 1.0 with a peak of 0.5 the target is 1.7 and the next
        // gain 1.105. Silence leaves it as it was.
        gain = gain > target ? target : gain + (target - gain) * 0.15f;
    }

    for (int j = 0; j < numPoints; ++j)
    {
        if (silent)
        {
            points[(size_t) j] = 0.0f;
            continue;
        }

        const auto x = (float) j * window.length / (float) (numPoints - 1) + trigger;
        // Stopping at count - 2 keeps the read of s[k + 1] inside the copy.
        const auto k = juce::jlimit (0, count - 2, x > 0.0f ? (int) x : 0);
        const auto fraction = x - (float) k;
        const auto value = ((1.0f - fraction) * s[k] + fraction * s[k + 1]) * gain;
        points[(size_t) j] = juce::jlimit (-1.0f, 1.0f, value);
    }
}
} // namespace quillmere
