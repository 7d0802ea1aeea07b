/*
 * These tests work the preset bar as a user would and then check the processor, the files in the
 * presets folder and the collected messages. The fixture's helpers look up the box, buttons and
 * star in the current panel, pick menu items by text and complete the save dialog. Selections,
 * dialog results and the closing of windows may finish through the message queue, so the helpers
 * pump it before a test checks the outcome. The processor holds the current preset, which is why a
 * panel can be destroyed and rebuilt without losing it.
 */
#include "MainPanelTestSupport.h"

#include "../../presets/PackTestSupport.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "formats/SafeXml.h"

// The preset bar's wiring, end to end against a temporary user data folder. The preset library's
// own rules are tested with the library; here each button, the box, the dialog, the star and the
// drop reach it and show what it answers.

namespace
{
using namespace quillmere::test;

class MainPanelPresetBar : public MainPanelTest
{
protected:
    // The box is looked up on every call because makePanel() can replace the panel; a reference
    // kept across that would dangle. A fatal assertion cannot be used in a function that returns a
    // value.
    juce::ComboBox& presetBox()
    {
        auto* box = findByTooltip<juce::ComboBox> (*panel, "Choose a saved Quillmere preset. Presets are grouped by category.");
        EXPECT_NE (box, nullptr);
        return *box;
    }

    juce::Button& button (const juce::String& text)
    {
        auto* found = findButton (*panel, text);
        EXPECT_NE (found, nullptr) << text;
        return *found;
    }

    juce::Button& star()
    {
        auto* found = findStar (*panel);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    // The top level of the preset menu: item texts, "# heading", "> sub-menu", "-" separators.
    juce::StringArray menuOutline()
    {
        juce::StringArray outline;

        // The iterator does not enter sub-menus, so presets inside a category are not listed, only
        // the category itself.
        for (juce::PopupMenu::MenuItemIterator it (*presetBox().getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSectionHeader)
                outline.add ("# " + item.text);
            else if (item.isSeparator)
                outline.add ("-");
            else if (item.subMenu != nullptr)
                outline.add ("> " + item.text);
            else
                outline.add (item.text);
        }

        return outline;
    }

    // The combo box numbers its items straight through its sub-menus and leaves out headings and
    // separators, so this index is not a position in menuOutline(). The result is -1 when no item
    // has the text.
    int indexOfItem (const juce::String& text)
    {
        for (int i = 0; i < presetBox().getNumItems(); ++i)
            if (presetBox().getItemText (i) == text)
                return i;

        return -1;
    }

    void choose (const juce::String& text)
    {
        const auto index = indexOfItem (text);
        ASSERT_GE (index, 0) << text;
        // A combo box sends no change when the item is already selected, so a test that needs a
        // load must choose a different one.
        presetBox().setSelectedItemIndex (index, juce::sendNotificationSync);
        pumpPendingMessages();
    }

    // Index 0 is the topmost modal component. The result is null both when nothing is modal and
    // when the top component is not an alert window.
    juce::AlertWindow* openDialog()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    }

    void fillAndClose (const juce::String& name, const juce::String& category, const juce::KeyPress& key)
    {
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("presetName")->setText (name);
        auto* categories = dialog->getComboBoxComponent ("presetCategory");
        // The category's place in the library's list is used as the box's item index, so both must
        // keep the same order. An unknown category gives -1, which clears the selection.
        categories->setSelectedItemIndex (quillmere::getPresetCategories().indexOf (category));
        // The key goes straight to the dialog, without needing keyboard focus. The cast is there
        // because Component declares keyPressed public.
        EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (key));
        // The dialog may close only after the key handler returns, so the loop waits for it to
        // leave the modal list. The second pump then runs what is still queued, so that the result
        // of the dialog is in place for the caller.
        ASSERT_TRUE (pumpUntil ([this] { return openDialog() == nullptr; }));
        pumpPendingMessages();
    }

    juce::File writePack (const juce::String& fileName, const std::vector<PackEntry>& entries)
    {
        const auto file = userData.getFolder().getChildFile (fileName);
        const auto archive = buildArchive (entries);
        EXPECT_TRUE (file.replaceWithData (archive.getData(), archive.getSize()));
        return file;
    }
};

// Only master_output is set, to -7, a value a test can recognise after loading. Name and category
// go into the XML unescaped, so they must not contain quotes, ampersands or angle brackets.
juce::String presetText (const juce::String& name, const juce::String& category)
{
    return "<QUILLMERE_PRESET formatVersion=\"1\" name=\"" + name + "\" category=\"" + category
           + "\"><PARAMETERS><PARAM id=\"master_output\" value=\"-7.0\"/></PARAMETERS></QUILLMERE_PRESET>";
}
} // namespace

