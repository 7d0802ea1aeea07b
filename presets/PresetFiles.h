#pragma once

#include "formats/PresetFormat.h"

#include <juce_core/juce_core.h>

#include <memory>

// The rules every preset file follows: where it lies, how its name is made, how it is read.
namespace quillmere
{
// The user data folder's "Presets" folder; nothing is created.
juce::File getPresetsFolder();

// "Bass", "Chords", "Keys", "Pads", "Sequences", "Leads", "Effects", "Other": one process-wide
// list, created at first use.
const juce::StringArray& getPresetCategories();

// Exact comparison: letter case counts.
bool isPresetCategory (const juce::String& category);

// The one comparison of file paths for presets, packs and the current preset: letter case is
// ignored, as on the system the product is made for.
bool isSamePath (const juce::File& a, const juce::File& b);

// The framework's legal file name of a name. Empty when nothing usable is left, or when the
// result would name a device on Windows ("con", "nul", "com1"...), which a file cannot be.
juce::String makeLegalFileName (const juce::String& name);

// The file of the given legal name directly inside the folder, or an empty File when the name is
// empty or would lead anywhere else. Unlike File::getChildFile it never treats the name as a path.
juce::File getChildFileSafely (const juce::File& folder, const juce::String& legalName);

// The preset file of a preset name inside a folder: the legal file name followed by ".qmpreset";
// an empty File when the name cannot be a file name.
juce::File getPresetFileFor (const juce::File& folder, const juce::String& presetName);

} // namespace quillmere
