#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuillmereSynthAudioProcessor;

// The gear button's menu: its items and the state their ticks show. Building it is kept apart from
// showing it, so that the items can be checked without a screen.
namespace quillmere::settingsMenu
{
constexpr int installPresetPack = 500;
constexpr int openPresetFolder = 501;
constexpr int firstSkin = 100;
constexpr int fullQuality = 200;
constexpr int cpuFriendly = 201;
constexpr int checkForUpdatesNow = 600;
constexpr int checkForUpdatesAutomatically = 601;
constexpr int visitWebsite = 300;

// The version line is disabled and never chosen; it still needs an id, because the framework
// takes an item with id 0 for a fault.
constexpr int versionLine = 900;

// What the ticks show, read afresh every time the menu is built.
struct Ticks
{
    int currentSkinIndex = 0;
    bool cpuFriendly = false;
    bool automaticUpdateChecks = true;
};

Ticks readTicks (const QuillmereSynthAudioProcessor& processor);

juce::PopupMenu build (const Ticks& ticks);

// "autoUpdateCheck" is on unless it holds exactly "0"; a missing key counts as on.
bool automaticUpdateChecksAreOn();
void toggleAutomaticUpdateChecks();

// The Presets folder, created when missing; opened in the file browser when it exists.
void openPresetsFolder();

// The maker's home page in the web browser.
void visitMakerWebsite();

juce::String getVersionLineText();
} // namespace quillmere::settingsMenu
