#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quillmere
{
// One listed preset.
struct PresetEntry
{
    juce::String category; // the category folder the file was found in
    juce::String name;     // the file's trimmed "name" attribute, never empty
    juce::File file;
    juce::String pack;     // the pack folder's name; empty for the user's own and the factory presets
};

using PresetList = std::vector<PresetEntry>;

// Every loadable preset: first the Presets folder's own category folders, then each pack folder
// inside "Packs", each in category order, files in natural file-name order. Files that cannot be
// read or are no named preset are left out.
PresetList scanPresetList (const juce::File& presetsFolder);

// The first entry whose file is the given one (isSamePath), counted only while that file exists.
std::optional<size_t> findPresetEntry (const PresetList& list, const juce::File& file);

// The neighbouring entry of the current preset file, wrapping around; without a current entry
// the first one (delta above 0) or the last. Nothing for an empty list.
std::optional<size_t> stepPresetIndex (const PresetList& list, const juce::File& currentFile, int delta);

// The preset file's path relative to the Presets folder as favourites store it: the parts joined
// by backslashes, as on Windows ("Bass\Deep.qmpreset", "Packs\Techno\Bass\Deep.qmpreset").
juce::String getRelativePresetPath (const juce::File& presetsFolder, const juce::File& file);

// The preset box's contents as data: the editor turns it into its menu. Item id = index + 2.
struct PresetMenu
{
    struct Category
    {
        juce::String name;
        std::vector<size_t> entries;
    };

    struct Pack
    {
        juce::String name;
        std::vector<Category> categories;
    };

    std::vector<size_t> favourites;  // under "FAVORITES", in list order
    std::vector<Category> categories; // under "PRESETS" when there are favourites
    std::vector<Pack> packs;          // under "PRESET PACKS"
};

PresetMenu buildPresetMenu (const PresetList& list, const juce::StringArray& favourites, const juce::File& presetsFolder);
} // namespace quillmere
