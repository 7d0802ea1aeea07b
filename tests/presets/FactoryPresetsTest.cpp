/*
 * Installs presets into a test's own folder and reads the resulting files back. Most tests use a
 * list built in memory that mixes installable presets with ones to be skipped; the later ones use
 * the set embedded in the program. Several run the install twice with a change in between, because
 * the marker file left by the first run decides whether the second does anything.
 */
#include "PresetsTestSupport.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetFiles.h"
#include "presets/PresetList.h"

#include <string>

using namespace quillmere;
using quillmere::test::UserDataTest;

namespace
{
// Seven categories with fifteen presets each give the 105 files expected below.
const char* factoryCategories[] = { "Bass", "Chords", "Effects", "Keys", "Leads", "Pads", "Sequences" };
} // namespace

// The resources hold raw pointers into the strings in texts, so texts must stay unchanged once
// SetUp has filled in the pointers.
class FactoryInstall : public UserDataTest
{
protected:
    std::vector<std::string> texts;
    std::vector<EmbeddedPreset> resources;

    // Leaves the data pointer null because a later push_back may move the strings. Both vectors
    // grow together, so an index means the same preset in each.
    void add (const juce::String& fileName, const juce::String& text)
    {
        texts.push_back (text.toStdString());
        resources.push_back ({ fileName, nullptr, 0 });
    }

    void SetUp() override
    {
        UserDataTest::SetUp();

        for (const auto* category : factoryCategories)
            for (int i = 1; i <= 15; ++i)
            {
                const auto name = juce::String (category) + " Sound " + juce::String (i);
                add (name + ".qmpreset", test::makePresetText (name, category));
            }

        // Resources the install skips.
        add ("Empty.qmpreset", "");
        add ("Garbage.qmpreset", "garbage");
        add ("Wrong Root.qmpreset", "<OTHER name=\"x\" category=\"Bass\"><PARAMETERS/></OTHER>");
        add ("No Name.qmpreset", test::makePresetText ("  ", "Bass"));
        // Categories are matched with their case, so "bass" does not count as "Bass".
        add ("Lower Category.qmpreset", test::makePresetText ("Lower", "bass"));
        add ("Empty Category.qmpreset", "<QUILLMERE_PRESET name=\"Empty Category\" category=\"\"><PARAMETERS/></QUILLMERE_PRESET>");
        // Windows reserves "con" as a device name. The preset's inner name matters here, since the
        // installed file is named after it and not after the resource.
        add ("Device.qmpreset", test::makePresetText ("con", "Bass"));

        // Runs after the last text is added, when the strings no longer move.
        for (size_t i = 0; i < texts.size(); ++i)
        {
            resources[i].data = texts[i].data();
            resources[i].size = texts[i].size();
        }

        // Has no entry in texts, so it comes after the loop, where it cannot shift the shared
        // indexes.
        resources.push_back ({ "Missing.qmpreset", nullptr, 0 });
    }
};

TEST_F (FactoryInstall, FirstStartWritesEveryCategoryAndTheMarker)
{
    installFactoryPresets (presets(), resources);

    for (const auto* category : factoryCategories)
    {
        const auto folder = presets().getChildFile (category);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 15) << category;
        const auto text = folder.getChildFile (juce::String (category) + " Sound 7.qmpreset").loadFileAsString();
        EXPECT_TRUE (text.contains ("<QUILLMERE_PRESET")) << category;
        EXPECT_FALSE (text.containsChar ('\r')) << category;
    }

    // A skipped preset must not end up in a fallback category either.
    EXPECT_FALSE (presets().getChildFile ("Other").exists());
    // 113 resources go in, and the eight unusable ones leave 7 x 15 = 105 files.
    EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, true, "*.qmpreset").size(), 105);

    const auto marker = presets().getChildFile (".factory-presets-v2");
    EXPECT_EQ (getFactoryMarkerFile (presets()), marker);
    // The marker ends in a carriage return and line feed, unlike the presets, which must contain
    // no carriage return.
    EXPECT_EQ (marker.loadFileAsString(), "Quillmere factory presets v2 installed.\r\n");

    EXPECT_EQ (scanPresetList (presets()).size(), 105u);
}

