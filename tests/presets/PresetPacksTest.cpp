/*
 * Installs preset packs, which are ZIP archives, into a temporary user data folder and checks what
 * lands on disk and what is reported. A test builds an archive in memory, in some cases patches
 * raw bytes of it, writes it to a Downloads folder and installs it from there. Most installs call
 * installPresetPack directly; PresetLibrary is used where the user's messages, the preset list or
 * file drops matter. Repeated installs of one pack name share a folder, so a test that counts
 * files has to clear it or rely on overwriting.
 */
#include "PackTestSupport.h"
#include "PresetsTestSupport.h"

#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetPacks.h"
#include "presets/PresetFiles.h"

using namespace quillmere;
using test::PackEntry;

namespace
{
// Compared word for word with the reported error, so a change of wording in the installer must be
// repeated here.
constexpr const char* notAPack = "This file isn't a Quillmere preset pack (.qmpack).";
constexpr const char* noUsableName = "The pack has no usable name.";
constexpr const char* noPresets = "It contains no Quillmere presets.";

// The category attribute is Bass whatever folder the entry goes into. The text has CR LF line
// ends, which installed files do not keep.
juce::String preset (const juce::String& name)
{
    return test::makePresetText (name, "Bass");
}
} // namespace

class PresetPacks : public test::UserDataTest
{
protected:
    juce::File writePack (const juce::String& fileName, const juce::MemoryBlock& archive)
    {
        // Downloads lies beside the user data folder and not in it, so a pack file cannot be
        // mistaken for an installed one.
        const auto file = root.getChildFile ("Downloads").getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        // Replaces an earlier pack of the same name, which lets a test install changed content
        // under an unchanged pack name.
        file.replaceWithData (archive.getData(), archive.getSize());
        return file;
    }

    juce::File writePack (const juce::String& fileName, const std::vector<PackEntry>& entries)
    {
        return writePack (fileName, test::buildArchive (entries));
    }

    struct Result
    {
        int count;
        juce::String packName, error;
    };

    // Runs the installer without a PresetLibrary and gathers its return value and two output
    // strings in one Result. Without a limits argument the defaults of PackLimits apply.
    Result install (const juce::File& pack, const PackLimits& limits = {})
    {
        Result result;
        result.count = installPresetPack (pack, presets(), result.packName, result.error, limits);
        return result;
    }

    // Every file under the test's folder that is not a pack file: all of them must lie in a
    // category folder of the given pack.
    void expectEverythingInside (const juce::File& packFolder) const
    {
        // The search covers the whole temporary folder, so it also finds files that landed outside
        // the pack folder and temporary files an install left behind.
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*"))
        {
            if (file.isAChildOf (root.getChildFile ("Downloads")))
                continue;

            // For Packs/Techno Pack/Bass/Deep.qmpreset the parent is the category Bass and the
            // parent of that is the pack folder. A file one level higher or deeper fails.
            EXPECT_TRUE (file.getParentDirectory().getParentDirectory() == packFolder) << file.getFullPathName();
            EXPECT_TRUE (isPresetCategory (file.getParentDirectory().getFileName())) << file.getFullPathName();
        }
    }
};

