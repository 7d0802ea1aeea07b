/*
 * Checks where the user data folder lies and how readSetting and writeSettings treat the
 * Settings.xml in it. Settings are attributes of a single root element: a write keeps the
 * attributes it is not given, and a read falls back to the caller's default when the file or the
 * key is missing. The Settings tests work in the fixture's userData folder. Damaged files, blocked
 * paths and a file size limit show what survives when reading or writing fails.
 */
#include "PresetsTestSupport.h"

#include "platform/UserFolders.h"
#include "formats/SafeXml.h"

#include <thread>

using namespace quillmere;
using quillmere::test::UserDataTest;

TEST (UserDataFolder, IsWorkedOutOnceBelowTheApplicationDataFolder)
{
    // An empty File takes away a folder set for tests, so the real location is worked out. This is
    // a plain TEST, so the set-up of UserDataTest does not run here.
    setUserDataFolderForTests ({});
    const auto expected = platform::getApplicationDataFolder().getChildFile ("Velmarrow").getChildFile ("Quillmere");

    juce::File first, second;
    // Two threads may ask for the folder at the same moment, and both must get the finished path.
    // They write first and second, so both joins have to come before the checks.
    std::thread a ([&] { first = getUserDataFolder(); });
    std::thread b ([&] { second = getUserDataFolder(); });
    a.join();
    b.join();

    EXPECT_EQ (first, expected);
    EXPECT_EQ (second, expected);
    EXPECT_FALSE (platform::getApplicationDataFolder().getFullPathName().isEmpty());
    EXPECT_EQ (getSettingsFile(), expected.getChildFile ("Settings.xml"));
}

using Settings = UserDataTest;

TEST_F (Settings, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt)
{
    EXPECT_EQ (readSetting ("skin", "Amber"), "Amber");
    // Reading must not create the folder as a side effect.
    EXPECT_FALSE (userData.exists());

    writeSettings ({ { "skin", "Blue" } });

    const auto text = getSettingsFile().loadFileAsString();
    EXPECT_EQ (text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUILLMERE_SETTINGS skin=\"Blue\"/>\r\n");
    EXPECT_EQ (readSetting ("skin", "Amber"), "Blue");
}

TEST_F (Settings, WritesChangeValuesInPlaceAndAppendNewKeys)
{
    writeSettings ({ { "skin", "Blue" }, { "autoUpdateCheck", "0" } });
    // skin keeps its first place with the new value, and skippedVersion is appended although its
    // value is empty. With the five keys of the next call that makes 2 + 1 + 5 = 8 attributes.
    writeSettings ({ { "skin", "Red" }, { "skippedVersion", "" } });
    writeSettings ({ { "lastUpdateCheck", "1700000000000" }, { "latestVersion", "1.1.0" }, { "latestPage", "p" },
                     { "latestMac", "m" }, { "latestWindows", "w" } });

    const auto element = readXmlFile (getSettingsFile());
    ASSERT_NE (element, nullptr);
    const char* order[] = { "skin", "autoUpdateCheck", "skippedVersion", "lastUpdateCheck",
                            "latestVersion", "latestPage", "latestMac", "latestWindows" };
    ASSERT_EQ (element->getNumAttributes(), 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (element->getAttributeName (i), order[i]);

    EXPECT_EQ (readSetting ("skin", "Amber"), "Red");
    EXPECT_EQ (readSetting ("skippedVersion", "default"), ""); // empty, not the default
    EXPECT_EQ (readSetting ("latestWindows", ""), "w");
    // Once the CR LF pairs are taken out, a newline that remains would be a bare one.
    EXPECT_FALSE (getSettingsFile().loadFileAsString().replace ("\r\n", "").containsChar ('\n'));
}

TEST_F (Settings, LowerCaseRootIsReadAndKept)
{
    test::writeFile (getSettingsFile(), "<quillmere_settings skin=\"Pink\" other=\"x\"/>");
    EXPECT_EQ (readSetting ("skin", "Amber"), "Pink");

    // The write adds to the element as it was read, so the spelling of the root and the unrelated
    // attribute survive.
    writeSettings ({ { "autoUpdateCheck", "0" } });
    const auto element = readXmlFile (getSettingsFile());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "quillmere_settings");
    EXPECT_EQ (element->getStringAttribute ("other"), "x");
    EXPECT_EQ (element->getStringAttribute ("skin"), "Pink");
    EXPECT_FALSE (getSettingsFile().getSiblingFile ("Settings.xml.bad").exists());
}

