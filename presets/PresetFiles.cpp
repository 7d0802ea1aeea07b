/*
 * Turns preset names into file paths that stay directly inside a given folder. getPresetFileFor
 * runs the chain: makeLegalFileName cleans the name and rejects device names, the extension is
 * added, and getChildFileSafely joins the parts and checks the result. A refusal travels along the
 * chain as an empty string or an empty File.
 */
#include "presets/PresetFiles.h"

#include "presets/UserData.h"

namespace quillmere
{
namespace
{
bool isWindowsDeviceName (const juce::String& legalName)
{
    // Windows opens these names as devices whatever extension follows, so "con.qmpreset" is no file.
    static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$",
                                             "COM0", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                             "COM7", "COM8", "COM9", "LPT0", "LPT1", "LPT2", "LPT3",
                                             "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
                                             juce::CharPointer_UTF8 ("COM\xc2\xb9"), juce::CharPointer_UTF8 ("COM\xc2\xb2"),
                                             juce::CharPointer_UTF8 ("COM\xc2\xb3"), juce::CharPointer_UTF8 ("LPT\xc2\xb9"),
                                             juce::CharPointer_UTF8 ("LPT\xc2\xb2"), juce::CharPointer_UTF8 ("LPT\xc2\xb3") };

    // The stem ends at the first dot and loses the spaces before it: "con .old.qmpreset" gives
    // "con", which matches "CON" because case is ignored.
    const auto stem = legalName.upToFirstOccurrenceOf (".", false, false).trimEnd();
    return devices.contains (stem, true);
}
} // namespace

juce::File getPresetsFolder()
{
    return getUserDataFolder().getChildFile ("Presets");
}

const juce::StringArray& getPresetCategories()
{
    static const juce::StringArray categories { "Bass", "Chords", "Keys", "Pads", "Sequences", "Leads", "Effects", "Other" };
    return categories;
}

bool isPresetCategory (const juce::String& category)
{
    return getPresetCategories().contains (category, false);
}

bool isSamePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

juce::String makeLegalFileName (const juce::String& name)
{
    const auto legal = juce::File::createLegalFileName (name);
    return isWindowsDeviceName (legal) ? juce::String() : legal;
}

juce::File getChildFileSafely (const juce::File& folder, const juce::String& legalName)
{
    // Separators and the two dot names are refused before joining, since they would lead to
    // another folder or to the folder itself.
    if (folder.getFullPathName().isEmpty() || legalName.isEmpty() || legalName == "." || legalName == ".."
        || legalName.containsAnyOf ("/\\"))
        return {};

    // Joined as text: getChildFile would read "..", a leading "~" or a drive as directions.
    const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + legalName);
    // The parent is compared after juce::File has taken in the joined text, so a path that ended
    // up elsewhere becomes an empty File.
    return isSamePath (child.getParentDirectory(), folder) ? child : juce::File();
}

juce::File getPresetFileFor (const juce::File& folder, const juce::String& presetName)
{
    const auto legal = makeLegalFileName (presetName);
    return legal.isEmpty() ? juce::File() : getChildFileSafely (folder, legal + ".qmpreset");
}
} // namespace quillmere