TEST_F (MainPanelPresetBar, AFreshUserFolderGetsTheFactoryPresetsAndTheBoxListsThem)
{
    // Init comes first, followed by 105 factory presets. There are no favourites or packs yet, so
    // the outline below has no headings.
    EXPECT_EQ (presetBox().getNumItems(), 1 + 105);
    EXPECT_EQ (presetBox().getItemText (0), "Init");
    EXPECT_TRUE (presetsFolder().getChildFile (".factory-presets-v2").existsAsFile());
    EXPECT_EQ (menuOutline(), juce::StringArray ({ "Init", "-", "> Bass", "> Chords", "> Keys", "> Pads", "> Sequences",
                                                   "> Leads", "> Effects" }));

    // A new instrument holds Breathing Unison Pad, so the box shows it.
    EXPECT_EQ (presetBox().getText(), "Breathing Unison Pad");
    EXPECT_EQ (processor->getCurrentPresetFile(), presetsFolder().getChildFile ("Pads/Breathing Unison Pad.qmpreset"));
    EXPECT_TRUE (messages.empty());
}

TEST_F (MainPanelPresetBar, ChoosingSteppingAndInitLoadThroughTheLibrary)
{
    choose ("Acid Bass");
    EXPECT_EQ (processor->getPresetName(), "Acid Bass");
    EXPECT_EQ (presetBox().getText(), "Acid Bass");
    EXPECT_TRUE (star().isEnabled());

    click (button (">"));
    EXPECT_EQ (processor->getPresetName(), "Deep Sub");
    EXPECT_EQ (presetBox().getText(), "Deep Sub");
    // The first step returns from Deep Sub to Acid Bass. The second goes back from there to the
    // last preset, so stepping treats Acid Bass as the first and passes over Init.
    click (button ("<"));
    click (button ("<"));
    EXPECT_EQ (processor->getPresetName(), "Wind"); // wrapped round to the last preset

    // Moving the output level first makes sure that Init really resets it; otherwise the value
    // might already be the default.
    setValue ("master_output", -20.0f);
    choose ("Init");
    EXPECT_EQ (presetBox().getText(), "Init");
    EXPECT_EQ (valueOf ("master_output"), parameter ("master_output").convertFrom0to1 (parameter ("master_output").getDefaultValue()));
    EXPECT_EQ (processor->getCurrentPresetFile(), juce::File());
    EXPECT_FALSE (star().isEnabled());
    EXPECT_EQ (star().getTooltip(), "Load or save a preset to make it a favourite");

    // Choosing the shown item again sends nothing; a preset deleted outside the program says so.
    presetsFolder().getChildFile ("Bass/Reese.qmpreset").deleteFile();
    // The menu was filled before the file was deleted, so Reese can still be chosen and the
    // failure comes from the load. Init was current before, and the failed load must leave the
    // processor without a preset file.
    choose ("Reese");
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].icon, quillmere::UserMessage::Icon::warning);
    EXPECT_EQ (messages[0].title, "Quillmere Preset");
    EXPECT_EQ (messages[0].text, "This preset file could not be read.");
    EXPECT_EQ (processor->getCurrentPresetFile(), juce::File());
}

TEST_F (MainPanelPresetBar, SaveAsDialogWritesTheNamedPresetAndReturnAndEscapeCloseIt)
{
    // A new instrument already holds a factory preset, so Init has to be chosen first to have no
    // current preset.
    choose ("Init");
    click (button ("SAVE")); // no current preset: SAVE asks for a name

    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Quillmere Preset");
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "");
    EXPECT_EQ (dialog->getComboBoxComponent ("presetCategory")->getText(), "Other");
    EXPECT_EQ (dialog->getComboBoxComponent ("presetCategory")->getNumItems(), 8);

    // The fields hold a valid name and category, so only the Escape key can be the reason that no
    // file is written.
    fillAndClose ("Warm Keys", "Keys", juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (presetsFolder().getChildFile ("Keys/Warm Keys.qmpreset").exists());

    setValue ("master_output", -9.0f);
    click (button ("SAVE AS"));
    // The spaces around the name are trimmed before it becomes the file name and the text in the
    // box.
    fillAndClose ("  Warm Keys  ", "Keys", juce::KeyPress (juce::KeyPress::returnKey));

    const auto written = presetsFolder().getChildFile ("Keys/Warm Keys.qmpreset");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (presetBox().getText(), "Warm Keys");
    EXPECT_EQ (processor->getCurrentPresetFile(), written);
    EXPECT_TRUE (messages.empty());

    // SAVE now overwrites the same file with the current sound.
    setValue ("master_output", -4.0f);
    click (button ("SAVE"));
    EXPECT_EQ (openDialog(), nullptr);
    const auto xml = quillmere::readXmlFile (written);
    ASSERT_NE (xml, nullptr);
    // Either spelling of the number is accepted, since only the stored value matters here.
    EXPECT_TRUE (xml->toString().contains ("value=\"-4.0\"") || xml->toString().contains ("value=\"-4\""));

    // SAVE AS starts from the current preset's name and category; an empty name is refused.
    click (button ("SAVE AS"));
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openDialog()->getTextEditorContents ("presetName"), "Warm Keys");
    EXPECT_EQ (openDialog()->getComboBoxComponent ("presetCategory")->getText(), "Keys");
    // Three spaces trim to an empty name. The dialog still closes, and the refusal arrives
    // afterwards as a message.
    fillAndClose ("   ", "Keys", juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Quillmere Preset");
    EXPECT_EQ (messages[0].text, "Enter a name for this preset.");
}