TEST_F (PresetPacks, InstallsIntoItsOwnFolderAndReports)
{
    const auto pack = writePack ("Techno Pack.qmpack", { { "Bass/Deep.qmpreset", preset ("Deep") },
                                                         { "Leads/Saw.qmpreset", preset ("Saw") } });
    QuillmereSynthAudioProcessor processor;
    PresetLibrary library (processor, {});
    const auto report = library.installPresetPackAndReport (pack);

    EXPECT_EQ (report.icon, UserMessage::Icon::information);
    EXPECT_EQ (report.title, "Preset pack installed");
    EXPECT_EQ (report.text, "Techno Pack: 2 presets.\n\nYou'll find them at the bottom of the preset menu, under PRESET PACKS.");

    const auto packFolder = presets().getChildFile ("Packs/Techno Pack");
    const auto deep = packFolder.getChildFile ("Bass/Deep.qmpreset");
    ASSERT_TRUE (deep.existsAsFile());
    EXPECT_TRUE (packFolder.getChildFile ("Leads/Saw.qmpreset").existsAsFile());
    EXPECT_FALSE (deep.loadFileAsString().containsChar ('\r'));
    // The archive holds CR LF line ends, so the installed text must equal the source with each CR
    // taken out.
    EXPECT_EQ (deep.loadFileAsString(), preset ("Deep").removeCharacters ("\r"));
    expectEverythingInside (packFolder);

    // Listed under the pack, after the own presets.
    const auto& list = library.getPresetList();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].pack, "Techno Pack");
    // Deep precedes Saw because Bass comes before Leads in the category order.
    EXPECT_EQ (list[0].name, "Deep");
    ASSERT_EQ (library.getPresetMenu().packs.size(), 1u);
    EXPECT_EQ (library.getPresetMenu().packs[0].name, "Techno Pack");
    // Installing a pack must not select one of its presets.
    EXPECT_EQ (library.getSelectedItemId(), 0);
}

TEST_F (PresetPacks, PackNames)
{
    struct Case
    {
        juce::String fileName;
        juce::String description; // "Pack.xml" text, or empty for none
        juce::String packName, error;
    };

    // 2 MiB of padding makes a description too large to be used, although its XML is valid.
    const juce::String huge = juce::String::repeatedString ("x", 2 * 1024 * 1024);

    // A name in Pack.xml wins; if there is none that can be read, the file name without its last
    // extension is used. The name is then reduced to what a folder can be called: "../../Escape"
    // becomes "Escape" and "A/B: C" becomes "AB C". If nothing remains, as with "..", or the
    // result is a reserved device name such as CON, the install fails and does not fall back to
    // "Plain".
    const Case cases[] = {
        { "Plain.qmpack", {}, "Plain", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"  Deep House  \"/>", "Deep House", {} },
        { "Plain.qmpack", "<quillmere_pack name=\"Lower Root\"/>", "Lower Root", {} },
        { "Plain.qmpack", "<OTHER name=\"Other Root\"/>", "Plain", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"   \"/>", "Plain", {} },
        { "Plain.qmpack", "not xml", "Plain", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"Huge\" pad=\"" + huge + "\"/>", "Plain", {} },
        { "Plain.qmpack", "<!DOCTYPE p [<!ENTITY a \"&a;\">]><QUILLMERE_PACK name=\"&a;\"/>", "Plain", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"../../Escape\"/>", "Escape", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"A/B: C\"/>", "AB C", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\". . .Dots\"/>", "Dots", {} },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"..\"/>", "", noUsableName },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"???\"/>", "", noUsableName },
        { "Plain.qmpack", "<QUILLMERE_PACK name=\"CON\"/>", "", noUsableName },
        { ". . ..qmpack", {}, "", noUsableName },
        { "Two.Dots.qmpack", {}, "Two.Dots", {} },
    };

    for (const auto& c : cases)
    {
        // Cut to 60 characters because one description is over 2 MiB long and would flood the
        // output of a failure.
        SCOPED_TRACE (c.fileName + " " + c.description.substring (0, 60));
        std::vector<PackEntry> entries { { "Bass/Deep.qmpreset", preset ("Deep") } };

        if (c.description.isNotEmpty())
            entries.push_back ({ "Pack.xml", c.description });

        // Cases that lead to the same pack name install over each other, and each must still count
        // its one preset.
        const auto result = install (writePack (c.fileName, entries));
        EXPECT_EQ (result.packName, c.packName);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.count, c.error.isEmpty() ? 1 : 0);

        if (c.error.isEmpty())
        {
            const auto installed = presets().getChildFile ("Packs").getChildFile (c.packName).getChildFile ("Bass/Deep.qmpreset");
            EXPECT_TRUE (installed.existsAsFile());
        }
    }

    // A description spelled otherwise, or inside a folder, is no description.
    const auto result = install (writePack ("Named By File.qmpack", { { "pack.xml", "<QUILLMERE_PACK name=\"No\"/>" },
                                                                      { "Bass/Pack.xml", "<QUILLMERE_PACK name=\"No\"/>" },
                                                                      { "Bass/Deep.qmpreset", preset ("Deep") } }));
    EXPECT_EQ (result.packName, "Named By File");

    for (const auto& folder : presets().getChildFile ("Packs").findChildFiles (juce::File::findDirectories, false))
        EXPECT_FALSE (folder.getFileName().contains ("/")) << folder.getFullPathName();
}

