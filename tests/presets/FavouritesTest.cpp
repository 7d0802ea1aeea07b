/*
 * Exercises the favourites list on real files in a per-test user data folder, first through the
 * free functions and then through PresetLibrary. setFavourite changes Favorites.xml and
 * loadFavourites reads it back as paths relative to the Presets folder, with backslashes whatever
 * the platform. The last test drives the star button: loadPreset picks the current preset,
 * toggleFavourite marks it, and button state, menu and file are compared after the steps.
 */
#include "PresetsTestSupport.h"

#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/Favourites.h"
#include "presets/PresetLibrary.h"
#include "formats/SafeXml.h"

using namespace quillmere;

namespace
{
// Compared word for word with the tooltip from getFavouriteButtonState, so a change of wording in
// the library has to be made here too.
constexpr const char* noPresetTip = "Load or save a preset to make it a favourite";
constexpr const char* favouriteTip = "A favourite: click to remove it from FAVORITES";
constexpr const char* addTip = "Click to add this preset to FAVORITES at the top of the preset menu";
} // namespace

class Favourites : public test::UserDataTest
{
protected:
    juce::File favouritesFile() const { return userData.getChildFile ("Favorites.xml"); }
};

TEST_F (Favourites, FileFormatAndRoundTrip)
{
    EXPECT_EQ (getFavouritesFile (presets()), favouritesFile());
    EXPECT_TRUE (loadFavourites (presets()).isEmpty());

    setFavourite (presets(), presets().getChildFile ("Bass/Deep.qmpreset"), true);
    EXPECT_EQ (favouritesFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<FAVORITES>\r\n  <PRESET path=\"Bass\\Deep.qmpreset\"/>\r\n</FAVORITES>\r\n");

    setFavourite (presets(), presets().getChildFile ("Packs/Techno/Leads/Saw.qmpreset"), true);
    setFavourite (presets(), presets().getChildFile ("Bass/Deep.qmpreset"), true); // no duplicate
    // Marking order is kept and the second marking of Deep adds nothing, so three calls leave two
    // entries.
    EXPECT_EQ (loadFavourites (presets()), (juce::StringArray { "Bass\\Deep.qmpreset", "Packs\\Techno\\Leads\\Saw.qmpreset" }));

    // Removing the last entry leaves a file with an empty FAVORITES root; the file itself is not
    // deleted.
    setFavourite (presets(), presets().getChildFile ("Bass/Deep.qmpreset"), false);
    setFavourite (presets(), presets().getChildFile ("Packs/Techno/Leads/Saw.qmpreset"), false);
    const auto xml = readXmlFile (favouritesFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "FAVORITES");
    EXPECT_EQ (xml->getNumChildElements(), 0);

    // An empty File, which stands for no preset, must add no entry.
    setFavourite (presets(), {}, true);
    EXPECT_TRUE (loadFavourites (presets()).isEmpty());
}

TEST_F (Favourites, ForeignAndMalformedFiles)
{
    struct Case
    {
        juce::String text;
        juce::StringArray read;
        // Whether the unreadable text must turn up unchanged in Favorites.xml.bad once the next
        // change has replaced the file.
        bool keptAside;
    };

    // Reading is lenient about form but not about syntax. Duplicates collapse to one entry; in the
    // second case a foreign root and a lower-case preset tag are accepted, ITEM is skipped, and
    // PRESET without a path reads as an empty string. An unclosed root, an entity that refers to
    // itself and plain text give an empty list.
    const Case cases[] = {
        { "<FAVORITES><PRESET path=\"Bass\\A.qmpreset\"/><PRESET path=\"Bass\\A.qmpreset\"/></FAVORITES>", { "Bass\\A.qmpreset" }, false },
        { "<OTHER><preset path=\"Bass\\A.qmpreset\" extra=\"x\"/><ITEM path=\"Bass\\B.qmpreset\"/><PRESET/></OTHER>",
          { "Bass\\A.qmpreset", "" }, false },
        { "<FAVORITES><PRESET path=\"Bass\\A.qmpreset\"/>", {}, true },
        { "<!DOCTYPE f [<!ENTITY a \"&a;\">]><FAVORITES><PRESET path=\"&a;\"/></FAVORITES>", {}, true },
        { "garbage", {}, true },
    };

    const auto bad = userData.getChildFile ("Favorites.xml.bad");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // A copy left by the previous case would otherwise satisfy the existence check below.
        bad.deleteFile();
        test::writeFile (favouritesFile(), c.text);
        EXPECT_EQ (loadFavourites (presets()), c.read);

        // The next change rewrites the file cleanly from what was read.
        setFavourite (presets(), presets().getChildFile ("Keys/New.qmpreset"), true);
        // The new favourite goes after whatever was read, so the second case ends as A, the empty
        // string and New: even the empty entry survives the rewrite.
        auto expected = c.read;
        expected.add ("Keys\\New.qmpreset");
        EXPECT_EQ (loadFavourites (presets()), expected);
        EXPECT_EQ (readXmlFile (favouritesFile())->getTagName(), "FAVORITES");
        EXPECT_EQ (bad.existsAsFile(), c.keptAside);

        if (c.keptAside)
        {
            EXPECT_EQ (bad.loadFileAsString(), c.text);
        }
    }
}

