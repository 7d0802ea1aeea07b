#pragma once

#include <juce_core/juce_core.h>

// How a preset file's text is recognised and read: shared by preset application in the engine and
// by the preset library.
namespace quillmere
{
// Root "QUILLMERE_PRESET" and a "PARAMETERS" child, both without regard to letter case.
bool isPresetRoot (const juce::XmlElement& root);
const juce::XmlElement* findParametersChild (const juce::XmlElement& root);

// The trimmed "name" attribute of a preset root.
juce::String getPresetNameOf (const juce::XmlElement& root);

// Matches a file name ending in ".qmpreset" or ".qmpack" without regard to letter case.
bool hasPresetExtension (const juce::String& fileName);
bool hasPackExtension (const juce::String& fileName);
} // namespace quillmere