TEST_F (PresetPacks, OnlyTwoPartPresetPathsOfExactCategoriesAreWritten)
{
    // A path must be exactly a category and a file name, parted by a slash or a backslash. The
    // category must match in letter case, the extension need not. Characters a file name cannot
    // hold are removed, so "a:b*c?" becomes "abc", while reserved device names are refused in
    // either case and even with an extension. The tilde case matters because juce::File takes a
    // path that begins with a tilde as absolute on Linux and macOS.
    const std::pair<const char*, const char*> cases[] = {
        // path, installed file relative to the pack folder (empty: skipped)
        { "Bass/Deep.qmpreset", "Bass/Deep.qmpreset" },
        { "Bass\\Backslash.qmpreset", "Bass/Backslash.qmpreset" },
        { "Keys/Capitals.QMPRESET", "Keys/Capitals.QMPRESET" },
        { "Pads/a:b*c?.qmpreset", "Pads/abc.qmpreset" },
        { "Pads/..qmpreset", "Pads/..qmpreset" },
        { "Pads/~root.qmpreset", "Pads/~root.qmpreset" },
        { "Presets/Bass/Three.qmpreset", "" },
        { "bass/Lower.qmpreset", "" },
        { "Bass/Other.xml", "" },
        { "Bass/", "" },
        { "Bass", "" },
        { "Deep.qmpreset", "" },
        { "/Bass/Absolute.qmpreset", "" },
        { "/etc/x.qmpreset", "" },
        { "\\Bass\\Absolute.qmpreset", "" },
        { "../Bass/Up.qmpreset", "" },
        { "../../Up.qmpreset", "" },
        { "Bass/../Up.qmpreset", "" },
        { "Bass/../../Up.qmpreset", "" },
        { "..\\..\\Up.qmpreset", "" },
        { "C:/Bass/Drive.qmpreset", "" },
        { "C:Bass/Drive.qmpreset", "" },
        { "C:\\Bass\\Drive.qmpreset", "" },
        { "\\\\server\\share\\Unc.qmpreset", "" },
        { "Bass//Doubled.qmpreset", "" },
        { "Bass/Trailing.qmpreset/", "" },
        { "Bass/CON.qmpreset", "" },
        { "Bass/nul.qmpreset", "" },
        { "Bass/.qmpreset.", "" },
    };

    std::vector<PackEntry> entries;
    int expected = 0;

    for (const auto& [path, installed] : cases)
    {
        // Each entry holds a valid preset text, so its path is the only reason to skip it.
        entries.push_back ({ path, preset (path) });
        expected += juce::String (installed).isNotEmpty() ? 1 : 0;
    }

    const auto result = install (writePack ("Paths.qmpack", entries));
    // The first six paths are the ones that name an installed file.
    EXPECT_EQ (result.count, expected);

    const auto packFolder = presets().getChildFile ("Packs/Paths");

    for (const auto& [path, installed] : cases)
    {
        if (juce::String (installed).isNotEmpty())
        {
            EXPECT_TRUE (packFolder.getChildFile (installed).existsAsFile()) << path;
        }
    }

    // Catches entries that climbed out: "../../Up.qmpreset" resolved against Packs/Paths would
    // land directly in the presets folder, where this search looks too.
    expectEverythingInside (packFolder);
}

