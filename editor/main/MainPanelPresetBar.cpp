/*
 * Builds the panel's preset row and turns its clicks, menu choices and dropped files into calls on
 * presetLibrary, then brings the widgets in line with the answer. Whatever may change the list of
 * presets ends in rebuildPresetBox, which refills the box and goes on to showSelectedPreset and
 * updateFavouriteButton; a load or step that succeeds needs only those last two. Where a refresh
 * is due it comes before showMessage, so the bar is up to date when the box opens. The save dialog
 * and the file chooser answer later, through callbacks that first check that the panel still
 * exists.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/MessageBoxes.h"
#include "editor/look/Skins.h"
#include "editor/look/ControlStyling.h"
#include "editor/look/EditorFont.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/PresetFiles.h"
#include "presets/PresetPacks.h"

// The preset bar only forwards: the preset library does the work and answers with the message
// the user must see, and the processor keeps the current preset file across panel rebuilds.

namespace
{
const juce::Colour presetCaptionColour { 0xffe4bd82 };
const juce::Colour presetBoxOutline { 0xffa27c59 };

std::unique_ptr<juce::FileChooser> makePackFileChooser (const juce::File& startingFolder)
{
    // The filter offers pack files only, and the last argument asks for the system's own file
    // dialog.
    return std::make_unique<juce::FileChooser> ("Install a Quillmere preset pack", startingFolder, "*.qmpack", true);
}
} // namespace

void QuillmereMainPanel::buildPresetBar()
{
    addTitle (presetsCaption, "PRESETS", 7.5f, presetCaptionColour);

    presetBox.setTextWhenNothingSelected ("Select preset...");
    presetBox.setTooltip ("Choose a saved Quillmere preset. Presets are grouped by category.");
    presetBox.setJustificationType (juce::Justification::centredLeft);
    presetBox.setColour (juce::ComboBox::backgroundColourId, quillmere::colours::controlBackground);
    presetBox.setColour (juce::ComboBox::outlineColourId, presetBoxOutline);
    presetBox.setColour (juce::ComboBox::textColourId, quillmere::colours::creamText);
    presetBox.setColour (juce::ComboBox::arrowColourId, SkinPalette::accent);
    presetBox.setLookAndFeel (&lookAndFeel);
    presetBox.onChange = [this]
    {
        const auto id = presetBox.getSelectedId();

        // A ComboBox reports id 0 when nothing is selected, so real choices start at 1. The flag
        // keeps refills and reselections by the bar itself from loading a preset.
        if (isUpdatingPresetBox || id <= 0)
            return;

        // Reverses itemId in rebuildPresetBox: id 1 is Init and list entry n has id n + 2, so id 5
        // loads entry 3.
        if (id == 1)
            loadInitPreset();
        else
            loadPreset ((size_t) (id - 2));
    };
    addAndMakeVisible (presetBox);

    const auto styleAction = [this] (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
    {
        button.setButtonText (text);
        button.setComponentID ("presetAction");
        button.setLookAndFeel (&lookAndFeel);
        button.setColour (juce::TextButton::textColourOffId, quillmere::colours::creamText);
        button.setTooltip (tooltip);
        addAndMakeVisible (button);
    };

    styleAction (saveButton, "SAVE", "Save changes to the selected preset, or create one if none is selected");
    styleAction (saveAsButton, "SAVE AS", "Save the current synth settings as a newly named preset");
    saveButton.onClick = [this] { saveCurrentPreset(); };

    styleAction (previousPresetButton, "<", "Previous preset");
    styleAction (nextPresetButton, ">", "Next preset");
    previousPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };
    saveAsButton.onClick = [this] { showSavePresetDialog(); };

    settingsButton.setTooltip ("Settings: skin and CPU mode");
    settingsButton.onClick = [this] { showSettingsMenu(); };

    favouriteButton.onClick = [this] { toggleFavourite(); };
    addAndMakeVisible (favouriteButton);
    addAndMakeVisible (settingsButton);
}

//==============================================================================

void QuillmereMainPanel::refreshPresetList (const juce::File& fileToSelect)
{
    // The library has to go first, because rebuildPresetBox reads the list, the menu and the
    // selection from it.
    presetLibrary.refreshPresetList (fileToSelect);
    rebuildPresetBox();
}

// Refills the box from nothing: Init, favourites, category submenus, then one submenu for each
// pack. The menu holds indices into the list rather than names, so both must come from the same
// state of the library.
void QuillmereMainPanel::rebuildPresetBox()
{
    // Restores the former value on leaving the scope. When showSelectedPreset nests its own setter
    // at the end, that one puts back true, and the flag turns false only when this method returns.
    const juce::ScopedValueSetter<bool> updating (isUpdatingPresetBox, true);
    const auto& list = presetLibrary.getPresetList();
    const auto& menu = presetLibrary.getPresetMenu();

    presetBox.clear (juce::dontSendNotification);
    presetBox.addItem ("Init", 1);

    if (! list.empty())
        presetBox.addSeparator();

    // Ids depend on the place in the list, not in the menu, so a preset keeps one id wherever it
    // is shown. They start at 2 because 1 belongs to Init and 0 means no selection.
    const auto itemId = [] (size_t index) { return (int) index + 2; };

    if (! menu.favourites.empty())
    {
        presetBox.addSectionHeading ("FAVORITES");

        for (auto index : menu.favourites)
            presetBox.addItem (list[index].name, itemId (index));

        // Ends the favourites: without this heading the category submenus would seem to belong to
        // them. With no favourites neither heading is added.
        presetBox.addSectionHeading ("PRESETS");
    }

    // Serves both the root menu and the menu of a pack, hence the target parameter.
    const auto addCategorySubMenus = [&] (juce::PopupMenu& target, const std::vector<quillmere::PresetMenu::Category>& categories)
    {
        for (const auto& category : categories)
        {
            juce::PopupMenu subMenu;

            for (auto index : category.entries)
                subMenu.addItem (itemId (index), list[index].name);

            // A category without entries is left out, so no submenu opens on nothing.
            if (subMenu.getNumItems() > 0)
                target.addSubMenu (category.name, subMenu);
        }
    };

    // ComboBox itself adds only flat items, headings and separators; submenus have to go into its
    // root menu. The box still finds their items by id, which is why setSelectedId works for a
    // preset inside a submenu.
    auto& root = *presetBox.getRootMenu();
    addCategorySubMenus (root, menu.categories);

    if (! menu.packs.empty())
    {
        presetBox.addSectionHeading ("PRESET PACKS");

        for (const auto& pack : menu.packs)
        {
            juce::PopupMenu packMenu;
            addCategorySubMenus (packMenu, pack.categories);
            root.addSubMenu (pack.name, packMenu);
        }
    }

    // Clearing the box also dropped its selection, so it is set again from the library, and the
    // star with it.
    showSelectedPreset();
}

// Makes the box and the star follow the library's current preset, without loading anything. The
// ids must already be in the box, so after a change of the list this may run only once the box is
// refilled.
void QuillmereMainPanel::showSelectedPreset()
{
    {
        const juce::ScopedValueSetter<bool> updating (isUpdatingPresetBox, true);
        presetBox.setSelectedId (presetLibrary.getSelectedItemId(), juce::dontSendNotification);
    }

    updateFavouriteButton();
}

// The index counts in the order of getPresetList(), as the item ids do.
void QuillmereMainPanel::loadPreset (size_t index)
{
    const auto message = presetLibrary.loadPreset (index);

    // After a failed load the box keeps showing the item the user picked.
    if (message.isEmpty())
        showSelectedPreset();
    else
        showMessage (message);
}

void QuillmereMainPanel::loadInitPreset()
{
    presetLibrary.loadInitPreset();
    showSelectedPreset();
}

// The library finds the neighbour and loads it; delta is -1 or 1 from the two arrow buttons. An
// empty message means success, and only then is the selection shown again.
void QuillmereMainPanel::stepPreset (int delta)
{
    const auto message = presetLibrary.stepPreset (delta);

    if (message.isEmpty())
        showSelectedPreset();
    else
        showMessage (message);
}

void QuillmereMainPanel::saveCurrentPreset()
{
    const auto outcome = presetLibrary.saveCurrentPreset();

    // With no message to show yet, the work passes to the dialog, and onSavePresetDialogClosed
    // does the refresh and the report when it closes.
    if (outcome.needsSaveAsDialog)
    {
        showSavePresetDialog();
        return;
    }

    rebuildPresetBox();
    showMessage (outcome.message);
}

void QuillmereMainPanel::showSavePresetDialog()
{
    const auto defaults = presetLibrary.getSaveDialogDefaults();
    const auto& categories = quillmere::getPresetCategories();

    auto dialog = std::make_unique<juce::AlertWindow> ("Save Quillmere Preset", "Name this sound and choose a category.",
                                                       juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor ("presetName", defaults.name, "Preset name");
    dialog->addComboBox ("presetCategory", categories, "Category");

    // The dialog numbers its categories from 1, so the index is raised by one: the third category,
    // index 2, has id 3. An unknown default gives -1 + 1 = 0, which leaves the box with nothing
    // selected.
    if (auto* categoryBox = dialog->getComboBoxComponent ("presetCategory"))
        categoryBox->setSelectedId (categories.indexOf (defaults.category) + 1, juce::dontSendNotification);

    // The numbers come back as the callback's result: 1 for saving, 0 for cancelling, also when
    // Return or Escape is pressed.
    dialog->addButton ("Save Preset", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The callback may come after the panel is gone (the editor closed): it then does nothing.
    juce::Component::SafePointer<QuillmereMainPanel> panel (this);
    saveDialog = dialog.get();
    // Taken before release() below, which empties the unique_ptr.
    juce::Component::SafePointer<juce::AlertWindow> safeDialog (dialog.get());

    // From here on the modal manager owns the window: the last argument makes it delete the dialog
    // once it is dismissed, after the callback has run, so the callback can still read the text
    // and the category.
    dialog.release()->enterModalState (true,
                                       juce::ModalCallbackFunction::create ([panel, safeDialog] (int result)
                                                                            {
                                                                                if (panel != nullptr && safeDialog != nullptr)
                                                                                    panel->onSavePresetDialogClosed (result, *safeDialog);
                                                                            }),
                                       true);
}

// Runs for Cancel as well as for Save; the library tells them apart by the result. The category
// goes on as the box's id, counted from 1, with 0 for none.
void QuillmereMainPanel::onSavePresetDialogClosed (int result, juce::AlertWindow& dialog)
{
    const auto* categoryBox = dialog.getComboBoxComponent ("presetCategory");
    const auto message = presetLibrary.onSavePresetDialogClosed (result, dialog.getTextEditorContents ("presetName"),
                                                                 categoryBox != nullptr ? categoryBox->getSelectedId() : 0);
    rebuildPresetBox();
    showMessage (message);
}

void QuillmereMainPanel::toggleFavourite()
{
    presetLibrary.toggleFavourite();
    // A full rebuild is needed, not just a new star, because the favourites have their own section
    // in the box.
    rebuildPresetBox();
}

void QuillmereMainPanel::updateFavouriteButton()
{
    const auto state = presetLibrary.getFavouriteButtonState();
    favouriteButton.setEnabled (state.enabled);
    // Sent without notification, so that showing the state does not count as a click.
    favouriteButton.setToggleState (state.ticked, juce::dontSendNotification);
    favouriteButton.setTooltip (state.tooltip);
}

void QuillmereMainPanel::installPresetPackAndReport (const juce::File& packFile)
{
    const auto message = presetLibrary.installPresetPackAndReport (packFile);
    rebuildPresetBox();
    showMessage (message);
}

void QuillmereMainPanel::chooseAndInstallPresetPack()
{
    // Kept in a member because launchAsync returns at once and the chooser must live until the
    // user has answered. A local one would be destroyed on return and take the dialog with it.
    packChooser = makePackFileChooser (quillmere::getPackChooserFolder());

    juce::Component::SafePointer<QuillmereMainPanel> panel (this);
    packChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [panel] (const juce::FileChooser& chooser)
                              {
                                  if (panel != nullptr)
                                  {
                                      // A cancelled dialog calls back too, with an empty File as
                                      // the result, and the library gets that as well.
                                      const auto message = panel->presetLibrary.onPackChooserResult (chooser.getResult());
                                      panel->rebuildPresetBox();
                                      panel->showMessage (message);
                                  }
                              });
}

bool QuillmereMainPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return quillmere::PresetLibrary::isInterestedInFileDrag (files);
}

void QuillmereMainPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // Preset files and anything else dropped are ignored; every pack gets its own report.
    for (const auto& message : presetLibrary.filesDropped (files))
    {
        rebuildPresetBox();
        showMessage (message);
    }
}

void QuillmereMainPanel::showMessage (const quillmere::UserMessage& message)
{
    // An empty message stands for nothing to report, so callers can pass on every answer
    // unchecked.
    if (! message.isEmpty())
        quillmere::showMessageBox (message, this);
}

//==============================================================================

void QuillmereStarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The margin leaves room for the strokes, which reach half their width beyond the star's
    // outline.
    const auto box = getLocalBounds().toFloat().reduced (3.0f);
    const auto width = juce::jmax (0.0f, box.getWidth());
    const auto height = juce::jmax (0.0f, box.getHeight());
    // The smaller side sets the size: a 24 by 24 button leaves a box of 18, so the outer radius is
    // 9, or 8.1 while pressed.
    const auto outerRadius = juce::jmin (width, height) * 0.5f * (shouldDrawButtonAsDown ? 0.9f : 1.0f);

    juce::Path star;
    star.addStar (box.getCentre(), 5, outerRadius * 0.45f, outerRadius);

    const juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::rounded;

    if (getToggleState())
    {
        // A ticked star gets a faint wide stroke first and the solid fill over it, so only the
        // outer half of the stroke shows, as a glow. It looks the same whether hovered or
        // disabled, since this branch returns early.
        g.setColour (SkinPalette::accent.withAlpha ((juce::uint8) 64));
        g.strokePath (star, juce::PathStrokeType (3.0f, joints, ends));
        g.setColour (SkinPalette::accent);
        g.fillPath (star);
        return;
    }

    const auto colour = shouldDrawButtonAsHighlighted ? SkinPalette::accent : quillmere::colours::captionText;
    // Only the outline of an unticked star shows whether the button is enabled, by its alpha.
    g.setColour (colour.withMultipliedAlpha (isEnabled() ? 0.9f : 0.3f));
    g.strokePath (star, juce::PathStrokeType (1.3f, joints, ends));
}
