/*
 * Runs PresetLibrary against a real processor and real files: saving, loading, Init, stepping, and
 * finding the selection again after the panel is rebuilt. Tests write preset files, call
 * refreshPresetList so the list sees them, and then address presets by list index. Item id 0 means
 * nothing selected, 1 is Init, and a preset has its index plus 2. The processor outlives the
 * library, so after a rebuild the selection can come only from the file, name and category the
 * processor holds. Errors come back as a UserMessage, whose text is empty on success.
 */
#include "PresetsTestSupport.h"

#include "engine/QuillmereSynthAudioProcessor.h"
#include "platform/UserFolders.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "formats/SafeXml.h"

using namespace quillmere;

namespace
{
// The messages are matched word for word, which is how the tests tell one cause of failure from
// another.
constexpr const char* couldNotRead = "This preset file could not be read.";
constexpr const char* noParameterSet = "This file does not contain a parameter set.";
constexpr const char* enterAName = "Enter a name for this preset.";
constexpr const char* notAFileName = "That preset name cannot be used as a file name.";
constexpr const char* noFolder = "Quillmere could not create its preset folder in your user Application Support folder.";
constexpr const char* couldNotSave = "Quillmere could not save this preset.";
} // namespace

class PresetLibraryTest : public test::UserDataTest
{
protected:
    std::unique_ptr<QuillmereSynthAudioProcessor> processor;
    std::unique_ptr<PresetLibrary> library;

    void SetUp() override
    {
        UserDataTest::SetUp();
        // The library is built on a reference to the processor, so the processor has to exist
        // before rebuildPanel runs.
        processor = std::make_unique<QuillmereSynthAudioProcessor>();
        rebuildPanel();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the library goes while the processor it refers to is still
        // alive, and the base class cleans up last.
        library.reset();
        processor.reset();
        UserDataTest::TearDown();
    }

    // What the editor does at every opening and skin change: a new panel with a new library.
    void rebuildPanel()
    {
        // The new library is constructed before the assignment destroys the old one, so for a
        // moment both refer to the same processor. The empty vector means there are no factory
        // presets to install, which leaves the list to the files a test writes.
        library = std::make_unique<PresetLibrary> (*processor, std::vector<EmbeddedPreset> {});
        library->installFactoryPresets();
        library->refreshPresetList ({});
    }

    // setValueNotifyingHost expects the normalised 0 to 1 value, so the decibels are converted
    // through the parameter's own range first. output() reads the plain value back in decibels.
    void setOutput (float decibels)
    {
        auto* parameter = processor->parameters.getParameter ("master_output");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (decibels));
    }

    float output() const { return processor->parameters.getRawParameterValue ("master_output")->load(); }

    // Empty when the file is not in the list as last refreshed. Dereference it only where the file
    // is known to be listed.
    std::optional<size_t> indexOf (const juce::File& file) const { return findPresetEntry (library->getPresetList(), file); }

    // Returns the text alone, so a successful call compares equal to "". A message that is not
    // empty must also carry the preset title and the warning icon, which is checked here for every
    // test that goes through this helper.
    static juce::String messageOf (const UserMessage& message)
    {
        EXPECT_TRUE (message.isEmpty() || (message.title == "Quillmere Preset" && message.icon == UserMessage::Icon::warning));
        return message.text;
    }
};

TEST_F (PresetLibraryTest, SaveAsWritesTheFileAndSelectsIt)
{
    setOutput (-12.0f);
    // The arguments are the dialog result, the typed name and a category id counted from 1, so 3
    // is Keys after Bass and Chords. The spaces around the name must be gone from both the file
    // name and the stored name.
    EXPECT_EQ (messageOf (library->onSavePresetDialogClosed (1, "  Warm Keys  ", 3)), "");

    const auto file = presets().getChildFile ("Keys/Warm Keys.qmpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (library->getCurrentPresetFile(), file);
    EXPECT_EQ (processor->getCurrentPresetFile(), file);
    EXPECT_EQ (processor->getPresetName(), "Warm Keys");
    EXPECT_EQ (processor->getPresetCategory(), "Keys");
    ASSERT_TRUE (indexOf (file).has_value());
    EXPECT_EQ (library->getSelectedItemId(), (int) *indexOf (file) + 2);

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QUILLMERE_PRESET formatVersion=\"1\" name=\"Warm Keys\""));
    EXPECT_FALSE (text.containsChar ('\r'));

    const auto xml = readXmlFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("category"), "Keys");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAMETERS");
    // The file holds one child for each processor parameter, so a save records the whole sound and
    // not just what was changed.
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), (int) processor->getParameters().size());

    // Round trip: another sound, then the saved one back.
    setOutput (3.0f);
    EXPECT_EQ (messageOf (library->loadPreset (*indexOf (file))), "");
    // The output stood at 3 dB just before, so -12 can only have come from the file. The tolerance
    // covers the conversion to 0 to 1 and back.
    EXPECT_NEAR (output(), -12.0f, 1.0e-4f);
}