TEST_F (Settings, UnusableFilesReadAsDefaultsAndAreKeptAsideBeforeAWrite)
{
    const juce::String deep = juce::String::repeatedString ("<a>", 5000) + juce::String::repeatedString ("</a>", 5000);
    const char* entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"&a;&a;\">]><QUILLMERE_SETTINGS skin=\"&a;\"/>";
    const char* external = "<?xml version=\"1.0\"?><!DOCTYPE s SYSTEM \"/etc/passwd\"><QUILLMERE_SETTINGS skin=\"Red\"/>";

    // Several cases carry skin="Red" in plain sight, so salvaging part of a refused file would
    // give Red instead of Amber. The deeply nested and the 20 MiB texts are well formed and must
    // be refused all the same.
    const juce::String cases[] = {
        "not xml at all",
        "<QUILLMERE_SETTINGS skin=\"Re",
        "<OTHER_ROOT skin=\"Red\"/>",
        entityBomb,
        external,
        "<QUILLMERE_SETTINGS skin=\"Red\">" + deep + "</QUILLMERE_SETTINGS>",
        "<QUILLMERE_SETTINGS skin=\"Red\" pad=\"" + juce::String::repeatedString ("x", 20 * 1024 * 1024) + "\"/>",
        "",
    };

    const auto file = getSettingsFile();
    const auto bad = file.getSiblingFile ("Settings.xml.bad");

    for (const auto& text : cases)
    {
        // Cut to 60 characters because one text is over 20 MiB long.
        SCOPED_TRACE (text.substring (0, 60));
        // Removed each time so that the copy from the case before cannot pass for this one.
        bad.deleteFile();
        test::writeFile (file, text);

        EXPECT_EQ (readSetting ("skin", "Amber"), "Amber");
        writeSettings ({ { "autoUpdateCheck", "0" } });

        const auto element = readXmlFile (file);
        ASSERT_NE (element, nullptr);
        // The one attribute is the new autoUpdateCheck: nothing is carried over from the unusable
        // file.
        EXPECT_EQ (element->getNumAttributes(), 1);
        EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "0");
        EXPECT_EQ (bad.getSize(), (juce::int64) text.getNumBytesAsUTF8());
    }
}

TEST_F (Settings, FailedWritesChangeNothing)
{
    writeSettings ({ { "skin", "Blue" } });
    const auto before = getSettingsFile().loadFileAsString();

#if JUCE_LINUX || JUCE_MAC
    {
        // The XML declaration alone is longer than 10 characters, so the new text cannot fit. The
        // braces end the limit's life before the later files are written.
        const test::FileSizeLimit limit (10);
        writeSettings ({ { "skin", "Red" }, { "latestVersion", "2.0.0" } });
    }
    EXPECT_EQ (getSettingsFile().loadFileAsString(), before);
#endif

    // A file where the user data folder should be: the folder cannot be created.
    userData.deleteRecursively();
    test::writeFile (userData, "in the way");
    writeSettings ({ { "skin", "Red" } });
    EXPECT_EQ (userData.loadFileAsString(), "in the way");
    // Settings.xml would now lie below a plain file, so it cannot exist and the default comes
    // back.
    EXPECT_EQ (readSetting ("skin", "Amber"), "Amber");
}

TEST_F (Settings, UnreadableFileThatCannotBeKeptAsideIsStillReplaced)
{
    const auto file = getSettingsFile();
    test::writeFile (file, "not xml at all");

    // A folder full of files where the copy would go: the copy cannot be made.
    const auto bad = file.getSiblingFile ("Settings.xml.bad");
    ASSERT_TRUE (bad.createDirectory().wasOk());
    test::writeFile (bad.getChildFile ("keep"), "x");

    // The new setting matters more than the unreadable text: the write goes ahead although no copy
    // could be made.
    writeSettings ({ { "skin", "Green" } });

    EXPECT_EQ (readSetting ("skin", "Amber"), "Green");
    EXPECT_TRUE (bad.isDirectory());
}
