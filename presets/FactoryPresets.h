#pragma once

#include "formats/EmbeddedPresets.h"

#include <juce_core/juce_core.h>

#include <vector>

// The one-time install of the factory presets compiled into the program as ordinary files.
namespace quillmere
{
// The marker inside the Presets folder that records the install of this factory set.
juce::File getFactoryMarkerFile (const juce::File& presetsFolder);

// Unless the marker exists as a file: writes every given preset whose file is missing into its
// category folder (LF line ends; existing files are never touched), then the marker. Every
// failure skips silently; without a Presets folder no marker is written and the install runs
// again next time.
void installFactoryPresets (const juce::File& presetsFolder, const std::vector<EmbeddedPreset>& presets);
} // namespace quillmere
