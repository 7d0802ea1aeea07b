/*
 * Exercises replaceFileWithTextSafely and keepAsideAsUnreadable on real files below the fixture's
 * root folder. Successful writes are compared as raw bytes, while failed ones must return false
 * and leave the old contents in place. Counting what is left in root afterwards shows whether a
 * temporary file stayed behind.
 */
#include "PresetsTestSupport.h"

#include "formats/SafeWrite.h"

using namespace quillmere;
using quillmere::test::UserDataTest;

using SafeWrite = UserDataTest;

TEST_F (SafeWrite, ReplacesWholeFilesAndMakesLineEndsUniform)
{
    struct Case
    {
        LineEnds lineEnds;
        const char* text;
        const char* written;
    };

    // A carriage return without a newline is dropped, not turned into a line end: b, CR, c becomes
    // "bc". An empty text gives an empty file.
    const Case cases[] = {
        { LineEnds::lf, "a\r\nb\rc\n", "a\nbc\n" },
        { LineEnds::crlf, "a\r\nb\nc", "a\r\nb\r\nc" },
        { LineEnds::lf, "", "" },
    };

    const auto target = root.getChildFile ("target.txt");
    target.replaceWithText ("old contents");

    for (const auto& c : cases)
    {
        ASSERT_TRUE (replaceFileWithTextSafely (target, c.text, c.lineEnds));
        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        EXPECT_EQ (bytes.toString(), juce::String (c.written));
    }

    // The temporary files are gone.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (SafeWrite, FailureLeavesTheOldFileUntouched)
{
    const auto target = root.getChildFile ("keep.txt");
    target.replaceWithText ("precious");

    const auto missingFolder = root.getChildFile ("no such folder").getChildFile ("x.txt");
    const auto folderTarget = root.getChildFile ("a folder");
    // create() makes the parent folder too. With a file inside, a plain delete cannot clear the
    // folder out of the way.
    folderTarget.getChildFile ("inside").create();

    EXPECT_FALSE (replaceFileWithTextSafely (missingFolder, "text", LineEnds::lf));
    EXPECT_FALSE (replaceFileWithTextSafely (folderTarget, "text", LineEnds::lf));
    EXPECT_FALSE (replaceFileWithTextSafely ({}, "text", LineEnds::lf));
    EXPECT_TRUE (folderTarget.getChildFile ("inside").existsAsFile());

#if JUCE_LINUX || JUCE_MAC
    {
        // A disk that fills up halfway through the write.
        const test::FileSizeLimit limit (100);
        EXPECT_FALSE (replaceFileWithTextSafely (target, juce::String::repeatedString ("x", 5000), LineEnds::lf));
        EXPECT_FALSE (replaceFileWithTextSafely (target, juce::String::repeatedString ("y", 100000), LineEnds::lf));
    }
#endif

    EXPECT_EQ (target.loadFileAsString(), "precious");
    // findFiles leaves out "a folder" and the search does not descend into it, so keep.txt is the
    // one file counted.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (SafeWrite, ReadOnlyFolder)
{
    if (const auto reason = test::whyReadOnlyFoldersAcceptWrites (root); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    const auto folder = root.getChildFile ("locked");
    const auto target = folder.getChildFile ("keep.txt");
    folder.createDirectory();
    target.replaceWithText ("precious");
    // Not recursive: keep.txt itself stays writable, so the refusal has to come from its folder.
    folder.setReadOnly (true);

    EXPECT_FALSE (replaceFileWithTextSafely (target, "new", LineEnds::lf));
    // Unlocked before the contents are checked, so that the folder can be deleted afterwards.
    folder.setReadOnly (false);
    EXPECT_EQ (target.loadFileAsString(), "precious");
}

TEST_F (SafeWrite, UnreadableFilesAreKeptAside)
{
    const auto file = root.getChildFile ("Settings.xml");
    file.replaceWithText ("first");
    ASSERT_TRUE (keepAsideAsUnreadable (file));
    file.replaceWithText ("second");
    // There is one .bad name, so the second copy replaces the first.
    ASSERT_TRUE (keepAsideAsUnreadable (file));

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (root.getChildFile ("Settings.xml.bad").loadFileAsString(), "second");
    EXPECT_TRUE (keepAsideAsUnreadable (file)); // nothing to keep
}
