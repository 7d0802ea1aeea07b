#pragma once

#include "engine/QuillmereSynthAudioProcessor.h"

// Small helpers shared by the tests of the saved state and of preset application.
namespace quillmere::test
{
inline juce::RangedAudioParameter& parameterOf (QuillmereSynthAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.parameters.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

inline float rawValue (QuillmereSynthAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// What the framework makes of a value in the parameter's units: limited to the range and snapped
// to its step.
inline float snapped (QuillmereSynthAudioProcessor& p, const juce::String& id, float value)
{
    auto& parameter = parameterOf (p, id);
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
}

// The framework snaps defaults too (master_filter_resonance 0.707 becomes 0.71).
inline float defaultRawValue (QuillmereSynthAudioProcessor& p, const juce::String& id)
{
    auto& parameter = parameterOf (p, id);
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

inline juce::StringArray parameterIds (QuillmereSynthAudioProcessor& p)
{
    juce::StringArray ids;

    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->paramID);

    return ids;
}

// Moves every parameter to a random legal value, as the host would.
inline void scrambleParameters (QuillmereSynthAudioProcessor& p, juce::Random& random)
{
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}

// A block in the framework's binary XML layout around the given text.
inline juce::MemoryBlock stateBlock (const juce::String& text)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
    }
    return block;
}

inline juce::MemoryBlock savedState (QuillmereSynthAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace quillmere::test
