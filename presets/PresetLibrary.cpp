/*
 * Keeps a list and a menu of the presets on disk in step with the sound in the processor. The
 * processor holds the current file; refreshPresetList scans the folder again, rebuilds list and
 * menu and picks the selection. Saving, marking favourites and installing packs write to the disk
 * first and then refresh, whereas loading only moves the selection within the list as last
 * scanned. Most actions return a UserMessage, which is empty when there is nothing to report.
 */
#include "presets/PresetLibrary.h"

#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetPacks.h"
#include "formats/SafeWrite.h"
#include "formats/SafeXml.h"

#include <algorithm>

namespace quillmere
{
PresetLibrary::PresetLibrary (QuillmereSynthAudioProcessor& p, std::vector<EmbeddedPreset> factory)
    : processor (p), factoryPresets (std::move (factory))
{
}

// Only writes files: the list and menu show them after the next refreshPresetList.
void PresetLibrary::installFactoryPresets()
{
    quillmere::installFactoryPresets (getPresetsFolder(), factoryPresets);
}

juce::File PresetLibrary::getCurrentPresetFile() const
{
    return processor.getCurrentPresetFile();
}

void PresetLibrary::setCurrentPresetFile (const juce::File& file)
{
    processor.setCurrentPresetFile (file);
}

// Tries the surest source first: the file asked for, then the current file if its listed name
// still matches the processor's, then the path that name and category would be saved under, and
// last a search of the list. An empty File means that nothing should be selected.
juce::File PresetLibrary::chooseFileToSelect (const juce::File& fileToSelect) const
{
    if (fileToSelect.existsAsFile())
        return fileToSelect;

    // The processor's file is trusted only while the processor still holds the sound that file
    // gave it: a restored host state brings its own preset name.
    const auto presetName = processor.getPresetName();

    if (const auto current = findPresetEntry (presetList, getCurrentPresetFile()))
        if (presetList[*current].name == presetName)
            return presetList[*current].file;

    if (presetName.isEmpty())
        return {};

    const auto category = processor.getPresetCategory();
    const auto guessed = getPresetFileFor (getChildFileSafely (getPresetsFolder(), category), presetName);

    if (guessed.existsAsFile())
        return guessed;

    // Finds presets whose file is named or placed differently from what getPresetFileFor would
    // give.
    for (const auto& entry : presetList)
        if (entry.name == presetName && entry.category == category)
            return entry.file;

    return {};
}

void PresetLibrary::refreshPresetList (const juce::File& fileToSelect)
{
    const auto presetsFolder = getPresetsFolder();
    presetList = scanPresetList (presetsFolder);
    presetMenu = buildPresetMenu (presetList, loadFavourites (presetsFolder), presetsFolder);

    // A chosen file that the scan did not list leaves no selection, and the current file is
    // cleared with it.
    const auto selected = findPresetEntry (presetList, chooseFileToSelect (fileToSelect));
    setCurrentPresetFile (selected ? presetList[*selected].file : juce::File());
    // Id 0 is no selection and 1 is the initial sound set by loadInitPreset, so list entries start
    // at 2: index 3 becomes id 5.
    selectedItemId = selected ? (int) *selected + 2 : 0;
}

UserMessage PresetLibrary::loadPreset (size_t index)
{
    if (index >= presetList.size())
        return {};

    const auto entry = presetList[index];
    // Read from the disk again, since the file may have changed or gone since the scan; a refusal
    // shows up as null.
    const auto root = readXmlFile (entry.file);

    if (root == nullptr || ! isPresetRoot (*root))
        return UserMessage::preset ("This preset file could not be read.");

    if (findParametersChild (*root) == nullptr)
        return UserMessage::preset ("This file does not contain a parameter set.");

    if (! processor.applyPresetXml (*root))
        return UserMessage::preset ("This file does not contain a valid Quillmere parameter set.");

    // Reached only once the processor has accepted the parameters, so a failed load leaves the
    // current file and the selection as they were.
    setCurrentPresetFile (entry.file);
    selectedItemId = (int) index + 2;
    return {};
}

void PresetLibrary::loadInitPreset()
{
    auto state = processor.parameters.copyState();

    // Each child is a handle on a node of the copied tree, so setting its value changes state.
    // Children without a matching parameter keep what they hold.
    for (auto child : state)
    {
        if (auto* parameter = processor.parameters.getParameter (child.getProperty ("id").toString()))
        {
            const auto& range = parameter->getNormalisableRange();
            // The default is a normalised position from 0 to 1, while the tree stores values in
            // the parameter's own range: 0.5 on a linear range of 0 to 10 becomes 5, which is then
            // snapped to a legal step.
            const auto value = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())));
            child.setProperty ("value", (double) value, nullptr);
        }
    }

    processor.replaceParameterState (state);

    // If the old name stayed, chooseFileToSelect could lead the next refresh back to the old
    // preset.
    processor.setPresetNameAndCategory ({}, {});
    setCurrentPresetFile ({});
    selectedItemId = 1;
}

UserMessage PresetLibrary::stepPreset (int delta)
{
    if (const auto index = stepPresetIndex (presetList, getCurrentPresetFile(), delta))
        return loadPreset (*index);

    return {};
}

