/*
 * Checks the settings popup menu and its button: the items built for a given set of ticks, how
 * those ticks are read from the processor and the stored settings, and what the menu's actions
 * write to disk or hand to the desktop's opener. The popup is never shown on screen; itemsOf
 * flattens it into plain ShownItem values that gtest can compare and print. Cases that touch
 * settings or presets create a ScopedUserDataFolder first, and cases that open something create a
 * FakeXdgOpen before the call and then wait for the arguments it received. The button is painted
 * into an image and judged by a few pixels.
 */
#include "editor/look/Skins.h"
#include "editor/main/QuillmereMainPanel.h"
#include "editor/main/SettingsMenu.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/UserData.h"
#include "tests/support/FakeXdgOpen.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace menu = quillmere::settingsMenu;

namespace
{
// The parts of a popup item that the list comparison covers. The accent colour is not among them
// and has a case of its own.
struct ShownItem
{
    enum class Kind
    {
        header,
        item,
        separator
    };

    Kind kind;
    juce::String text;
    int id = 0;
    bool enabled = false;
    bool ticked = false;

    // EXPECT_EQ on two vectors relies on this. A field added to the struct must be added here as
    // well, or differences in it go unnoticed.
    bool operator== (const ShownItem& other) const
    {
        return kind == other.kind && text == other.text && id == other.id && enabled == other.enabled
               && ticked == other.ticked;
    }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ShownItem; without it a failure would print raw bytes.
void PrintTo (const ShownItem& item, std::ostream* out)
{
    *out << (int) item.kind << " \"" << item.text << "\" " << item.id << (item.enabled ? " enabled" : " disabled")
         << (item.ticked ? " ticked" : "");
}

std::vector<ShownItem> itemsOf (const juce::PopupMenu& popup)
{
    std::vector<ShownItem> items;

    // The iterator is not asked to search recursively, so the entries of a submenu would not be
    // listed.
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        const auto& item = it.getItem();
        // The header flag is asked first, so an item with both flags set would count as a header.
        const auto kind = item.isSectionHeader ? ShownItem::Kind::header
                                               : (item.isSeparator ? ShownItem::Kind::separator : ShownItem::Kind::item);
        items.push_back ({ kind, item.text, item.itemID, item.isEnabled, item.isTicked });
    }

    return items;
}

// Headers have id 0 and no tick, yet count as enabled, because a juce menu item is enabled unless
// told otherwise.
ShownItem header (const char* text) { return { ShownItem::Kind::header, text, 0, true, false }; }
ShownItem item (const juce::String& text, int id, bool ticked = false) { return { ShownItem::Kind::item, text, id, true, ticked }; }
} // namespace

TEST (SettingsMenu, ListsItsItemsWithTheTicksOfTheState)
{
    // The two states differ in all three values, so the quality pair and the update item are each
    // seen both ticked and unticked.
    for (const auto& ticks : { menu::Ticks { 0, false, true }, menu::Ticks { 5, true, false } })
    {
        SCOPED_TRACE (ticks.currentSkinIndex);
        std::vector<ShownItem> expected {
            header ("PRESETS"),
            item ("Install Preset Pack...", 500),
            item ("Open Preset Folder", 501),
            header ("SKIN"),
        };

        // Skin i has the id 100 + i, so the seven skins take 100 to 106; with skin 5 current, only
        // 105 is ticked.
        for (int i = 0; i < 7; ++i)
            expected.push_back (item (quillmere::getSkin (i).name, 100 + i, i == ticks.currentSkinIndex));

        // Both quality items follow one flag, so exactly one of them is ticked. The version line
        // at the end is disabled and cannot be chosen.
        for (const auto& rest : { header ("CPU"),
                                  item ("Full quality: 16 voices", 200, ! ticks.cpuFriendly),
                                  item ("CPU friendly: 8 voices, lighter unison", 201, ticks.cpuFriendly),
                                  header ("UPDATES"),
                                  item ("Check for updates now", 600),
                                  item ("Check for updates automatically", 601, ticks.automaticUpdateChecks),
                                  ShownItem { ShownItem::Kind::separator, {}, 0, true, false },
                                  item (juce::String ("Visit ") + QUILLMERE_WEBSITE_NAME + " for more devices", 300),
                                  ShownItem { ShownItem::Kind::item, "Quillmere 1.0.8", 900, false, false } })
            expected.push_back (rest);

        EXPECT_EQ (itemsOf (menu::build (ticks)), expected);
    }
}

TEST (SettingsMenu, SkinItemsCarryTheirAccent)
{
    std::vector<juce::Colour> colours;
    const auto popup = menu::build ({});
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
        if (it.getItem().itemID >= 100 && it.getItem().itemID < 107)
            colours.push_back (it.getItem().colour);

    // Without this count an empty list would slip through the loop below.
    ASSERT_EQ (colours.size(), 7u);
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ (colours[i], juce::Colour (quillmere::getSkin ((int) i).accent));
}

