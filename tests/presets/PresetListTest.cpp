/*
 * Checks how preset files on disk become an ordered list, how stepping and lookup work on that
 * list, and how the preset menu is built from it. The fixture writes one tree of listed and
 * rejected presets before each test, and the tests scan it afresh. Expectations refer to entries
 * by index, so adding, removing or renaming a listed preset in the fixture shifts numbers in
 * several tests.
 */
#include "PresetsTestSupport.h"

#include "presets/Favourites.h"
#include "presets/PresetList.h"

using namespace quillmere;
using quillmere::test::UserDataTest;
using quillmere::test::writePreset;

namespace
{
// Joins pack, category and name with bars so that one comparison covers both content and order. A
// preset outside Packs has an empty pack, which gives a leading bar, as in "|Bass|Apple".
juce::StringArray namesOf (const PresetList& list)
{
    juce::StringArray names;

    for (const auto& entry : list)
        names.add (entry.pack + "|" + entry.category + "|" + entry.name);

    return names;
}
} // namespace

class PresetListTest : public UserDataTest
{
protected:
    void SetUp() override
    {
        // Must run first: it sets the user data path from which presets() is derived.
        UserDataTest::SetUp();
        const auto p = presets();
        // Written in the reverse of the expected order, with numbers that tell natural order (2
        // before 10) from plain text order (10 before 2).
        writePreset (p.getChildFile ("Pads"), "Pad 10.qmpreset", "Pad Ten");
        writePreset (p.getChildFile ("Pads"), "Pad 2.qmpreset", "Pad Two", "Bass"); // its category attribute is not its folder
        writePreset (p.getChildFile ("Bass"), "Banana.qmpreset", "Banana");
        // The lower-case file name must still sort before Banana, and the spaces around the
        // display name must be gone in the list.
        writePreset (p.getChildFile ("Bass"), "apple.qmpreset", "  Apple  ");
        writePreset (p.getChildFile ("Other"), "Same.qmpreset", "Twin");
        writePreset (p.getChildFile ("Other"), "Same 2.qmpreset", "Twin");
        writePreset (p.getChildFile ("Packs").getChildFile ("Zed Pack").getChildFile ("Leads"), "Z.qmpreset", "Zed Lead");
        writePreset (p.getChildFile ("Packs").getChildFile ("alpha pack").getChildFile ("Keys"), "K.qmpreset", "Alpha Keys");
        writePreset (p.getChildFile ("Packs").getChildFile ("alpha pack").getChildFile ("Bass"), "B.qmpreset", "Alpha Bass");
        // A pack folder without presets must add neither a list entry nor a pack to the menu.
        p.getChildFile ("Packs").getChildFile ("Empty Pack").getChildFile ("Bass").createDirectory();

        // None of these is listed.
        writePreset (p, "Top Level.qmpreset", "Top Level");
        writePreset (p.getChildFile ("Bass").getChildFile ("Sub"), "Nested.qmpreset", "Nested");
        writePreset (p.getChildFile ("Bass"), "Other Extension.xml", "Wrong Extension");
        test::writeFile (p.getChildFile ("Bass/No Name.qmpreset"), test::makePresetText ("   ", "Bass"));
        test::writeFile (p.getChildFile ("Bass/No Parameters.qmpreset"), "<QUILLMERE_PRESET name=\"x\"/>");
        test::writeFile (p.getChildFile ("Bass/Wrong Root.qmpreset"), "<PRESET name=\"x\"><PARAMETERS/></PRESET>");
        test::writeFile (p.getChildFile ("Bass/Broken.qmpreset"), "<QUILLMERE_PRESET name=\"x\"><PARAMETERS>");
        test::writeFile (p.getChildFile ("Bass/Entities.qmpreset"),
                         "<!DOCTYPE p [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                         "<QUILLMERE_PRESET name=\"&b;\"><PARAMETERS/></QUILLMERE_PRESET>");
        // Well-formed XML nested 100000 levels deep: the scan must leave it out and must not
        // exhaust the stack on the way.
        test::writeFile (p.getChildFile ("Bass/Deep.qmpreset"),
                         "<QUILLMERE_PRESET name=\"deep\"><PARAMETERS>" + juce::String::repeatedString ("<a>", 100000)
                             + juce::String::repeatedString ("</a>", 100000) + "</PARAMETERS></QUILLMERE_PRESET>");
        // A folder can bear the preset extension too, so the name alone must not get it listed.
        p.getChildFile ("Bass/Folder.qmpreset").createDirectory();
    }
};

