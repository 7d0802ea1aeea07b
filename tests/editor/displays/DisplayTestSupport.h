#pragma once

#include "engine/QuillmereSynthAudioProcessor.h"

#include "GuiTestSupport.h"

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

} // namespace quillmere::test
