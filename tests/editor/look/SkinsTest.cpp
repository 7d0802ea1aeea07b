/*
 * These tests check how a skin name stored in the settings file becomes an index, and what
 * applying a skin does to the shared SkinPalette values and to that file. Each test or case makes
 * a ScopedUserDataFolder before it calls the skin functions, so the settings file it looks at is
 * its own. SkinPalette is static, so its values outlive a test, and a test must not assume a
 * starting state unless it runs in a fresh process.
 */
#include "GuiTestSupport.h"

#include "editor/look/Skins.h"
#include "formats/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
using quillmere::test::ScopedUserDataFolder;

void writeSettingsText (const ScopedUserDataFolder& folder, const juce::String& text)
{
    ASSERT_TRUE (folder.getSettingsFile().replaceWithText (text));
}

// A file that cannot be read gives an empty string, so a comparison with a skin name fails
// normally and no null pointer is followed.
juce::String storedSkin (const ScopedUserDataFolder& folder)
{
    const auto xml = quillmere::readXmlFile (folder.getSettingsFile());
    return xml != nullptr ? xml->getStringAttribute ("skin") : juce::String();
}
} // namespace

TEST (Skins, NoSettingsFileGivesAmberAndWritesNothing)
{
    ScopedUserDataFolder folder;
    EXPECT_EQ (quillmere::loadSavedSkinIndex(), 4);
    EXPECT_FALSE (folder.getSettingsFile().exists());
}

TEST (Skins, SavedNameIsLookedUpExactlyWhateverTheRootTag)
{
    struct Case
    {
        const char* text;
        int expected;
    };

    // The match is case-sensitive: "Green" gives 6 but "green" gives 4, the same fallback as an
    // unknown name, a missing attribute or text that does not parse.
    const Case cases[] = {
        { "<QUILLMERE_SETTINGS skin=\"Green\"/>", 6 },
        { "<QUILLMERE_SETTINGS skin=\"green\"/>", 4 },
        { "<QUILLMERE_SETTINGS skin=\"Teal\"/>", 4 },
        { "<QUILLMERE_SETTINGS/>", 4 },
        { "<OTHER skin=\"Blue\"/>", 1 },
        { "not xml at all", 4 },
    };

    for (const auto& c : cases)
    {
        ScopedUserDataFolder folder;
        writeSettingsText (folder, c.text);
        EXPECT_EQ (quillmere::loadSavedSkinIndex(), c.expected) << c.text;
    }
}

TEST (Skins, ApplyClampsTheIndexAndSavesTheClampedName)
{
    ScopedUserDataFolder folder;

    // -3 is raised to 0 and 9 is lowered to 6, while 2 passes unchanged. The saved name belongs to
    // the clamped index.
    for (const auto& [index, expected, name] : { std::tuple { -3, 0, "Walnut" }, std::tuple { 9, 6, "Green" }, std::tuple { 2, 2, "Pink" } })
    {
        quillmere::applySkin (index, true);
        EXPECT_EQ (SkinPalette::currentSkinIndex, expected);
        EXPECT_TRUE (SkinPalette::skinApplied);
        EXPECT_EQ (storedSkin (folder), juce::String (name));

        const auto& row = quillmere::getSkin (expected);
        EXPECT_EQ (SkinPalette::accent, juce::Colour (row.accent));
        EXPECT_EQ (SkinPalette::highlight, juce::Colour (row.highlight));
        EXPECT_EQ (SkinPalette::oscillatorColours[0], juce::Colour (row.accent));
        EXPECT_EQ (SkinPalette::oscillatorColours[1], juce::Colour (row.accent2));
        EXPECT_EQ (SkinPalette::oscillatorColours[2], juce::Colour (row.accent3));
        EXPECT_EQ (SkinPalette::oscillatorColours[3], juce::Colour (row.accent4));
    }
}

TEST (Skins, ApplyWithoutSaveWritesNothing)
{
    ScopedUserDataFolder folder;
    quillmere::applySkin (5, false);
    EXPECT_EQ (SkinPalette::currentSkinIndex, 5);
    EXPECT_FALSE (folder.getSettingsFile().exists());
}

TEST (Skins, ColoursAloneLeaveTheAppliedFlag)
{
    ScopedUserDataFolder folder;
    // An earlier applySkin in the same process would have left skinApplied true, and the check for
    // false below would then fail.
    QUILLMERE_REQUIRE_FRESH_PROCESS();
    quillmere::applySkinColours (3);
    EXPECT_EQ (SkinPalette::currentSkinIndex, 3);
    EXPECT_EQ (SkinPalette::accent, juce::Colour (0xffff4a3d));
    EXPECT_FALSE (SkinPalette::skinApplied);
    EXPECT_FALSE (folder.getSettingsFile().exists());
}