TEST_F (PresetListTest, OrderIsCategoriesThenPacksWithNaturalFileNames)
{
    // Pads stand before Other, so categories follow an order of their own and not the alphabet.
    // Packs come after the own categories and sort without regard to case; byte order would put
    // Zed Pack before alpha pack.
    const juce::StringArray expected {
        "|Bass|Apple",         "|Bass|Banana",        "|Pads|Pad Two",       "|Pads|Pad Ten", "|Other|Twin",
        "|Other|Twin",         "alpha pack|Bass|Alpha Bass", "alpha pack|Keys|Alpha Keys", "Zed Pack|Leads|Zed Lead",
    };

    const auto list = scanPresetList (presets());
    EXPECT_EQ (namesOf (list), expected);
    ASSERT_EQ (list.size(), 9u);
    EXPECT_EQ (list[2].file, presets().getChildFile ("Pads/Pad 2.qmpreset"));
    // Presets that share a display name stay separate entries, told apart by their files.
    EXPECT_NE (list[4].file, list[5].file);
}

TEST_F (PresetListTest, NoPresetsFolderGivesAnEmptyList)
{
    presets().deleteRecursively();
    EXPECT_TRUE (scanPresetList (presets()).empty());
}

TEST_F (PresetListTest, SteppingWrapsAcrossCategoriesAndPacks)
{
    const auto list = scanPresetList (presets());
    const auto last = list.size() - 1;

    struct Case
    {
        juce::File current;
        int delta;
        size_t expected;
    };

    // With nine entries last is 8, so +1 from 8 gives 0 and -1 from 0 gives 8. Without a usable
    // current file, a step forward lands on 0 and a step back on 8.
    const Case cases[] = {
        { list[0].file, +1, 1 },
        { list[1].file, +1, 2 },      // Bass to Pads
        { list[5].file, +1, 6 },      // own presets to the first pack
        { list[6].file, -1, 5 },
        { list[last].file, +1, 0 },   // wraps to the first
        { list[0].file, -1, last },   // wraps to the last
        { {}, +1, 0 },                // no current preset
        { {}, -1, last },
        { presets().getChildFile ("Bass/gone.qmpreset"), +1, 0 }, // a file that does not exist is no current preset
    };

    for (const auto& c : cases)
    {
        const auto index = stepPresetIndex (list, c.current, c.delta);
        ASSERT_TRUE (index.has_value());
        EXPECT_EQ (*index, c.expected) << c.current.getFullPathName() << " " << c.delta;
    }

    EXPECT_FALSE (stepPresetIndex ({}, list[0].file, +1).has_value());

    // A listed path that differs from the current file only in letter case is the same preset.
    auto renamed = list;
    renamed[1].file = presets().getChildFile ("bass/BANANA.qmpreset");
    EXPECT_EQ (findPresetEntry (renamed, list[1].file), std::optional<size_t> (1));
}

TEST_F (PresetListTest, MenuHasFavouritesCategoriesAndPacks)
{
    auto list = scanPresetList (presets());
    // Favourites are paths relative to the presets folder. The first two are entries 8 and 1; the
    // third matches no listed file and must be dropped.
    const juce::StringArray favourites { "Packs\\Zed Pack\\Leads\\Z.qmpreset", "Bass\\Banana.qmpreset", "Bass\\Gone.qmpreset" };
    const auto menu = buildPresetMenu (list, favourites, presets());

    EXPECT_EQ (menu.favourites, (std::vector<size_t> { 1, 8 })); // list order, not the order of marking

    ASSERT_EQ (menu.categories.size(), 3u);
    EXPECT_EQ (menu.categories[0].name, "Bass");
    EXPECT_EQ (menu.categories[0].entries, (std::vector<size_t> { 0, 1 }));
    EXPECT_EQ (menu.categories[1].name, "Pads");
    EXPECT_EQ (menu.categories[2].name, "Other");

    ASSERT_EQ (menu.packs.size(), 2u);
    EXPECT_EQ (menu.packs[0].name, "alpha pack");
    ASSERT_EQ (menu.packs[0].categories.size(), 2u);
    EXPECT_EQ (menu.packs[0].categories[1].name, "Keys");
    EXPECT_EQ (menu.packs[1].name, "Zed Pack");

    EXPECT_TRUE (buildPresetMenu (list, {}, presets()).favourites.empty());
}

TEST_F (PresetListTest, RelativePathsUseBackslashes)
{
    EXPECT_EQ (getRelativePresetPath (presets(), presets().getChildFile ("Bass/Deep.qmpreset")), "Bass\\Deep.qmpreset");
    // No pack folder P is on disk, so the result has to come from the two paths alone.
    EXPECT_EQ (getRelativePresetPath (presets(), presets().getChildFile ("Packs/P/Bass/Deep.qmpreset")),
               "Packs\\P\\Bass\\Deep.qmpreset");
}