UserMessage PresetLibrary::writePresetFile (const juce::String& name, const juce::String& requestedCategory,
                                            const juce::File& targetFolder)
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return UserMessage::preset ("Enter a name for this preset.");

    const auto category = isPresetCategory (requestedCategory) ? requestedCategory : juce::String ("Other");
    // An empty target folder means the category's folder: "Warm" in "Pads" goes to
    // Pads/Warm.qmpreset inside the Presets folder.
    const auto folder = targetFolder.getFullPathName().isNotEmpty() ? targetFolder : getPresetsFolder().getChildFile (category);
    const auto file = getPresetFileFor (folder, trimmed);

    if (file == juce::File())
        return UserMessage::preset ("That preset name cannot be used as a file name.");

    if (! folder.createDirectory().wasOk())
        return UserMessage::preset ("Quillmere could not create its preset folder in your user Application Support folder.");

    juce::XmlElement preset ("QUILLMERE_PRESET");
    preset.setAttribute ("formatVersion", 1);
    preset.setAttribute ("name", trimmed);
    preset.setAttribute ("category", category);
    auto parameters = processor.parameters.copyState().createXml();

    if (parameters == nullptr)
        return UserMessage::preset ("Quillmere could not save this preset.");

    // The parent element takes ownership and deletes the child, hence the release.
    preset.addChildElement (parameters.release());

    if (! replaceFileWithTextSafely (file, preset.toString(), LineEnds::lf))
        return UserMessage::preset ("Quillmere could not save this preset.");

    // The sound takes the new name only after the file is written. The refresh then selects that
    // file directly, because it exists.
    processor.setPresetNameAndCategory (category, trimmed);
    refreshPresetList (file);
    return {};
}

PresetLibrary::SaveOutcome PresetLibrary::saveCurrentPreset()
{
    if (const auto index = findPresetEntry (presetList, getCurrentPresetFile()))
    {
        // Copied, because writePresetFile replaces presetList while it still holds references to
        // the name and category passed here.
        const auto entry = presetList[*index];
        // A pack's preset is saved back beside its old file; for others the empty File lets
        // writePresetFile choose the category folder.
        const auto folder = entry.pack.isNotEmpty() ? entry.file.getParentDirectory() : juce::File();
        return { false, writePresetFile (entry.name, entry.category, folder) };
    }

    // Without a listed current file there is no name to save under, so nothing is written and the
    // first member is true.
    return { true, {} };
}

PresetLibrary::SaveDialogDefaults PresetLibrary::getSaveDialogDefaults() const
{
    const auto current = getCurrentPresetFile();

    for (const auto& entry : presetList)
        if (isSamePath (entry.file, current))
            return { entry.name, entry.category };

    return { {}, "Other" };
}

UserMessage PresetLibrary::onSavePresetDialogClosed (int result, const juce::String& typedName, int categoryItemId)
{
    if (result != 1)
        return {};

    const auto& categories = getPresetCategories();
    // Item ids count from 1: id 3 is categories[2], "Keys". An id outside the list falls back to
    // "Other".
    const auto category = categoryItemId >= 1 && categoryItemId <= categories.size() ? categories[categoryItemId - 1]
                                                                                      : juce::String ("Other");
    return writePresetFile (typedName.trim(), category, {});
}

PresetLibrary::FavouriteButtonState PresetLibrary::getFavouriteButtonState() const
{
    const auto current = getCurrentPresetFile();

    if (! current.existsAsFile())
        return { false, false, "Load or save a preset to make it a favourite" };

    if (isFavourite (getPresetsFolder(), current))
        return { true, true, "A favourite: click to remove it from FAVORITES" };

    return { true, false, "Click to add this preset to FAVORITES at the top of the preset menu" };
}

void PresetLibrary::toggleFavourite()
{
    const auto current = getCurrentPresetFile();

    if (! current.existsAsFile())
        return;

    const auto presetsFolder = getPresetsFolder();
    // The menu is built from the favourites file, so this write has to come before the refresh.
    // Passing the current file on keeps it selected.
    setFavourite (presetsFolder, current, ! isFavourite (presetsFolder, current));
    refreshPresetList (current);
}

UserMessage PresetLibrary::installPresetPackAndReport (const juce::File& packFile)
{
    juce::String packName, error;
    const auto count = installPresetPack (packFile, getPresetsFolder(), packName, error);

    if (count <= 0)
        return UserMessage::warning ("Install Preset Pack", "Quillmere could not install " + packFile.getFileName() + ".\n\n" + error);

    // Installing loads no preset, so the empty File leaves the choice to the processor's present
    // file and name.
    refreshPresetList ({});
    return UserMessage::information ("Preset pack installed",
                                     packName + ": " + juce::String (count)
                                         + " presets.\n\nYou'll find them at the bottom of the preset menu, under PRESET PACKS.");
}

UserMessage PresetLibrary::onPackChooserResult (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
        return {};

    return installPresetPackAndReport (chosen);
}

bool PresetLibrary::isInterestedInFileDrag (const juce::StringArray& paths)
{
    // One pack among the paths is enough, since filesDropped skips the rest.
    return std::any_of (paths.begin(), paths.end(), [] (const juce::String& path) { return hasPackExtension (path); });
}

std::vector<UserMessage> PresetLibrary::filesDropped (const juce::StringArray& paths)
{
    std::vector<UserMessage> reports;

    // Each pack gets its own report, in the order dropped, and a pack that fails does not stop
    // those after it.
    for (const auto& path : paths)
        if (hasPackExtension (path))
            reports.push_back (installPresetPackAndReport (juce::File (path)));

    return reports;
}
} // namespace quillmere