TEST_F (PresetLibraryTest, NamesAndCategoriesOfSaves)
{
    const juce::String longName = juce::String::repeatedString ("Long", 50);
    // The e after \xa9 is written as \x65 because a plain e is a hex digit and would be read as
    // part of the escape before it.
    const juce::String accented = juce::CharPointer_UTF8 ("Cr\xc3\xa8me Br\xc3\xbbl\xc3\xa9\x65 \xe9\x9f\xb3");

    struct Case
    {
        juce::String name, category, message, relativePath;
    };

    // An empty or blank name and a name that leaves no usable file name give different messages.
    // Categories must match exactly, so "bass" and "../.." both fall back to Other. The four ".."
    // of the outside case lose their slashes and leave eight dots in front of the name, inside
    // Bass.
    const Case cases[] = {
        { "", "Keys", enterAName, {} },
        { "   ", "Keys", enterAName, {} },
        { "???", "Keys", notAFileName, {} },
        { "con", "Keys", notAFileName, {} },
        { "A/B Pad", "Pads", {}, "Pads/AB Pad.qmpreset" },
        { "Deep", "bass", {}, "Other/Deep.qmpreset" },
        { "Elsewhere", "../..", {}, "Other/Elsewhere.qmpreset" },
        { "../x", "Bass", {}, "Bass/..x.qmpreset" },
        { "../../../../outside", "Bass", {}, "Bass/........outside.qmpreset" },
        { "~root", "Bass", {}, "Bass/~root.qmpreset" },
        { longName, "Leads", {}, "Leads/" + longName.substring (0, 128) + ".qmpreset" },
        { accented, "Keys", {}, "Keys/" + accented + ".qmpreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (messageOf (library->writePresetFile (c.name, c.category, {})), c.message);

        // A refused name has no file to look for.
        if (c.relativePath.isEmpty())
            continue;

        const auto file = presets().getChildFile (c.relativePath);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (library->getCurrentPresetFile(), file);

        const auto xml = readXmlFile (file);
        ASSERT_NE (xml, nullptr);
        // The XML and the processor keep the full trimmed name even where the file name was
        // stripped or cut: the 200 characters of longName stay whole here, while its file name has
        // 128.
        EXPECT_EQ (xml->getStringAttribute ("name"), c.name.trim());
        EXPECT_EQ (processor->getPresetName(), c.name.trim());
    }

    // Nothing was written anywhere but into the category folders.
    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*.qmpreset"))
        EXPECT_TRUE (file.getParentDirectory().getParentDirectory() == presets()) << file.getFullPathName();
}

TEST_F (PresetLibraryTest, FailedSavesLeaveEverythingAsItWas)
{
    // A successful save first, so there is a current preset and a file whose text the failures
    // below could damage.
    ASSERT_EQ (messageOf (library->writePresetFile ("Keeper", "Bass", {})), "");
    const auto keeper = presets().getChildFile ("Bass/Keeper.qmpreset");
    const auto text = keeper.loadFileAsString();

    // A file where the Keys folder should be.
    test::writeFile (presets().getChildFile ("Keys"), "in the way");
    // With a plain file called Keys the category folder cannot be created, which is reported
    // differently from a failed write.
    EXPECT_EQ (messageOf (library->writePresetFile ("New", "Keys", {})), noFolder);

#if JUCE_LINUX || JUCE_MAC
    {
        // The disk fills up while the preset is written over the old one.
        const test::FileSizeLimit limit (1000);
        // Another sound makes the new text differ from the old, so the unchanged file afterwards
        // proves that the failed write did not touch it. The limit ends with the braces, before
        // the file is read back.
        setOutput (-30.0f);
        EXPECT_EQ (messageOf (library->writePresetFile ("Keeper", "Bass", {})), couldNotSave);
    }
    EXPECT_EQ (keeper.loadFileAsString(), text);
#endif

    // Neither the failed save of New nor that of Keeper may change the current preset or its name.
    EXPECT_EQ (processor->getPresetName(), "Keeper");
    EXPECT_EQ (library->getCurrentPresetFile(), keeper);
}

TEST_F (PresetLibraryTest, ReadOnlyFolderReportsAFailedSave)
{
    // Under some accounts, such as root on Linux, a read-only folder still accepts writes, and
    // then the failure cannot be provoked. This is asked before the folder is locked.
    if (const auto reason = test::whyReadOnlyFoldersAcceptWrites (root); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    ASSERT_EQ (messageOf (library->writePresetFile ("Keeper", "Bass", {})), "");
    const auto text = presets().getChildFile ("Bass/Keeper.qmpreset").loadFileAsString();
    presets().getChildFile ("Bass").setReadOnly (true);

    // Overwriting a listed file and creating a new one must fail alike. The folder exists, so the
    // message is about the save and not about the folder.
    EXPECT_EQ (messageOf (library->writePresetFile ("Keeper", "Bass", {})), couldNotSave);
    EXPECT_EQ (messageOf (library->writePresetFile ("Another", "Bass", {})), couldNotSave);
    // Unlocked again so that the folder's contents can be removed afterwards.
    presets().getChildFile ("Bass").setReadOnly (false);
    EXPECT_EQ (presets().getChildFile ("Bass/Keeper.qmpreset").loadFileAsString(), text);
}

TEST_F (PresetLibraryTest, LoadFailuresChangeNothing)
{
    const auto bass = presets().getChildFile ("Bass");
    // The letters A to E fix the list order, because the entries sort by file name and not by the
    // name inside; by that name Bomb would come first. The indices in the cases below depend on
    // it.
    test::writePreset (bass, "A Good.qmpreset", "Good");
    test::writePreset (bass, "B Vanishing.qmpreset", "Vanishing");
    test::writePreset (bass, "C Changing.qmpreset", "Changing");
    test::writePreset (bass, "D Stripped.qmpreset", "Stripped");
    test::writePreset (bass, "E Bomb.qmpreset", "Bomb");
    library->refreshPresetList ({});
    ASSERT_EQ (library->getPresetList().size(), 5u);

    ASSERT_EQ (messageOf (library->loadPreset (0)), "");
    const auto good = bass.getChildFile ("A Good.qmpreset");
    // Changed after loading A Good, so a failed load that reset the parameters or reloaded the
    // preset would show up as a value other than -20.
    setOutput (-20.0f);

    // The files change on disk after the list was built.
    bass.getChildFile ("B Vanishing.qmpreset").deleteFile();
    test::writeFile (bass.getChildFile ("C Changing.qmpreset"), "<OTHER><PARAMETERS/></OTHER>");
    test::writeFile (bass.getChildFile ("D Stripped.qmpreset"), "<quillmere_preset name=\"Stripped\"/>");
    test::writeFile (bass.getChildFile ("E Bomb.qmpreset"),
                     "<!DOCTYPE p [<!ENTITY a \"&a;\">]><QUILLMERE_PRESET name=\"&a;\"><PARAMETERS/></QUILLMERE_PRESET>");

    // A vanished file, a wrong root and a self-referring entity count as unreadable, while a
    // proper root without parameters gets its own message. Indices 5 and 99 lie past the five
    // entries and are ignored without a message.
    const std::pair<size_t, const char*> cases[] = { { 1, couldNotRead }, { 2, couldNotRead }, { 3, noParameterSet },
                                                     { 4, couldNotRead }, { 5, "" }, { 99, "" } };

    for (const auto& [index, message] : cases)
    {
        // Taken before each attempt: a failed load must not be announced to whatever watches the
        // counter.
        const auto counter = processor->presetLoadCounter.load();
        EXPECT_EQ (messageOf (library->loadPreset (index)), message) << index;
        EXPECT_EQ (processor->presetLoadCounter.load(), counter);
        EXPECT_EQ (library->getCurrentPresetFile(), good);
        // A Good has index 0 and therefore id 2; the failed load must not move the selection.
        EXPECT_EQ (library->getSelectedItemId(), 2);
        EXPECT_NEAR (output(), -20.0f, 1.0e-4f);
    }
}

TEST_F (PresetLibraryTest, LowerCaseTagsLoad)
{
    test::writeFile (presets().getChildFile ("Bass/Lower.qmpreset"),
                     "<quillmere_preset name=\" Lower \" category=\"Bass\"><parameters>"
                     "<PARAM id=\"master_output\" value=\"-6.0\"/></parameters></quillmere_preset>");
    library->refreshPresetList ({});
    ASSERT_EQ (library->getPresetList().size(), 1u);
    // The name comes from the XML and is trimmed, so " Lower " is listed as "Lower".
    EXPECT_EQ (library->getPresetList()[0].name, "Lower");
    EXPECT_EQ (messageOf (library->loadPreset (0)), "");
    EXPECT_NEAR (output(), -6.0f, 1.0e-4f);
    EXPECT_EQ (processor->getPresetName(), "Lower");
}

TEST_F (PresetLibraryTest, InitResetsParametersButNotTheInstrumentSettings)
{
    // Both settings sit in the same state tree as the parameters, so an Init that replaced the
    // whole tree would lose them.
    processor->parameters.state.setProperty ("uiScale", 1.2, nullptr);
    processor->parameters.state.setProperty ("cpuFriendly", true, nullptr);
    setOutput (-24.0f);
    ASSERT_EQ (messageOf (library->writePresetFile ("Loud", "Bass", {})), "");

    // Moves the parameters away from their defaults by mirroring them, for example 0.2 to 0.8. A
    // default of exactly 0.5 stays where it is, so for such a parameter the check below cannot
    // show a reset.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (1.0f - parameter->getDefaultValue());

    const auto counter = processor->presetLoadCounter.load();
    library->loadInitPreset();

    // Init raises the counter by 2 and not by 1, so code that watches it should look for a change
    // and not for a single step.
    EXPECT_EQ (processor->presetLoadCounter.load(), counter + 2);
    EXPECT_EQ (library->getSelectedItemId(), 1);
    EXPECT_EQ (library->getCurrentPresetFile(), juce::File());
    EXPECT_EQ (processor->getPresetName(), "");
    EXPECT_EQ (processor->getPresetCategory(), "");
    EXPECT_EQ ((double) processor->parameters.state.getProperty ("uiScale"), 1.2);
    EXPECT_TRUE ((bool) processor->parameters.state.getProperty ("cpuFriendly"));

    for (auto* parameter : processor->getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // The default takes a trip through the plain value because convertFrom0to1 snaps to
            // the parameter's steps. With whole steps from 0 to 3, a default of 0.4 becomes 1.2,
            // snaps to 1 and comes back as 0.333, which is what Init leaves behind.
            const auto expected = ranged->convertTo0to1 (ranged->convertFrom0to1 (ranged->getDefaultValue()));
            EXPECT_NEAR (ranged->getValue(), expected, 1.0e-6f) << ranged->paramID;
        }
    }

    // After Init nothing is selected by a rebuild, and SAVE asks for a name.
    rebuildPanel();
    // Id 0 and not 1: the Init selection lived in the old library, and the processor has no file
    // or name from which a new one could find a preset.
    EXPECT_EQ (library->getSelectedItemId(), 0);
    const auto save = library->saveCurrentPreset();
    EXPECT_TRUE (save.needsSaveAsDialog);
    EXPECT_EQ (library->getSaveDialogDefaults().name, "");
    // With no current preset the dialog starts with an empty name and the fallback category.
    EXPECT_EQ (library->getSaveDialogDefaults().category, "Other");
}

TEST_F (PresetLibraryTest, SaveOverwritesTheListedFileAndSaveAsGoesToTheCategory)
{
    const auto packBass = presets().getChildFile ("Packs/Techno/Bass");
    test::writePreset (packBass, "Deep.qmpreset", "Deep Sub");
    // Both files carry the name Deep Sub inside, and neither file name matches it. The category
    // folder is listed first, so the pack preset has index 1.
    test::writePreset (presets().getChildFile ("Bass"), "Hand Named.qmpreset", "Deep Sub");
    library->refreshPresetList ({});
    ASSERT_EQ (library->getPresetList().size(), 2u);

    // SAVE on a pack preset writes into the pack's folder, under the entry's name.
    ASSERT_EQ (messageOf (library->loadPreset (1)), "");
    setOutput (-7.0f);
    const auto save = library->saveCurrentPreset();
    EXPECT_FALSE (save.needsSaveAsDialog);
    EXPECT_EQ (messageOf (save.message), "");
    // The file name is built from the preset's name and not taken from the loaded file, so Deep
    // Sub.qmpreset appears beside Deep.qmpreset, which remains. The new file becomes the current
    // one.
    EXPECT_TRUE (packBass.getChildFile ("Deep Sub.qmpreset").existsAsFile());
    EXPECT_TRUE (packBass.getChildFile ("Deep.qmpreset").existsAsFile());
    EXPECT_EQ (library->getCurrentPresetFile(), packBass.getChildFile ("Deep Sub.qmpreset"));

    // SAVE AS of the same preset writes into the category folder of the Presets folder.
    const auto defaults = library->getSaveDialogDefaults();
    EXPECT_EQ (defaults.name, "Deep Sub");
    EXPECT_EQ (defaults.category, "Bass");
    // Id 1 is Bass. The pack part of the current path plays no role here, unlike in SAVE.
    EXPECT_EQ (messageOf (library->onSavePresetDialogClosed (1, defaults.name, 1)), "");
    EXPECT_TRUE (presets().getChildFile ("Bass/Deep Sub.qmpreset").existsAsFile());

    // A cancelled dialog, or an impossible category id, as the dialog can give them.
    EXPECT_EQ (messageOf (library->onSavePresetDialogClosed (0, "Ignored", 1)), "");
    EXPECT_FALSE (presets().getChildFile ("Bass/Ignored.qmpreset").exists());
    // There are eight categories, so id 9 has no match and the preset goes to Other, without a
    // message.
    EXPECT_EQ (messageOf (library->onSavePresetDialogClosed (1, "Nowhere", 9)), "");
    EXPECT_TRUE (presets().getChildFile ("Other/Nowhere.qmpreset").existsAsFile());

    // The current file deleted behind the list's back: SAVE asks, prefilled from the entry.
    library->getCurrentPresetFile().deleteFile();
    // saveCurrentPreset checks the disk and not just its list. The entry is still in the list,
    // which is where the dialog's name and category come from.
    EXPECT_TRUE (library->saveCurrentPreset().needsSaveAsDialog);
    EXPECT_EQ (library->getSaveDialogDefaults().name, "Nowhere");
    EXPECT_EQ (library->getSaveDialogDefaults().category, "Other");
}

TEST_F (PresetLibraryTest, RebuildFindsExactlyTheLoadedFile)
{
    // A pack preset and a factory preset of the same name and category.
    test::writePreset (presets().getChildFile ("Bass"), "Deep Sub.qmpreset", "Deep Sub");
    // Name and category are the same in both files, so nothing but the path tells the pack preset
    // from the other one.
    const auto packFile = test::writePreset (presets().getChildFile ("Packs/Techno/Bass"), "Deep Sub.qmpreset", "Deep Sub");
    library->refreshPresetList ({});
    ASSERT_EQ (messageOf (library->loadPreset (*indexOf (packFile))), "");

    rebuildPanel();
    // The processor remembered the file, which takes precedence over a match by name.
    EXPECT_EQ (library->getCurrentPresetFile(), packFile);
    EXPECT_EQ (library->getSelectedItemId(), (int) *indexOf (packFile) + 2);

    // A restored host state carries another sound: the file no longer belongs to it, and the
    // rebuild falls back on the state's preset name and category.
    processor->setPresetNameAndCategory ("Bass", "Something Else");
    rebuildPanel();
    EXPECT_EQ (library->getSelectedItemId(), 0);
    EXPECT_EQ (library->getCurrentPresetFile(), juce::File());

    // The category comes before the name in this call. Setting the old name again does not bring
    // the remembered pack file back: the search goes by name and category, and the preset in the
    // Bass folder is found first.
    processor->setPresetNameAndCategory ("Bass", "Deep Sub");
    rebuildPanel();
    EXPECT_EQ (library->getCurrentPresetFile(), presets().getChildFile ("Bass/Deep Sub.qmpreset"));
}

TEST_F (PresetLibraryTest, RebuildAfterTheFileWasDeletedSelectsByName)
{
    const auto bass = presets().getChildFile ("Bass");
    test::writePreset (bass, "Original.qmpreset", "Wobble");
    // A second file with the same name inside, so that a match by name is still possible once the
    // first is gone.
    test::writePreset (bass, "Z Copy.qmpreset", "Wobble");
    library->refreshPresetList ({});
    ASSERT_EQ (messageOf (library->loadPreset (0)), "");

    bass.getChildFile ("Original.qmpreset").deleteFile();
    rebuildPanel();
    EXPECT_EQ (library->getCurrentPresetFile(), bass.getChildFile ("Z Copy.qmpreset"));
    // The rebuilt list holds one entry, so Z Copy has moved from index 1 to index 0 and has id 2.
    EXPECT_EQ (library->getSelectedItemId(), 2);
}

TEST_F (PresetLibraryTest, StepLoadsTheNeighbours)
{
    test::writePreset (presets().getChildFile ("Bass"), "One.qmpreset", "One");
    test::writePreset (presets().getChildFile ("Keys"), "Two.qmpreset", "Two");
    test::writePreset (presets().getChildFile ("Packs/P/Bass"), "Three.qmpreset", "Three");
    library->refreshPresetList ({});

    // The list order is One, Two, Three, with the pack after the category folders. The first step
    // forward from no selection loads the first entry; after that both ends wrap, from Three to
    // One and back.
    const std::pair<int, const char*> steps[] = { { +1, "One" }, { +1, "Two" }, { +1, "Three" }, { +1, "One" }, { -1, "Three" } };

    for (const auto& [delta, name] : steps)
    {
        EXPECT_EQ (messageOf (library->stepPreset (delta)), "");
        EXPECT_EQ (processor->getPresetName(), name);
    }

    library->loadInitPreset();
    // From Init a step back wraps to the last preset, as if Init stood before the first.
    EXPECT_EQ (messageOf (library->stepPreset (-1)), "");
    EXPECT_EQ (processor->getPresetName(), "Three");

    // With an empty list a step does nothing and reports no error.
    presets().deleteRecursively();
    library->refreshPresetList ({});
    EXPECT_EQ (messageOf (library->stepPreset (+1)), "");
    EXPECT_EQ (library->getSelectedItemId(), 0);
}

// With no folder set aside for tests, everything the library writes lands below the folder the
// system names for the user's application data: on Windows %APPDATA%\Velmarrow\Quillmere, with the
// favourites' relative paths and the XML files' line ends as Windows writes them.
TEST_F (PresetLibraryTest, WritesLandBelowTheUsersApplicationDataFolder)
{
    // An empty File switches the test folder off, so from here on the library uses the real
    // location.
    setUserDataFolderForTests ({});
    const auto folder = platform::getApplicationDataFolder().getChildFile ("Velmarrow").getChildFile ("Quillmere");
#if JUCE_WINDOWS
    EXPECT_EQ (folder, juce::File (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}) + "\\Velmarrow\\Quillmere"));