TEST_F (PresetPacks, EntriesThatAreNoPresetsAreSkipped)
{
    // The value alone is 1 MiB, so the markup around it takes the entry past that size.
    const auto tooLarge = test::makePresetText ("Large", "Bass", "<PARAM id=\"pad\" value=\"" + juce::String::repeatedString ("v", 1048576) + "\"/>");

    const auto result = install (writePack ("Mixed.qmpack", {
        { "Bass/Garbage.qmpreset", "garbage" },
        { "Bass/Wrong Root.qmpreset", "<PRESET><PARAMETERS/></PRESET>" },
        { "Bass/No Parameters.qmpreset", "<QUILLMERE_PRESET name=\"x\"/>" },
        { "Bass/Entities.qmpreset", "<!DOCTYPE p [<!ENTITY a \"&a;\">]><QUILLMERE_PRESET name=\"&a;\"><PARAMETERS/></QUILLMERE_PRESET>" },
        { "Bass/Too Large.qmpreset", tooLarge },
        { "Bass/Nameless.qmpreset", "<quillmere_preset><parameters/></quillmere_preset>" },
        { "Bass/Good.qmpreset", preset ("Good") },
        { "readme.txt", "hello" },
    }));

    // Good and Nameless are the two: tags in lower case are accepted, and a missing name does not
    // prevent the install.
    EXPECT_EQ (result.count, 2);
    const auto bass = presets().getChildFile ("Packs/Mixed/Bass");
    EXPECT_EQ (bass.getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_TRUE (bass.getChildFile ("Nameless.qmpreset").existsAsFile()); // written, but never listed
    EXPECT_TRUE (bass.getChildFile ("Good.qmpreset").existsAsFile());

    const auto none = install (writePack ("Nothing.qmpack", { { "readme.txt", "hello" }, { "Bass/Garbage.qmpreset", "garbage" } }));
    EXPECT_EQ (none.count, 0);
    EXPECT_EQ (none.error, noPresets);
    // A pack without presets must not leave an empty folder behind.
    EXPECT_FALSE (presets().getChildFile ("Packs/Nothing").exists());
}

TEST_F (PresetPacks, BrokenArchivesAreNoPacks)
{
    const auto archive = test::buildArchive ({ { "Bass/Deep.qmpreset", preset ("Deep") }, { "Bass/Sub.qmpreset", preset ("Sub") } });
    // A ZIP file keeps its directory at the end, so the first half has entry data but nothing that
    // tells a reader where the entries are.
    juce::MemoryBlock truncated (archive.getData(), archive.getSize() / 2);
    juce::MemoryBlock empty;
    // The end record of a ZIP file without a comment is 22 bytes long. Alone, it refers to a
    // directory that is not there.
    juce::MemoryBlock endOnly (static_cast<const char*> (archive.getData()) + archive.getSize() - 22, 22);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "Truncated.qmpack", truncated },
        { "Empty.qmpack", empty },
        { "Text.qmpack", juce::MemoryBlock ("just some text", 14) },
        { "End Record Only.qmpack", endOnly },
    };

    for (const auto& [name, bytes] : cases)
    {
        const auto result = install (writePack (name, bytes));
        EXPECT_EQ (result.count, 0) << name;
        EXPECT_EQ (result.error, notAPack) << name;
    }

    // A file that does not exist gets the same message as one that cannot be read as an archive.
    const auto missing = install (root.getChildFile ("Downloads/Missing.qmpack"));
    EXPECT_EQ (missing.error, notAPack);

    QuillmereSynthAudioProcessor processor;
    PresetLibrary library (processor, {});
    // The library puts the pack's file name in front of the installer's error and reports it as a
    // warning.
    const auto report = library.installPresetPackAndReport (writePack ("Text.qmpack", juce::MemoryBlock ("text", 4)));
    EXPECT_EQ (report.icon, UserMessage::Icon::warning);
    EXPECT_EQ (report.title, "Install Preset Pack");
    EXPECT_EQ (report.text, juce::String ("Quillmere could not install Text.qmpack.\n\n") + notAPack);
    // None of the failed installs above may have created the presets folder, and neither may
    // setting up the library.
    EXPECT_FALSE (presets().exists());
}

