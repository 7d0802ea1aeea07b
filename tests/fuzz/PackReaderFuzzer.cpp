#include "presets/PresetFiles.h"
#include "presets/PresetPacks.h"

#include <cstdlib>

// Any bytes as a preset pack: the reader must neither crash nor hand the installer a name that
// leads out of a category folder of its pack.
namespace
{
const juce::File packFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Packs").getChildFile ("Fuzz");

void require (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    juce::ZipFile archive (in);

    const auto name = quillmere::makePackFolderName (quillmere::readPackDescriptionName (archive));
    require (name.isEmpty() || quillmere::getChildFileSafely (packFolder.getParentDirectory(), name).getParentDirectory() == packFolder.getParentDirectory());

    quillmere::readPackPresets (archive, 8 * 1024 * 1024, [] (const juce::String& category, const juce::String& fileName, const juce::String& text)
    {
        require (quillmere::isPresetCategory (category));
        const auto folder = packFolder.getChildFile (category);
        const auto target = quillmere::getChildFileSafely (folder, fileName);
        require (target.getParentDirectory() == folder && target.getFileName() == fileName);
        require (text.isNotEmpty());
        return true;
    });

    return 0;
}