TEST_F (Favourites, FailedWritesLoseOnlyTheChange)
{
    setFavourite (presets(), presets().getChildFile ("Bass/Deep.qmpreset"), true);
    const auto before = favouritesFile().loadFileAsString();

#if JUCE_LINUX || JUCE_MAC
    {
        // The XML with two favourites is longer than 50 bytes, so the write fails part way. The
        // braces end the limit before the file is read back.
        const test::FileSizeLimit limit (50);
        setFavourite (presets(), presets().getChildFile ("Bass/Other.qmpreset"), true);
    }
    EXPECT_EQ (favouritesFile().loadFileAsString(), before);
#endif

    // A plain file now has the name of the user data folder, so the folder cannot be created. The
    // change is dropped and the file in its place must stay untouched.
    userData.deleteRecursively();
    test::writeFile (userData, "in the way");
    setFavourite (presets(), presets().getChildFile ("Bass/Other.qmpreset"), true);
    EXPECT_EQ (userData.loadFileAsString(), "in the way");
}

TEST_F (Favourites, TheStarFollowsTheCurrentPreset)
{
    const auto deep = test::writePreset (presets().getChildFile ("Bass"), "Deep.qmpreset", "Deep");
    test::writePreset (presets().getChildFile ("Bass"), "Acid.qmpreset", "Acid");
    const auto saw = test::writePreset (presets().getChildFile ("Packs/Techno/Leads"), "Saw.qmpreset", "Saw");

    QuillmereSynthAudioProcessor processor;
    PresetLibrary library (processor, {});
    // The list is now Acid 0, Deep 1, Saw 2, with the category folder ahead of the pack. The
    // indices below rely on that order.
    library.refreshPresetList ({});

    struct Expected
    {
        bool enabled, ticked;
        const char* tooltip;
    };

    // Captures the library by reference, so every call reads the state as it is at that moment.
    const auto expectStar = [&] (Expected e)
    {
        const auto state = library.getFavouriteButtonState();
        EXPECT_EQ (state.enabled, e.enabled);
        EXPECT_EQ (state.ticked, e.ticked);
        EXPECT_EQ (state.tooltip, e.tooltip);
    };

    expectStar ({ false, false, noPresetTip });
    library.toggleFavourite(); // nothing to mark
    // Toggling without a current preset must not even create the file.
    EXPECT_FALSE (favouritesFile().exists());

    ASSERT_TRUE (library.loadPreset (2).isEmpty()); // the pack preset
    expectStar ({ true, false, addTip });
    library.toggleFavourite();
    expectStar ({ true, true, favouriteTip });
    EXPECT_EQ (loadFavourites (presets()), juce::StringArray { "Packs\\Techno\\Leads\\Saw.qmpreset" });

    ASSERT_TRUE (library.loadPreset (1).isEmpty()); // Deep
    library.toggleFavourite();

    // Listed first in list order, whatever the order of marking; the selection stays.
    EXPECT_EQ (library.getPresetMenu().favourites, (std::vector<size_t> { 1, 2 }));
    EXPECT_EQ (library.getCurrentPresetFile(), deep);
    // Deep has list index 1, and item ids are the index plus 2.
    EXPECT_EQ (library.getSelectedItemId(), 3);

    // Two clicks add and remove.
    library.toggleFavourite();
    expectStar ({ true, false, addTip });
    EXPECT_EQ (library.getPresetMenu().favourites, (std::vector<size_t> { 2 }));

    library.loadInitPreset();
    // Init has no file behind it, so the star goes back to disabled although a preset was current
    // before.
    expectStar ({ false, false, noPresetTip });

    // A renamed file matches nothing, and the favourite stays in the file.
    ASSERT_TRUE (saw.moveFileTo (saw.getSiblingFile ("Saw Renamed.qmpreset")));
    library.refreshPresetList ({});
    EXPECT_TRUE (library.getPresetMenu().favourites.empty());
    // The menu shows favourites that match a listed file, while Favorites.xml keeps the unmatched
    // path. Renaming the file back would let it match again.
    EXPECT_EQ (loadFavourites (presets()).size(), 1);
}
