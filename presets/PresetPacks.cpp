#include "presets/PresetPacks.h"

#include "platform/UserFolders.h"
#include "presets/PresetFiles.h"
#include "formats/SafeWrite.h"
#include "formats/SafeXml.h"

#include <cstring>

namespace quillmere
{
namespace
{
// Reads the entry whole, or nothing: an entry whose data does not match its declared size (a
// truncated or doctored archive, a bomb) is refused. The budget bounds the bytes of all entries.
bool readEntry (juce::ZipFile& archive, int index, juce::int64& budget, juce::MemoryBlock& data)
{
    const auto* entry = archive.getEntry (index);

    if (entry == nullptr || entry->isSymbolicLink || entry->uncompressedSize > maximumPackEntryBytes
        || entry->uncompressedSize > budget)
        return false;

    const std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));

    if (in == nullptr)
        return false;

    const auto expected = (size_t) entry->uncompressedSize;
    data.setSize (expected + 1);
    size_t total = 0;

    // One byte more than declared is asked for, to see whether the entry holds more.
    while (total <= expected)
    {
        const auto wanted = (int) juce::jmin ((size_t) 65536, expected + 1 - total);
        const auto got = in->read (static_cast<char*> (data.getData()) + total, wanted);

        if (got <= 0)
            break;

        total += (size_t) got;
    }

    budget -= (juce::int64) total;
    data.setSize (total);
    return total == expected;
}

// The entry's path, or an empty text when it is not valid UTF-8: the framework keeps the name's
// bytes as they are, and its text functions would read past the end of a broken sequence.
juce::String getEntryPath (const juce::ZipFile::ZipEntry& entry)
{
    const auto* raw = entry.filename.toRawUTF8();
    const auto length = std::strlen (raw);
    return length < 65536 && juce::CharPointer_UTF8::isValidString (raw, (int) length) ? entry.filename : juce::String();
}

int findPackDescription (const juce::ZipFile& archive)
{
    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (std::strcmp (archive.getEntry (i)->filename.toRawUTF8(), "Pack.xml") == 0)
            return i;

    return -1;
}

// The two parts "category/file" of a preset entry's path, or false. Either separator counts; an
// empty part (a leading, doubled or trailing separator) makes another number of parts.
bool splitPresetPath (const juce::String& path, juce::String& category, juce::String& fileName)
{
    juce::StringArray parts;
    parts.addTokens (path.replaceCharacter ('\\', '/'), "/", {});

    if (parts.size() != 2 || ! isPresetCategory (parts[0]) || ! hasPresetExtension (parts[1]))
        return false;

    category = parts[0];
    fileName = makeLegalFileName (parts[1]);
    return fileName.isNotEmpty();
}
} // namespace

juce::String makePackFolderName (const juce::String& name)
{
    auto legal = makeLegalFileName (name);

    while (legal.startsWithChar ('.') || legal.startsWithChar (' '))
        legal = legal.substring (1);

    // Trimming may leave a device name ("con " becomes "con").
    return makeLegalFileName (legal.trim());
}

juce::String readPackDescriptionName (juce::ZipFile& archive)
{
    const auto index = findPackDescription (archive);
    juce::int64 budget = maximumPackEntryBytes;
    juce::MemoryBlock data;

    if (index < 0 || ! readEntry (archive, index, budget, data))
        return {};

    const auto root = parseXmlBytes (data.getData(), data.getSize());

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("QUILLMERE_PACK"))
        return {};

    return root->getStringAttribute ("name").trim();
}

void readPackPresets (juce::ZipFile& archive, juce::int64 maximumBytesRead, const PackPresetFunction& function)
{
    auto budget = maximumBytesRead;

    for (int i = 0; i < archive.getNumEntries() && budget > 0; ++i)
    {
        juce::String category, fileName;
        juce::MemoryBlock data;

        if (! splitPresetPath (getEntryPath (*archive.getEntry (i)), category, fileName) || ! readEntry (archive, i, budget, data))
            continue;

        juce::String text;

        if (! decodeXmlBytes (data.getData(), data.getSize(), text))
            continue;

        const auto root = parseXmlText (text);

        if (root == nullptr || ! isPresetRoot (*root) || findParametersChild (*root) == nullptr)
            continue;

        if (! function (category, fileName, text))
            return;
    }
}

int installPresetPack (const juce::File& packFile, const juce::File& presetsFolder, juce::String& packName,
                       juce::String& error, const PackLimits& limits)
{
    packName = {};
    error = {};

    const auto notAPack = "This file isn't a Quillmere preset pack (.qmpack).";

    if (! packFile.existsAsFile() || packFile.getSize() > maximumPackFileBytes)
    {
        error = notAPack;
        return 0;
    }

    juce::ZipFile archive (packFile);

    if (archive.getNumEntries() == 0)
    {
        error = notAPack;
        return 0;
    }

    auto name = readPackDescriptionName (archive);
    packName = makePackFolderName (name.isNotEmpty() ? name : packFile.getFileNameWithoutExtension());

    const auto packsFolder = presetsFolder.getChildFile ("Packs");
    const auto packFolder = getChildFileSafely (packsFolder, packName);

    if (packName.isEmpty() || packFolder == juce::File())
    {
        error = "The pack has no usable name.";
        return 0;
    }

    // Counted by file as the system compares file names, so that an entry given twice, or in other
    // letter case where names ignore it, is one preset.
    juce::Array<juce::File> written;
    int writes = 0;

    readPackPresets (archive, limits.maximumBytesRead, [&] (const juce::String& category, const juce::String& fileName, const juce::String& text)
    {
        const auto folder = packFolder.getChildFile (category);
        const auto target = getChildFileSafely (folder, fileName);

        if (target == juce::File() || ! isSamePath (target.getParentDirectory().getParentDirectory(), packFolder))
            return true;

        if (folder.createDirectory().wasOk() && replaceFileWithTextSafely (target, text, LineEnds::lf))
        {
            ++writes;

            written.addIfNotAlreadyThere (target);
        }

        return writes < limits.maximumPresets;
    });

    if (written.isEmpty())
        error = "It contains no Quillmere presets.";

    return written.size();
}

juce::File getPackChooserFolder()
{
    return platform::getUserProfileFolder().getChildFile ("Downloads");
}
} // namespace quillmere