TEST_F (PresetPacks, EntriesWhoseDataDoesNotMatchTheirSizeAreSkipped)
{
    const std::vector<PackEntry> entries { { "Bass/First.qmpreset", preset ("First") }, { "Bass/Second.qmpreset", preset ("Second") } };

    // Level 0 stores the data as it is and level 9 deflates it, so the size check is tried on both
    // kinds of entry.
    for (const int level : { 0, 9 })
    {
        const auto size = (juce::uint32) preset ("First").getNumBytesAsUTF8();

        for (const auto declared : { size - 10, size + 10, 0u })
        {
            auto archive = test::buildArchive (entries, level);
            // Offset 24 in a central directory header is the uncompressed size. Only the first
            // entry's header is changed, so its data is intact but is 10 bytes longer or shorter
            // than declared, or declared as empty.
            test::patchLittleEndian32 (archive, test::centralHeaderOffset (archive, 0) + 24, declared);
            const auto result = install (writePack ("Sizes.qmpack", archive));
            EXPECT_EQ (result.count, 1) << level << " " << declared;
            EXPECT_FALSE (presets().getChildFile ("Packs/Sizes/Bass/First.qmpreset").exists());
            // Each round starts without files from the round before, so Second has to be written
            // anew.
            presets().deleteRecursively();
        }
    }

    // Damaged compressed data.
    auto archive = test::buildArchive (entries, 9);
    // A local header takes 30 bytes and the name "Bass/First.qmpreset" 19, so without an extra
    // field the data starts at 49 and these bytes fall inside the first entry's compressed data.
    for (size_t i = 60; i < 80; ++i)
        archive[i] = (char) 0xff;

    const auto result = install (writePack ("Damaged.qmpack", archive));
    // A damaged entry costs only itself; the entry after it is still installed.
    EXPECT_EQ (result.count, 1);
    EXPECT_TRUE (presets().getChildFile ("Packs/Damaged/Bass/Second.qmpreset").existsAsFile());
}

// A pack file named by characters that a folder name cannot hold only.
TEST_F (PresetPacks, PackFileNamedByIllegalCharactersOnly)
{
#if JUCE_WINDOWS
    // GTEST_SKIP returns from the test, so the install below does not run on Windows.
    GTEST_SKIP() << "Windows allows no question mark in a file name, so no such pack file can exist there";
#endif
    const auto result = install (writePack ("???.qmpack", { { "Bass/Deep.qmpreset", preset ("Deep") } }));
    EXPECT_EQ (result.packName, "");
    EXPECT_EQ (result.error, noUsableName);
    EXPECT_EQ (result.count, 0);
}

TEST_F (PresetPacks, LinksAreNeverFollowedOrMade)
{
    // The link entry carries a valid preset text and an acceptable path, so only its file mode can
    // be the reason to skip it.
    auto archive = test::buildArchive ({ { "Bass/Link.qmpreset", preset ("Link") }, { "Bass/Real.qmpreset", preset ("Real") } });
    // Unix mode of a symbolic link in the entry's external attributes.
    test::patchLittleEndian32 (archive, test::centralHeaderOffset (archive, 0) + 38, 0xa1ff0000);

    const auto result = install (writePack ("Links.qmpack", archive));
    EXPECT_EQ (result.count, 1);
    const auto link = presets().getChildFile ("Packs/Links/Bass/Link.qmpreset");
    EXPECT_FALSE (link.exists());
    // Needed beside exists(), which looks through a link to its target on Linux and macOS: a link
    // to a missing target would pass the check above and be caught only here.
    EXPECT_FALSE (link.isSymbolicLink());
}

