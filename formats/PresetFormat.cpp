/*
 * Recognises presets by tag and file name, leaving the parameters themselves to the caller.
 */
#include "formats/PresetFormat.h"

namespace quillmere
{
bool isPresetRoot (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase ("QUILLMERE_PRESET");
}

const juce::XmlElement* findParametersChild (const juce::XmlElement& root)
{
    // The first match wins; the pointer belongs to root and must not outlive it.
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("PARAMETERS"))
            return child;

    return nullptr;
}

juce::String getPresetNameOf (const juce::XmlElement& root)
{
    // A missing attribute gives an empty name.
    return root.getStringAttribute ("name").trim();
}

bool hasPresetExtension (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (".qmpreset");
}

bool hasPackExtension (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (".qmpack");
}
} // namespace quillmere
