#include "presets/FactoryPresets.h"

#include "presets/PresetFiles.h"
#include "formats/SafeWrite.h"
#include "formats/SafeXml.h"

namespace quillmere
{
namespace
{
// Raised when the factory set changes, so that an update installs the new presets once.
constexpr int factorySetVersion = 2;

void installOne (const juce::File& presetsFolder, const EmbeddedPreset& preset)
{
    if (preset.data == nullptr || preset.size == 0)
        return;

    juce::String text;

    if (! decodeXmlBytes (preset.data, preset.size, text))
        return;

    const auto root = parseXmlText (text);

    if (root == nullptr || ! isPresetRoot (*root))
        return;

    const auto category = root->hasAttribute ("category") ? root->getStringAttribute ("category") : juce::String ("Other");
    const auto name = getPresetNameOf (*root);

    if (name.isEmpty() || ! isPresetCategory (category))
        return;

    const auto folder = presetsFolder.getChildFile (category);
    const auto target = getPresetFileFor (folder, name);

    // A factory preset the user saved over keeps the user's version.
    if (target == juce::File() || target.existsAsFile())
        return;

    if (! folder.createDirectory().wasOk())
        return;

    replaceFileWithTextSafely (target, text, LineEnds::lf);
}
} // namespace

juce::File getFactoryMarkerFile (const juce::File& presetsFolder)
{
    return presetsFolder.getChildFile (".factory-presets-v" + juce::String (factorySetVersion));
}

void installFactoryPresets (const juce::File& presetsFolder, const std::vector<EmbeddedPreset>& presets)
{
    const auto marker = getFactoryMarkerFile (presetsFolder);

    // Without presets to write, no marker either: a later start with the set still installs it.
    if (marker.existsAsFile() || presets.empty())
        return;

    for (const auto& preset : presets)
        installOne (presetsFolder, preset);

    if (presetsFolder.createDirectory().wasOk())
        replaceFileWithTextSafely (marker, "Quillmere factory presets v" + juce::String (factorySetVersion) + " installed.\n",
                                   LineEnds::crlf);
}
} // namespace quillmere