TEST_F (PresetPacks, NamesThatAreNotUtf8AreSkipped)
{
    auto archive = test::buildArchive ({ { "Bass/Broken?.qmpreset", preset ("Broken") }, { "Bass/Fine.qmpreset", preset ("Fine") } });
    // The fixed part of a central directory header is 46 bytes long and the entry name follows it.
    const auto nameOffset = test::centralHeaderOffset (archive, 0) + 46;

    // A lead byte whose sequence runs into the end of the name.
    for (const auto byte : { 0xf0, 0xc3, 0x80, 0xff })
    {
        // Index 11 of "Bass/Broken?.qmpreset" is the question mark. 0xf0 and 0xc3 announce
        // continuation bytes, but a dot follows; 0x80 is a continuation byte without a lead, and
        // 0xff does not occur in UTF-8.
        archive[nameOffset + 11] = (char) byte;
        const auto result = install (writePack ("Bytes.qmpack", archive));
        EXPECT_EQ (result.count, 1) << byte;
        // Fine.qmpreset is overwritten in each round, so one file remains however often the pack
        // is installed.
        EXPECT_EQ (presets().getChildFile ("Packs/Bytes/Bass").getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

TEST_F (PresetPacks, DuplicateEntriesAreOnePreset)
{
    const auto result = install (writePack ("Twice.qmpack", { { "Bass/Deep.qmpreset", preset ("First") },
                                                              { "Bass\\Deep.qmpreset", preset ("Second") },
                                                              { "Bass/Deep.qmpreset", preset ("Third") } }));
    // The backslash path and the slash paths name one target, so three writes count as one preset.
    EXPECT_EQ (result.count, 1);
    // Entries are written in archive order, so the last one wins.
    EXPECT_EQ (presets().getChildFile ("Packs/Twice/Bass/Deep.qmpreset").loadFileAsString(),
               preset ("Third").removeCharacters ("\r"));
}

// Entries whose names differ only in letter case are one file where the system compares names
// without regard to case (Windows), and are counted as the system sees them.
TEST_F (PresetPacks, EntriesDifferingOnlyInLetterCaseAreCountedAsTheSystemSeesThem)
{
    const auto result = install (writePack ("Case.qmpack", { { "Bass/Deep.qmpreset", preset ("First") },
                                                             { "Bass/DEEP.qmpreset", preset ("Second") } }));
    const auto bass = presets().getChildFile ("Packs/Case/Bass");
    const auto files = bass.findChildFiles (juce::File::findFiles, false, "*");
    // Comparing with the files found on disk keeps the count honest on both kinds of system.
    EXPECT_EQ (result.count, files.size());
    EXPECT_EQ (files.size(), juce::File::areFileNamesCaseSensitive() ? 2 : 1);
    // With case-sensitive names Deep.qmpreset and DEEP.qmpreset are separate files and Deep keeps
    // "First". Otherwise both names open one file, which the later entry has overwritten with
    // "Second".
    EXPECT_EQ (bass.getChildFile ("Deep.qmpreset").loadFileAsString(),
               preset (juce::File::areFileNamesCaseSensitive() ? "First" : "Second").removeCharacters ("\r"));
}

TEST_F (PresetPacks, ASecondInstallOverwritesAndKeepsTheRest)
{
    install (writePack ("Again.qmpack", { { "Bass/Deep.qmpreset", preset ("Old") }, { "Keys/Only Old.qmpreset", preset ("Only Old") } }));
    const auto second = install (writePack ("Again.qmpack", { { "Bass/Deep.qmpreset", preset ("New") } }));

    // The count covers what this install wrote and not what the pack folder holds, which is two
    // presets by now.
    EXPECT_EQ (second.count, 1);
    const auto packFolder = presets().getChildFile ("Packs/Again");
    EXPECT_EQ (packFolder.getChildFile ("Bass/Deep.qmpreset").loadFileAsString(), preset ("New").removeCharacters ("\r"));
    EXPECT_TRUE (packFolder.getChildFile ("Keys/Only Old.qmpreset").existsAsFile());
}

TEST_F (PresetPacks, AFailedInstallLeavesTheInstalledPackIntact)
{
    install (writePack ("Keep.qmpack", { { "Bass/Deep.qmpreset", preset ("Old") } }));
    const auto deep = presets().getChildFile ("Packs/Keep/Bass/Deep.qmpreset");
    const auto before = deep.loadFileAsString();

    const auto nothing = install (writePack ("Keep.qmpack", { { "Bass/Deep.qmpreset", "garbage" } }));
    EXPECT_EQ (nothing.error, noPresets);
    EXPECT_EQ (deep.loadFileAsString(), before);

#if JUCE_LINUX || JUCE_MAC
    // Written before the limit below begins, because the limit holds for the whole process and
    // would stop this write as well.
    const auto pack = writePack ("Keep.qmpack", { { "Bass/Deep.qmpreset", preset ("New") } });
    {
        // A preset text is longer than 100 bytes, so the installer cannot write it in full. The
        // limit is lifted at the end of this block.
        const test::FileSizeLimit limit (100);
        const auto full = install (pack);
        EXPECT_EQ (full.count, 0);
        // The pack does hold a preset, but with none written the outcome is reported like a pack
        // without presets.
        EXPECT_EQ (full.error, noPresets);
    }
    // The old preset must survive a write that fails partway, so the new text may not be written
    // straight over it.
    EXPECT_EQ (deep.loadFileAsString(), before);
#endif
}

TEST_F (PresetPacks, LimitsStopTheInstallAndReportWhatWasWritten)
{
    std::vector<PackEntry> entries;

    for (int i = 0; i < 6; ++i)
        entries.push_back ({ "Bass/Preset " + juce::String (i) + ".qmpreset", preset ("Preset " + juce::String (i)) });

    // The names differ in one digit only, so the six texts are equally long and the byte limits
    // below can be given in multiples of one entry.
    const auto entryBytes = (juce::int64) preset ("Preset 0").getNumBytesAsUTF8();

    struct Case
    {
        PackLimits limits;
        int count;
    };

    // The first number limits the presets, the second the bytes read. A budget of two and a half
    // entries lets two through, because the third would pass it; one byte less than an entry lets
    // none through. The defaults take all six.
    const Case cases[] = {
        { { 3, 1 << 30 }, 3 },
        { { 4000, entryBytes * 2 + entryBytes / 2 }, 2 },
        { { 4000, entryBytes - 1 }, 0 },
        { {}, 6 },
    };

    for (const auto& c : cases)
    {
        // Without this the files of an earlier case would be counted in the folder check below.
        presets().deleteRecursively();
        const auto result = install (writePack ("Limited.qmpack", entries), c.limits);
        EXPECT_EQ (result.count, c.count) << c.limits.maximumPresets << " " << c.limits.maximumBytesRead;
        EXPECT_EQ (presets().getChildFile ("Packs/Limited/Bass").getNumberOfChildFiles (juce::File::findFiles), c.count);
    }

    // A bomb: a small archive whose entries each inflate to the largest accepted size.
    const auto padded = test::makePresetText ("Bomb", "Bass",
                                              "<PARAM id=\"x\" value=\"" + juce::String::repeatedString ("a", 1000000) + "\"/>");
    std::vector<PackEntry> bomb;

    // Forty entries of slightly over 1000000 bytes inflate to about 40 MB in total.
    for (int i = 0; i < 40; ++i)
        bomb.push_back ({ "Bass/Bomb " + juce::String (i) + ".qmpreset", padded });

    const auto bombFile = writePack ("Bomb.qmpack", bomb);
    // Confirms that the archive itself is small, so a check of the pack's file size would not
    // reveal how much it inflates to.
    EXPECT_LT (bombFile.getSize(), 200000);
    // 5 MiB is 5242880 bytes: five entries need a little over 5000000 and fit, the sixth would go
    // past the limit. The preset limit of 4000 plays no part.
    const auto result = install (bombFile, { 4000, 5 * 1024 * 1024 });
    EXPECT_EQ (result.count, 5);
}

TEST_F (PresetPacks, DropsAndTheChooser)
{
    // The upper-case extension checks that packs are recognised without regard to letter case.
    const auto pack = writePack ("Drop.QMPACK", { { "Bass/Deep.qmpreset", preset ("Deep") } });
    const auto other = root.getChildFile ("Downloads/readme.txt");
    other.replaceWithText ("x");

    // One pack among the dragged files is enough, wherever it stands in the list.
    EXPECT_TRUE (PresetLibrary::isInterestedInFileDrag ({ other.getFullPathName(), pack.getFullPathName() }));
    EXPECT_FALSE (PresetLibrary::isInterestedInFileDrag ({ other.getFullPathName() }));
    EXPECT_FALSE (PresetLibrary::isInterestedInFileDrag ({}));

    QuillmereSynthAudioProcessor processor;
    PresetLibrary library (processor, {});
    // Each pack dropped gives a report of its own and the text file gives none. The same pack
    // given twice is installed twice, and the second install again counts its one preset.
    const auto reports = library.filesDropped ({ pack.getFullPathName(), other.getFullPathName(), pack.getFullPathName() });
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_EQ (reports[1].text, "Drop: 1 presets.\n\nYou'll find them at the bottom of the preset menu, under PRESET PACKS.");

    // An empty file stands for a chooser closed without a choice, which must give no message;
    // neither must a folder.
    EXPECT_TRUE (library.onPackChooserResult ({}).isEmpty());
    EXPECT_TRUE (library.onPackChooserResult (root.getChildFile ("Downloads")).isEmpty());
    EXPECT_EQ (library.onPackChooserResult (pack).title, "Preset pack installed");
    // The chooser's folder is now the one that holds the pack just chosen.
    EXPECT_EQ (getPackChooserFolder().getFileName(), "Downloads");
}

TEST_F (PresetPacks, EntriesWithAByteOrderMarkAreWrittenAsPlainText)
{
    const auto text = preset ("Marked");
    juce::MemoryOutputStream utf8, utf16;
    // These three bytes are the UTF-8 byte order mark.
    utf8.writeByte ((char) 0xef);
    utf8.writeByte ((char) 0xbb);
    utf8.writeByte ((char) 0xbf);
    // The stream operator adds the text without a terminating zero, which writeString would append
    // to the entry.
    utf8 << text;
    utf16.writeText (preset ("Wide"), true, true, nullptr); // UTF-16 with its mark

    // Used directly because the entries are raw bytes here, one of them in UTF-16.
    juce::ZipFile::Builder builder;
    // The builder takes ownership of the stream. The stream has to keep its own copy of the data,
    // because getMemoryBlock returns a temporary that is gone before writeToStream reads from it.
    builder.addEntry (new juce::MemoryInputStream (utf8.getMemoryBlock(), true), 9, "Bass/Marked.qmpreset", juce::Time (2024, 0, 1, 0, 0));
    builder.addEntry (new juce::MemoryInputStream (utf16.getMemoryBlock(), true), 9, "Bass/Wide.qmpreset", juce::Time (2024, 0, 1, 0, 0));
    juce::MemoryOutputStream archive;
    builder.writeToStream (archive, nullptr);

    const auto result = install (writePack ("Marks.qmpack", archive.getMemoryBlock()));
    EXPECT_EQ (result.count, 2);

    const auto bass = presets().getChildFile ("Packs/Marks/Bass");
    EXPECT_EQ (bass.getChildFile ("Marked.qmpreset").loadFileAsString(), text.removeCharacters ("\r"));
    // The UTF-16 entry must come out as the same text as a plain one, with its CRs removed too.
    EXPECT_EQ (bass.getChildFile ("Wide.qmpreset").loadFileAsString(), preset ("Wide").removeCharacters ("\r"));

    // loadFileAsString drops a byte order mark while decoding, so the text comparison above cannot
    // show whether one was written. The raw bytes can: the first must be the opening bracket of
    // the XML declaration.
    juce::MemoryBlock written;
    bass.getChildFile ("Marked.qmpreset").loadFileAsData (written);
    ASSERT_GT (written.getSize(), 0u);
    EXPECT_EQ (written[0], '<');
}
