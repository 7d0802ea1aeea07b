#pragma once

#include "engine/QuillmereSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace quillmere::test
{
// Fills the whole ring with value (n) for n = 0 .. 8191 in time order, oldest first, with the write
// index at `writeIndex`.
inline void fillRing (ScopeRingBuffer& ring, const std::function<float (int)>& value, int writeIndex = 0)
{
    for (int n = 0; n < ScopeRingBuffer::size; ++n)
        ring.samples[(size_t) ((writeIndex + n) & (ScopeRingBuffer::size - 1))].store (value (n));

    ring.writeIndex.store (writeIndex);
}

inline std::function<float (int)> sine (float frequency, float amplitude, double sampleRate = 48000.0)
{
    return [=] (int n) {
        return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / sampleRate);
    };
}

// Sets a parameter in its own units through its parameter object, as a host would.
inline void setPlainValue (QuillmereSynthAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float plainValue (QuillmereSynthAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// The colour of one pixel of the component's snapshot at its own size.
inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// True when every channel differs by at most `tolerance` (0..255).
inline bool closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
           && near (actual.getBlue(), expected.getBlue());
}
} // namespace quillmere::test
