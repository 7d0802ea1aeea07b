#pragma once

#include "presets/FactoryPresets.h"
#include "presets/PresetList.h"
#include "presets/UserMessage.h"

class QuillmereSynthAudioProcessor;

namespace quillmere
{
// The preset operations of the main panel, without the panel: the panel owns one of these,
// forwards its buttons and its preset box to it, shows the messages it returns and fills the
// box from getPresetMenu and getSelectedItemId. The current preset file is kept by the
// processor, so that it survives every rebuild of the panel. Message thread only.
class PresetLibrary
{
public:
    explicit PresetLibrary (QuillmereSynthAudioProcessor& processor,
                            std::vector<EmbeddedPreset> factoryPresets = getEmbeddedFactoryPresets());

    void installFactoryPresets();

    // Rescans the disk and selects the given file, else the current preset file, else the first
    // entry holding the processor's preset name and category.
    void refreshPresetList (const juce::File& fileToSelect);

    const PresetList& getPresetList() const noexcept { return presetList; }
    const PresetMenu& getPresetMenu() const noexcept { return presetMenu; }

    // The preset box item to show: 1 = "Init", index + 2 = a listed preset, 0 = nothing.
    int getSelectedItemId() const noexcept { return selectedItemId; }

    juce::File getCurrentPresetFile() const;

    // An index at or past the end does nothing. A failed load changes nothing, and the preset box
    // keeps showing the item the user picked (the panel does not reselect after a message).
    UserMessage loadPreset (size_t index);
    void loadInitPreset();
    UserMessage stepPreset (int delta);

    // An empty target folder means the category's folder in the Presets folder.
    UserMessage writePresetFile (const juce::String& name, const juce::String& category, const juce::File& targetFolder);

    struct SaveOutcome
    {
        bool needsSaveAsDialog = false;
        UserMessage message;
    };

    // SAVE: overwrites the current preset when it is listed and exists, else asks for the dialog.
    SaveOutcome saveCurrentPreset();

    struct SaveDialogDefaults
    {
        juce::String name;
        juce::String category;
    };

    SaveDialogDefaults getSaveDialogDefaults() const;

    // The SAVE AS dialog's result: 1 for "Save Preset"; the selected category item id, 1 to 8.
    UserMessage onSavePresetDialogClosed (int result, const juce::String& typedName, int categoryItemId);

    struct FavouriteButtonState
    {
        bool enabled = false;
        bool ticked = false;
        juce::String tooltip;
    };

    // The star: enabled while the current preset file exists, ticked while it is a favourite.
    FavouriteButtonState getFavouriteButtonState() const;

    // The star's click: adds or removes the current preset and rebuilds the list.
    void toggleFavourite();

    // Installs the pack and rebuilds the list after a success; the report for the user either way.
    UserMessage installPresetPackAndReport (const juce::File& packFile);

    // The pack chooser's result: nothing happens for a cancelled dialog (no file).
    UserMessage onPackChooserResult (const juce::File& chosen);

    // Files dragged over or dropped on the panel: only pack files count, one report each.
    static bool isInterestedInFileDrag (const juce::StringArray& paths);
    std::vector<UserMessage> filesDropped (const juce::StringArray& paths);

private:
    QuillmereSynthAudioProcessor& processor;
    std::vector<EmbeddedPreset> factoryPresets;
    PresetList presetList;
    PresetMenu presetMenu;
    int selectedItemId = 0;

    void setCurrentPresetFile (const juce::File& file);
    juce::File chooseFileToSelect (const juce::File& fileToSelect) const;
};
} // namespace quillmere
