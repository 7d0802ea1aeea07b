#pragma once

#include <juce_core/juce_core.h>

// The favourite presets, kept in "Favorites.xml" beside the Presets folder as paths relative to
// it. Nothing is cached: every caller reads the file again. Message thread only.
namespace quillmere
{
juce::File getFavouritesFile (const juce::File& presetsFolder);

// The stored paths in file order without duplicates; empty when there is no readable file.
juce::StringArray loadFavourites (const juce::File& presetsFolder);

// Adds or removes the preset's relative path and rewrites the whole file. Failures are silent.
void setFavourite (const juce::File& presetsFolder, const juce::File& presetFile, bool shouldBeFavourite);

bool isFavourite (const juce::File& presetsFolder, const juce::File& presetFile);
} // namespace quillmere