TEST_F (FactoryInstall, ExistingFilesAreNeverOverwritten)
{
    installFactoryPresets (presets(), resources);
    const auto modified = presets().getChildFile ("Bass/Bass Sound 1.qmpreset");
    const auto deleted = presets().getChildFile ("Keys/Keys Sound 3.qmpreset");
    // The added parameter makes this text differ from the resource, so an overwrite would show in
    // the comparison at the end.
    modified.replaceWithText (test::makePresetText ("Bass Sound 1", "Bass", "<PARAM id=\"master_output\" value=\"-9.0\"/>"));
    const auto modifiedText = modified.loadFileAsString();
    deleted.deleteFile();

    // With the marker present nothing happens at all.
    installFactoryPresets (presets(), resources);
    EXPECT_FALSE (deleted.exists());

    // Without it the missing file comes back and the user's version stays.
    presets().getChildFile (".factory-presets-v2").deleteFile();
    installFactoryPresets (presets(), resources);
    EXPECT_TRUE (deleted.existsAsFile());
    EXPECT_EQ (modified.loadFileAsString(), modifiedText);
    EXPECT_TRUE (presets().getChildFile (".factory-presets-v2").existsAsFile());
}

TEST_F (FactoryInstall, NamesCannotLeaveTheCategoryFolder)
{
    const std::string text = test::makePresetText ("../../Escaped", "Bass").toStdString();
    installFactoryPresets (presets(), { { "Escape.qmpreset", text.data(), text.size() } });

    // The slashes are dropped and the dots stay, so "../../Escaped" becomes "....Escaped" inside
    // Bass.
    EXPECT_TRUE (presets().getChildFile ("Bass/....Escaped.qmpreset").existsAsFile());
    // Searches from root, not just the presets folder, so that a copy written elsewhere below it
    // would raise the count.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*.qmpreset").size(), 1);
}

TEST_F (FactoryInstall, MarkerMustBeAFile)
{
    // Made before the first install, so the marker's path is already taken by a folder.
    presets().getChildFile (".factory-presets-v2").createDirectory();
    installFactoryPresets (presets(), resources);
    presets().getChildFile ("Bass/Bass Sound 1.qmpreset").deleteFile();
    installFactoryPresets (presets(), resources);

    // A folder of the marker's name counts as no marker: the install runs every time.
    EXPECT_TRUE (presets().getChildFile ("Bass/Bass Sound 1.qmpreset").existsAsFile());
    EXPECT_TRUE (presets().getChildFile (".factory-presets-v2").isDirectory());
}

TEST_F (FactoryInstall, NoMarkerWhenThePresetsFolderCannotBeMade)
{
    // A plain file takes the place of the folder, so nothing can be created beneath it. The
    // install has to give up and leave that file's text as it was.
    test::writeFile (userData, "a file where the folder should be");
    installFactoryPresets (presets(), resources);
    EXPECT_FALSE (presets().exists());
    EXPECT_EQ (userData.loadFileAsString(), "a file where the folder should be");
}

TEST (EmbeddedFactoryPresets, AreTheFactorySet)
{
    const auto embedded = getEmbeddedFactoryPresets();
    EXPECT_EQ (embedded.size(), 105u);

    for (const auto& preset : embedded)
    {
        EXPECT_TRUE (preset.fileName.endsWith (".qmpreset")) << preset.fileName;
        EXPECT_GT (preset.size, 0u) << preset.fileName;
    }
}

TEST_F (UserDataTest, TheEmbeddedSetInstallsFifteenPerCategoryWithLineFeeds)
{
    installFactoryPresets (presets(), getEmbeddedFactoryPresets());

    for (const auto* category : factoryCategories)
    {
        const auto files = presets().getChildFile (category).findChildFiles (juce::File::findFiles, false, "*.qmpreset");
        EXPECT_EQ (files.size(), 15) << category;

        for (const auto& file : files)
            EXPECT_FALSE (file.loadFileAsString().containsChar ('\r')) << file.getFullPathName();
    }

    EXPECT_TRUE (getFactoryMarkerFile (presets()).existsAsFile());
}

// A marker written for an empty list would stop a later install that does have presets.
TEST_F (UserDataTest, NoEmbeddedPresetsWriteNoMarker)
{
    installFactoryPresets (presets(), {});
    EXPECT_FALSE (getFactoryMarkerFile (presets()).exists());
}
