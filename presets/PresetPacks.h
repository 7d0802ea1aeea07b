#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Preset packs: ZIP archives (".qmpack") of category folders of preset files, with an optional
// "Pack.xml" naming the pack. A pack comes from outside: nothing in it is extracted by path, every
// accepted entry is read into memory within fixed bounds, screened, and written by the safe writer
// into its pack's category folder.
namespace quillmere
{
// The largest preset entry, and the largest "Pack.xml", taken.
constexpr juce::int64 maximumPackEntryBytes = 1048576;

// Larger archive files are refused unread.
constexpr juce::int64 maximumPackFileBytes = 256 * 1024 * 1024;

// Bounds of one install, so that a small archive of repeated entries cannot fill the disk: the
// number of presets written, and the uncompressed bytes read from the archive. What was written
// before a bound was reached stays installed and is reported.
struct PackLimits
{
    int maximumPresets = 4000;
    juce::int64 maximumBytesRead = 256 * 1024 * 1024;
};

// Installs the pack into the Presets folder's "Packs" folder and returns the number of presets
// written. packName receives the final pack name; on 0 the error text says why.
int installPresetPack (const juce::File& packFile, const juce::File& presetsFolder, juce::String& packName,
                       juce::String& error, const PackLimits& limits = {});

// The pack's folder name made from a name: legal as a file name, without leading dots and spaces,
// trimmed; empty when nothing usable is left.
juce::String makePackFolderName (const juce::String& name);

// The trimmed "name" of the archive's "Pack.xml", or an empty text.
juce::String readPackDescriptionName (juce::ZipFile& archive);

// Calls the function, in archive order, for every entry that is a preset of a valid category:
// the category, the entry's legal file name and its text. Stops when the function returns false
// or the bytes read reach the limit.
using PackPresetFunction = std::function<bool (const juce::String& category, const juce::String& fileName, const juce::String& text)>;
void readPackPresets (juce::ZipFile& archive, juce::int64 maximumBytesRead, const PackPresetFunction& function);

// The folder the pack chooser opens first: the profile folder's "Downloads".
juce::File getPackChooserFolder();
} // namespace quillmere
