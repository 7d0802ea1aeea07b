/*
 * Builds the settings menu and carries out several of its choices. readTicks takes a snapshot of
 * the state, and build sets the ticks from that snapshot alone, giving each item an id from the
 * header that identifies the user's choice. The automatic update check is kept as text in the user
 * settings, under one key shared by its reader and its toggle.
 */
#include "editor/main/SettingsMenu.h"

#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "platform/SystemOpener.h"
#include "presets/PresetFiles.h"
#include "presets/UserData.h"
#include "updates/UpdateFlow.h"

namespace quillmere::settingsMenu
{
namespace
{
constexpr auto autoUpdateCheckKey = updates::settingsKeys::autoUpdateCheck;
} // namespace

Ticks readTicks (const QuillmereSynthAudioProcessor& processor)
{
    return { SkinPalette::currentSkinIndex, processor.isCpuFriendly(), automaticUpdateChecksAreOn() };
}

juce::PopupMenu build (const Ticks& ticks)
{
    juce::PopupMenu menu;

    menu.addSectionHeader ("PRESETS");
    menu.addItem (installPresetPack, "Install Preset Pack...");
    menu.addItem (openPresetFolder, "Open Preset Folder");

    menu.addSectionHeader ("SKIN");
    for (int i = 0; i < getNumSkins(); ++i)
    {
        const auto& skin = getSkin (i);
        juce::PopupMenu::Item item (skin.name);
        // A skin's id is firstSkin plus its index, so index 2 gives 102. Indices must stay below
        // 100, or an id would run into fullQuality at 200.
        item.setID (firstSkin + i).setColour (juce::Colour (skin.accent)).setEnabled (true).setTicked (i == ticks.currentSkinIndex);
        menu.addItem (std::move (item));
    }

    menu.addSectionHeader ("CPU");
    // Both items read the same flag, one of them negated, so exactly one is ticked.
    menu.addItem (fullQuality, "Full quality: 16 voices", true, ! ticks.cpuFriendly);
    menu.addItem (cpuFriendly, "CPU friendly: 8 voices, lighter unison", true, ticks.cpuFriendly);

    menu.addSectionHeader ("UPDATES");
    menu.addItem (checkForUpdatesNow, "Check for updates now");
    menu.addItem (checkForUpdatesAutomatically, "Check for updates automatically", true, ticks.automaticUpdateChecks);

    menu.addSeparator();
    menu.addItem (visitWebsite, juce::String ("Visit ") + QUILLMERE_WEBSITE_NAME + " for more devices");
    menu.addItem (versionLine, getVersionLineText(), false);

    return menu;
}

bool automaticUpdateChecksAreOn()
{
    return updates::automaticChecksAreOn (readSetting (autoUpdateCheckKey, "1"));
}

void toggleAutomaticUpdateChecks()
{
    // The new value is the opposite of the effective state, so a missing key, which counts as on,
    // becomes "0".
    writeSettings ({ { autoUpdateCheckKey, automaticUpdateChecksAreOn() ? "0" : "1" } });
}

void openPresetsFolder()
{
    const auto folder = getPresetsFolder();
    folder.createDirectory();

    // Tested after the creation attempt, so a folder that could not be made opens nothing.
    if (folder.isDirectory())
        platform::openInSystemProgram (folder.getFullPathName());
}

void visitMakerWebsite()
{
    platform::openInSystemProgram (QUILLMERE_HOMEPAGE);
}

juce::String getVersionLineText()
{
    return juce::String ("Quillmere ") + QUILLMERE_VERSION;
}
} // namespace quillmere::settingsMenu