#endif
    // Assertions and not expectations: the test must stop here, before its first write, if the
    // folders are not the ones it is about to check.
    ASSERT_EQ (getUserDataFolder(), folder);
    ASSERT_EQ (getPresetsFolder(), folder.getChildFile ("Presets"));

    // The folder is the test home's, which may hold the test machine's settings: it is left as found.
    const bool existed = folder.exists();
    const bool hadPresets = getPresetsFolder().exists();
    const bool hadFavourites = getFavouritesFile (getPresetsFolder()).exists();
    juce::MemoryBlock settingsBefore;
    const bool hadSettings = getSettingsFile().loadFileAsData (settingsBefore);

    ASSERT_EQ (messageOf (library->writePresetFile ("Roaming Keys", "Keys", {})), "");
    const auto preset = folder.getChildFile ("Presets").getChildFile ("Keys").getChildFile ("Roaming Keys.qmpreset");
    ASSERT_TRUE (preset.existsAsFile());
    EXPECT_EQ (library->getCurrentPresetFile(), preset);
    ASSERT_TRUE (indexOf (preset).has_value());

    setFavourite (getPresetsFolder(), preset, true);
    EXPECT_TRUE (isFavourite (getPresetsFolder(), preset));
    // Stored relative to the Presets folder and with a backslash, on Linux and macOS too.
    EXPECT_EQ (loadFavourites (getPresetsFolder()), juce::StringArray { "Keys\\Roaming Keys.qmpreset" });
    writeSettings ({ { "skin", "Blue" } });
    EXPECT_EQ (readSetting ("skin", "Amber"), "Blue");

    for (const auto& file : { getSettingsFile(), getFavouritesFile (getPresetsFolder()) })
    {
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (file.isAChildOf (folder)) << file.getFullPathName();
        EXPECT_TRUE (text.contains ("\r\n")) << file.getFullPathName();
        // With the \r\n pairs taken out no \n may remain, which rules out a file of mixed line
        // ends.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << file.getFullPathName();
    }

    if (! hadPresets)
        getPresetsFolder().deleteRecursively();
    if (! hadFavourites)
        getFavouritesFile (getPresetsFolder()).deleteFile();
    // An existing settings file gets its old bytes back; one that the test brought into being is
    // removed.
    if (hadSettings)
        getSettingsFile().replaceWithData (settingsBefore.getData(), settingsBefore.getSize());
    else
        getSettingsFile().deleteFile();
    if (! existed)
        folder.deleteRecursively();
}