TEST_F (MainPanelPresetBar, ClosingThePanelWithTheDialogOpenLosesNothing)
{
    choose ("Acid Bass");
    click (button ("SAVE AS"));
    ASSERT_NE (openDialog(), nullptr);
    // The count covers all sub-folders, so a preset written to any category would be noticed.
    const auto filesBefore = presetsFolder().findChildFiles (juce::File::findFiles, true).size();

    // The panel goes away while its dialog is still open. The dialog must close with it, and
    // pumping the queue gives any late dialog result the chance to run while no panel exists.
    panel.reset();
    pumpPendingMessages();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (presetsFolder().findChildFiles (juce::File::findFiles, true).size(), filesBefore);

    // A new panel, as after a skin change, finds the processor's preset again.
    makePanel();
    EXPECT_EQ (presetBox().getText(), "Acid Bass");
    EXPECT_TRUE (star().isEnabled());
}

TEST_F (MainPanelPresetBar, StarAddsAndRemovesTheFavourite)
{
    choose ("Deep Chord");
    EXPECT_FALSE (star().getToggleState());
    EXPECT_EQ (star().getTooltip(), "Click to add this preset to FAVORITES at the top of the preset menu");

    click (star());
    EXPECT_TRUE (star().getToggleState());
    EXPECT_EQ (star().getTooltip(), "A favourite: click to remove it from FAVORITES");
    // The favourite is stored relative to the presets folder with a backslash as separator, and
    // the expected text is the same on every platform.
    EXPECT_EQ (quillmere::loadFavourites (presetsFolder()), juce::StringArray ("Chords\\Deep Chord.qmpreset"));
    const auto outline = menuOutline();
    // Entries 0 and 1 are Init and the separator, so the favourites start at 2. The PRESETS
    // heading appears along with them to mark where the ordinary categories begin.
    EXPECT_EQ (outline[2], "# FAVORITES");
    EXPECT_EQ (outline[3], "Deep Chord");
    EXPECT_EQ (outline[4], "# PRESETS");
    EXPECT_EQ (presetBox().getText(), "Deep Chord");

    click (star());
    EXPECT_FALSE (star().getToggleState());
    EXPECT_TRUE (quillmere::loadFavourites (presetsFolder()).isEmpty());
    EXPECT_FALSE (menuOutline().contains ("# FAVORITES"));
}

TEST_F (MainPanelPresetBar, DroppedPacksAreInstalledAndReportedAndOtherFilesIgnored)
{
    // The upper-case extension shows that packs are recognised whatever the case, and the file
    // name without it becomes the pack's title.
    const auto pack = writePack ("Techno Pack.QMPACK", { { "Bass/Deep.qmpreset", presetText ("Deep", "Bass") },
                                                         { "Leads/Saw.qmpreset", presetText ("Saw", "Leads") } });
    const auto notAPack = writePack ("Broken.qmpack", {});
    const auto preset = presetsFolder().getChildFile ("Bass/Acid Bass.qmpreset");

    EXPECT_FALSE (panel->isInterestedInFileDrag ({ preset.getFullPathName() }));
    // One pack among the dragged files is enough to accept the drag; the preset file beside it is
    // left out when the files are dropped.
    EXPECT_TRUE (panel->isInterestedInFileDrag ({ preset.getFullPathName(), pack.getFullPathName() }));

    panel->filesDropped ({ preset.getFullPathName(), pack.getFullPathName(), notAPack.getFullPathName() }, 10, 10);

    // Three files are dropped but only the two packs are reported, in the order they were dropped.
    // The failure of the second does not undo the first.
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].icon, quillmere::UserMessage::Icon::information);
    EXPECT_EQ (messages[0].title, "Preset pack installed");
    EXPECT_EQ (messages[0].text, "Techno Pack: 2 presets.\n\nYou'll find them at the bottom of the preset menu, under PRESET PACKS.");
    EXPECT_EQ (messages[1].icon, quillmere::UserMessage::Icon::warning);
    EXPECT_EQ (messages[1].title, "Install Preset Pack");
    EXPECT_TRUE (messages[1].text.startsWith ("Quillmere could not install Broken.qmpack.\n\n"));

    const auto outline = menuOutline();
    // Packs come last in the menu, so the outline is read from its end and does not depend on how
    // many entries stand before them.
    EXPECT_EQ (outline[outline.size() - 2], "# PRESET PACKS");
    EXPECT_EQ (outline[outline.size() - 1], "> Techno Pack");
    EXPECT_GE (indexOfItem ("Saw"), 0);
    EXPECT_EQ (presetBox().getText(), "Breathing Unison Pad"); // the current preset stays selected

    choose ("Saw");
    EXPECT_EQ (processor->getPresetName(), "Saw");
    // The value -7 comes from presetText(), which proves that the pack's own file was loaded and
    // not just its name shown.
    EXPECT_NEAR (valueOf ("master_output"), -7.0f, 1e-4f);
}
