/*
 * Picks the presets out of the resources compiled into the program, by file extension, without
 * copying their bytes.
 */
#include "formats/EmbeddedPresets.h"

#include "formats/PresetFormat.h"

#include <BinaryData.h>

namespace quillmere
{
std::vector<EmbeddedPreset> getEmbeddedFactoryPresets()
{
    std::vector<EmbeddedPreset> presets;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName (BinaryData::originalFilenames[i]);

        if (! hasPresetExtension (fileName))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        // A resource without data stays in the list with size 0, so check the size before reading.
        presets.push_back ({ fileName, data, data != nullptr && size > 0 ? (size_t) size : 0 });
    }

    return presets;
}
} // namespace quillmere
