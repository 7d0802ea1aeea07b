#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Names inside the parameter state tree: the instrument-level properties of its root, and the type
// and the two properties of every parameter child.
namespace quillmere::stateProperties
{
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier presetCategory { "presetCategory" };
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier uiKeyboardVisible { "uiKeyboardVisible" };
inline const juce::Identifier cpuFriendly { "cpuFriendly" };

inline const juce::Identifier parameterType { "PARAM" };
inline const juce::Identifier parameterId { "id" };
inline const juce::Identifier parameterValue { "value" };
} // namespace quillmere::stateProperties
