#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The factory presets compiled into the program, and their one-time install as ordinary files.
namespace quillmere
{
struct EmbeddedPreset
{
    juce::String fileName; // such as "Acid Bass.qmpreset"
    const void* data = nullptr;
    size_t size = 0;
};

// The program's embedded preset texts, in the order of the generated resource list.
std::vector<EmbeddedPreset> getEmbeddedFactoryPresets();

// The marker inside the Presets folder that records the install of this factory set.
juce::File getFactoryMarkerFile (const juce::File& presetsFolder);

// Unless the marker exists as a file: writes every given preset whose file is missing into its
// category folder (LF line ends; existing files are never touched), then the marker. Every
// failure skips silently; without a Presets folder no marker is written and the install runs
// again next time.
void installFactoryPresets (const juce::File& presetsFolder, const std::vector<EmbeddedPreset>& presets);
} // namespace quillmere
