/*
 * Checks the rules that turn preset names and categories into files, and those that recognise a
 * preset's XML. Except for the XML test, the path checks work on File values alone, so the folders
 * they name need not exist. An empty File is the sign of refusal throughout.
 */
#include "PresetsTestSupport.h"

#include "presets/PresetFiles.h"

using namespace quillmere;

TEST (PresetFiles, CategoriesAreEightAndExact)
{
    const juce::StringArray expected { "Bass", "Chords", "Keys", "Pads", "Sequences", "Leads", "Effects", "Other" };
    EXPECT_EQ (getPresetCategories(), expected);
    // Both calls must return the same object, so a caller may keep the reference.
    EXPECT_EQ (&getPresetCategories(), &getPresetCategories());

    // Categories match exactly: neither other letter case nor a leading space is forgiven.
    const std::pair<const char*, bool> cases[] = { { "Bass", true }, { "bass", false }, { "Other", true },
                                                   { " Keys", false }, { "", false }, { "Packs", false } };

    for (const auto& [category, valid] : cases)
        EXPECT_EQ (isPresetCategory (category), valid) << category;
}

TEST (PresetFiles, FileNamesStayInsideTheirFolder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Presets").getChildFile ("Bass");
    const juce::String longName = juce::String::repeatedString ("n", 300);
    const juce::String umlauts = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xbc"), 60);

    struct Case
    {
        juce::String name;
        juce::String fileName; // empty: refused
    };

    // Separators, colons and question marks are dropped while dots stay, so "..\\..\\evil" becomes
    // "....evil" and cannot climb out of the folder. Device names are refused in either letter
    // case, with an extension as in "nul.txt" or with a trailing space as in "lpt9 "; "Console"
    // merely begins like one and passes. The 300 letters are cut to 128 before the extension is
    // added.
    const Case cases[] = {
        { "Warm Keys", "Warm Keys.qmpreset" },
        { "A/B Pad", "AB Pad.qmpreset" },
        { "../x", "..x.qmpreset" },
        { "..", "...qmpreset" },
        { "..\\..\\evil", "....evil.qmpreset" },
        { "/etc/passwd", "etcpasswd.qmpreset" },
        { "C:\\Windows\\x", "CWindowsx.qmpreset" },
        { "~root", "~root.qmpreset" },
        { "~", "~.qmpreset" },
        { "???", {} },
        { "", {} },
        { "con", {} },
        { "CON", {} },
        { "nul.txt", {} },
        { "Com1", {} },
        { "lpt9 ", {} },
        { "Console", "Console.qmpreset" },
        { "Con Brio", "Con Brio.qmpreset" },
        { longName, juce::String::repeatedString ("n", 128) + ".qmpreset" },
        { umlauts, umlauts + ".qmpreset" },
        { juce::CharPointer_UTF8 ("\xe9\x9f\xb3\xe8\x89\xb2 Pad"), juce::CharPointer_UTF8 ("\xe9\x9f\xb3\xe8\x89\xb2 Pad.qmpreset") },
    };

    for (const auto& c : cases)
    {
        const auto file = getPresetFileFor (folder, c.name);
        SCOPED_TRACE (c.name);

        if (c.fileName.isEmpty())
        {
            EXPECT_EQ (file, juce::File());
            continue;
        }

        EXPECT_EQ (file.getFileName(), c.fileName);
        // The right file name is not enough; the file must also sit directly in the given folder.
        EXPECT_EQ (file.getParentDirectory(), folder);
    }
}

TEST (PresetFiles, ChildFilesAreNeverPaths)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Packs");
    // Names with a separator are refused whole here, not stripped as getPresetFileFor does.
    const char* refused[] = { "", ".", "..", "a/b", "a\\b", "../x", "/abs" };

    for (const auto* name : refused)
        EXPECT_EQ (getChildFileSafely (folder, name), juce::File()) << name;

    EXPECT_EQ (getChildFileSafely ({}, "x"), juce::File());
    // Outside Windows, JUCE takes a path that begins with ~ as absolute, so a plain getChildFile
    // would leave the folder.
    EXPECT_EQ (getChildFileSafely (folder, "~x").getParentDirectory(), folder);
    EXPECT_EQ (getChildFileSafely (folder, "...").getParentDirectory(), folder);
}

TEST (PresetFiles, PathsCompareWithoutLetterCase)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Expected on every platform, even where the file system tells the two spellings apart.
    EXPECT_TRUE (isSamePath (base.getChildFile ("Bass/Deep.qmpreset"), base.getChildFile ("bass/DEEP.qmpreset")));
    EXPECT_FALSE (isSamePath (base.getChildFile ("Bass/Deep.qmpreset"), base.getChildFile ("Bass/Deep2.qmpreset")));
    EXPECT_TRUE (isSamePath ({}, {}));
}

TEST (PresetFiles, PresetRootsIgnoreLetterCase)
{
    struct Case
    {
        const char* xml;
        bool root, parameters;
    };

    // Root and parameters are judged separately: OTHER with PARAMETERS fails the first check and
    // passes the second, so a loader needs both. The PARAMETERS child need not come first.
    const Case cases[] = {
        { "<QUILLMERE_PRESET><PARAMETERS/></QUILLMERE_PRESET>", true, true },
        { "<quillmere_preset><other/><parameters/></quillmere_preset>", true, true },
        { "<QUILLMERE_PRESET/>", true, false },
        { "<OTHER><PARAMETERS/></OTHER>", false, true },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (isPresetRoot (*xml), c.root) << c.xml;
        EXPECT_EQ (findParametersChild (*xml) != nullptr, c.parameters) << c.xml;
    }
}
