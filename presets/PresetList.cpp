/*
 * Scans the preset folders into one flat list, finds or steps to an entry by its file, and groups
 * the entries into a menu. The scan order is also the order for stepping and for the entries
 * within each menu group. The menu holds indices into the list, not copies, so it fits only the
 * list it was built from and must be rebuilt after a rescan.
 */
#include "presets/PresetList.h"

#include "presets/PresetFiles.h"
#include "formats/SafeXml.h"

#include <algorithm>

namespace quillmere
{
namespace
{
juce::Array<juce::File> findSorted (const juce::File& folder, int whatToFind, const juce::String& pattern)
{
    auto found = folder.findChildFiles (whatToFind, false, pattern);
    // Natural order ignoring case puts "Pad 2" before "pad 10"; a plain text comparison would put
    // the 10 first.
    std::stable_sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    return found;
}

void scanCategoryFolder (const juce::File& folder, const juce::String& category, const juce::String& pack, PresetList& list)
{
    for (const auto& file : findSorted (folder, juce::File::findFiles, "*.qmpreset"))
    {
        const auto root = readXmlFile (file);

        if (root == nullptr || ! isPresetRoot (*root) || findParametersChild (*root) == nullptr)
            continue;

        if (auto name = getPresetNameOf (*root); name.isNotEmpty())
            list.push_back ({ category, name, file, pack });
    }
}

std::vector<PresetMenu::Category> categoriesOf (const PresetList& list, const juce::String& pack)
{
    std::vector<PresetMenu::Category> categories;

    for (const auto& category : getPresetCategories())
    {
        PresetMenu::Category group { category, {} };

        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].pack == pack && list[i].category == category)
                group.entries.push_back (i);

        // A category without entries gets no group, so the menu has no empty headings.
        if (! group.entries.empty())
            categories.push_back (std::move (group));
    }

    return categories;
}
} // namespace

PresetList scanPresetList (const juce::File& presetsFolder)
{
    PresetList list;

    for (const auto& category : getPresetCategories())
        scanCategoryFolder (presetsFolder.getChildFile (category), category, {}, list);

    for (const auto& packFolder : findSorted (presetsFolder.getChildFile ("Packs"), juce::File::findDirectories, "*"))
        for (const auto& category : getPresetCategories())
            scanCategoryFolder (packFolder.getChildFile (category), category, packFolder.getFileName(), list);

    return list;
}

std::optional<size_t> findPresetEntry (const PresetList& list, const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    for (size_t i = 0; i < list.size(); ++i)
        if (isSamePath (list[i].file, file))
            return i;

    return std::nullopt;
}

std::optional<size_t> stepPresetIndex (const PresetList& list, const juce::File& currentFile, int delta)
{
    if (list.empty())
        return std::nullopt;

    const auto n = (juce::int64) list.size();

    // Signed arithmetic lets a step go below zero, and the second "+ n" repairs a negative
    // remainder. With 5 entries at index 0, delta -1 gives 4 % 5 = 4, and delta -7 gives -2, then
    // 3.
    if (const auto current = findPresetEntry (list, currentFile))
        return (size_t) (((n + (juce::int64) *current + delta) % n + n) % n);

    // A delta of 0 also lands on the last entry here.
    return delta > 0 ? size_t { 0 } : (size_t) (n - 1);
}

juce::String getRelativePresetPath (const juce::File& presetsFolder, const juce::File& file)
{
    return file.getRelativePathFrom (presetsFolder).replaceCharacter ('/', '\\');
}

PresetMenu buildPresetMenu (const PresetList& list, const juce::StringArray& favourites, const juce::File& presetsFolder)
{
    PresetMenu menu;

    // The path must match the stored favourite exactly, including letter case. A favourite is
    // still listed under its category or pack as well.
    for (size_t i = 0; i < list.size(); ++i)
        if (favourites.contains (getRelativePresetPath (presetsFolder, list[i].file), false))
            menu.favourites.push_back (i);

    // The empty pack name picks the presets outside "Packs".
    menu.categories = categoriesOf (list, {});

    juce::StringArray packNames;

    // Names are compared with case, as categoriesOf does, so each pack finds its own entries.
    for (const auto& entry : list)
        if (entry.pack.isNotEmpty())
            packNames.addIfNotAlreadyThere (entry.pack, false);

    for (const auto& pack : packNames)
        menu.packs.push_back ({ pack, categoriesOf (list, pack) });

    return menu;
}
} // namespace quillmere