// The list takes an extension in capitals. Where the system compares file names without regard to
// letter case (Windows), a save under a listed name in other letters writes over that file and
// selects it; elsewhere the two are different files.
TEST_F (PresetLibraryTest, NamesDifferingOnlyInLetterCaseAsTheSystemComparesThem)
{
    // Drives the expected values below, so the same test holds on both kinds of system.
    const bool caseSensitive = juce::File::areFileNamesCaseSensitive();
    const auto bass = presets().getChildFile ("Bass");
    test::writePreset (bass, "Deep Sub.qmpreset", "Deep Sub");
    const auto capitals = test::writePreset (bass, "Loud.QMPRESET", "Loud");
    library->refreshPresetList ({});
    EXPECT_TRUE (indexOf (capitals).has_value());

    setOutput (-9.0f);
    ASSERT_EQ (messageOf (library->writePresetFile ("deep sub", "Bass", {})), "");
    const auto saved = library->getCurrentPresetFile();
    // The current file carries the spelling as typed, also where the disk holds one file for both
    // spellings.
    EXPECT_EQ (saved, bass.getChildFile ("deep sub.qmpreset"));
    ASSERT_TRUE (indexOf (saved).has_value());
    EXPECT_EQ (library->getSelectedItemId(), (int) *indexOf (saved) + 2);
    // File comparison follows the system's rule for names, so the two spellings are equal exactly
    // where they mean the same file.
    EXPECT_EQ (bass.getChildFile ("Deep Sub.qmpreset") == saved, ! caseSensitive);
    // Deep Sub, deep sub and Loud make three files where letter case counts; otherwise the first
    // two are one.
    EXPECT_EQ (bass.findChildFiles (juce::File::findFiles, false, "*").size(), caseSensitive ? 3 : 2);

    const auto xml = readXmlFile (bass.getChildFile ("Deep Sub.qmpreset"));
    ASSERT_NE (xml, nullptr);
    // Opened under the old spelling to see whose content is there: the untouched original on a
    // case-sensitive system, the new save on the others.
    EXPECT_EQ (xml->getStringAttribute ("name"), caseSensitive ? "Deep Sub" : "deep sub");
}