TEST (SettingsMenu, TicksAreReadFromTheLiveState)
{
    // Declared before the processor, so the folder outlives it. It starts without a settings file,
    // and a missing autoUpdateCheck has to read as on.
    quillmere::test::ScopedUserDataFolder userData;
    QuillmereSynthAudioProcessor processor;

    quillmere::applySkin (2, false);
    processor.setCpuFriendly (true);
    const auto ticks = menu::readTicks (processor);
    EXPECT_EQ (ticks.currentSkinIndex, 2);
    EXPECT_TRUE (ticks.cpuFriendly);
    EXPECT_TRUE (ticks.automaticUpdateChecks);
}

TEST (SettingsMenu, AutomaticChecksAreOnUnlessTheSettingIsExactlyZero)
{
    quillmere::test::ScopedUserDataFolder userData;

    // Missing, then each stored text: whether the item shows ticked, and what choosing it writes.
    const struct
    {
        const char* stored;
        bool ticked;
        const char* written;
    } cases[] = { { nullptr, true, "0" }, { "0", false, "1" }, { "1", true, "0" },
                  { "00", true, "0" }, { "", true, "0" }, { " 0", true, "0" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored == nullptr ? "missing" : c.stored);
        // The toggle of the round before wrote a file; it has to go, or the missing case and the
        // others would not start from a known state.
        userData.getSettingsFile().deleteFile();
        if (c.stored != nullptr)
            quillmere::writeSettings ({ { "autoUpdateCheck", c.stored } });

        EXPECT_EQ (menu::automaticUpdateChecksAreOn(), c.ticked);
        menu::toggleAutomaticUpdateChecks();
        // The toggle goes by the state shown and not by the text: "00" shows ticked, so choosing
        // the item writes "0", and only a stored "0" leads to "1".
        EXPECT_EQ (quillmere::readSetting ("autoUpdateCheck", "missing"), c.written);
    }
}

TEST (SettingsMenu, OpeningThePresetFolderCreatesItAndHandsItToTheFileBrowser)
{
    quillmere::test::ScopedUserDataFolder userData;
    quillmere::test::FakeXdgOpen opener;
    const auto presets = userData.getFolder().getChildFile ("Presets");
    // If the folder were already there, the check after the call could not show that opening
    // creates it.
    ASSERT_FALSE (presets.exists());

    menu::openPresetsFolder();
    EXPECT_TRUE (presets.isDirectory());
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray (presets.getFullPathName()));
}

TEST (SettingsMenu, TheWebsiteItemOpensTheHomePage)
{
    quillmere::test::FakeXdgOpen opener;
    menu::visitMakerWebsite();
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray (QUILLMERE_HOMEPAGE));
}

TEST (SettingsButton, DrawsAGearWithAHoleInTheAccentAndTheHighlightWhenHovered)
{
    quillmere::applySkinColours (1);
    QuillmereSettingsButton gear;
    gear.setSize (28, 25);

    // Hands the two state flags straight to paintButton, so the case needs neither a window nor a
    // mouse.
    const auto draw = [&gear] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 28, 25, true);
        juce::Graphics g (image);
        gear.paintButton (g, highlighted, down);
        return image;
    };

    // Centre (14, 12.5): the ring between the hole (radius 2.4) and the tooth roots (5.6).
    const auto atRest = draw (false, false);
    // Pixel (14, 8) has its middle at (14.5, 8.5), about 4.0 from the centre, and (17, 12) lies
    // 3.5 away, so both fall on the ring. Pixel (14, 12) is 0.5 away, inside the hole, and must
    // differ from the accent even at the wide tolerance of 60.
    EXPECT_TRUE (quillmere::test::pixelNear (atRest, 14, 8, SkinPalette::accent, 12)) << quillmere::test::describePixel (atRest, 14, 8);
    EXPECT_TRUE (quillmere::test::pixelNear (atRest, 17, 12, SkinPalette::accent, 12));
    EXPECT_FALSE (quillmere::test::pixelNear (atRest, 14, 12, SkinPalette::accent, 60)) << "the hole";
    // This pixel lies about 13 from the centre, far outside the tooth roots, where the plain face
    // of the button shows.
    EXPECT_TRUE (quillmere::test::pixelNear (atRest, 3, 4, quillmere::colours::controlBackground.brighter (0.04f), 10))
        << quillmere::test::describePixel (atRest, 3, 4);

    const auto hovered = draw (true, false);
    EXPECT_TRUE (quillmere::test::pixelNear (hovered, 14, 8, SkinPalette::highlight, 12));

    // The face lifts while hovered and more while pressed.
    const auto brightness = [] (const juce::Image& image) { return image.getPixelAt (3, 4).getBrightness(); };
    const auto pressed = draw (false, true);
    EXPECT_LT (brightness (atRest), brightness (hovered));
    EXPECT_LT (brightness (hovered), brightness (pressed));
}
