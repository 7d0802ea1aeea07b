/*
 * Holds the table of colour schemes and copies the chosen row into SkinPalette, the process-wide
 * state that painters read. Requested indices are clamped before they reach the table. The choice
 * is stored by name, so loading turns the name back into an index for the caller to apply; loading
 * alone changes no colour.
 */
#include "editor/look/Skins.h"

#include "formats/SafeXml.h"
#include "presets/UserData.h"

namespace quillmere
{
namespace
{
// The index is what the settings menu and Settings.xml's names map to: the order is fixed.
constexpr std::array<SkinDefinition, 7> skinTable { {
    { "Walnut", 0xffe7b969, 0xffcf8953, 0xffb47750, 0xff8aa2a8, 0xfff5d79a },
    { "Blue", 0xff5fb4ff, 0xff3d8bfd, 0xff2f6fd6, 0xff7fe0ff, 0xffbfe3ff },
    { "Pink", 0xffff6fb5, 0xffff4f9a, 0xffe0408a, 0xffffa8d6, 0xffffc6e2 },
    { "Red", 0xffff4a3d, 0xffff6b3d, 0xffd8322a, 0xffff9a8a, 0xffffb8ad },
    { "Amber", 0xffffb000, 0xffff8c00, 0xffe07000, 0xffffd27a, 0xffffdf9e },
    { "Purple", 0xffb57bff, 0xff9a5cff, 0xff7d45e0, 0xffe0a8ff, 0xffdcc4ff },
    { "Green", 0xff5be38a, 0xff2fcf6f, 0xff22a85a, 0xffb4f07a, 0xffbff5d2 },
} };

constexpr const char* defaultSkinName = "Amber";

// 9 becomes 6, the last row, and -1 becomes 0.
int clampedSkinIndex (int index)
{
    return juce::jlimit (0, getNumSkins() - 1, index);
}
} // namespace

int getNumSkins()
{
    return static_cast<int> (skinTable.size());
}

const SkinDefinition& getSkin (int index)
{
    return skinTable[static_cast<size_t> (index)];
}

void applySkinColours (int index)
{
    const auto clamped = clampedSkinIndex (index);
    const auto& skin = getSkin (clamped);

    SkinPalette::currentSkinIndex = clamped;
    SkinPalette::accent = juce::Colour (skin.accent);
    SkinPalette::accent2 = juce::Colour (skin.accent2);
    SkinPalette::accent3 = juce::Colour (skin.accent3);
    SkinPalette::accent4 = juce::Colour (skin.accent4);
    SkinPalette::highlight = juce::Colour (skin.highlight);
    // Set last because the array holds copies: filled any earlier, it would keep the previous
    // skin's accents.
    SkinPalette::oscillatorColours = { SkinPalette::accent, SkinPalette::accent2, SkinPalette::accent3, SkinPalette::accent4 };
}

void applySkin (int index, bool save)
{
    applySkinColours (index);
    SkinPalette::skinApplied = true;

    // Saving follows the palette change because saveCurrentSkin takes the name from
    // currentSkinIndex, not from an argument.
    if (save)
        saveCurrentSkin();
}

void saveCurrentSkin()
{
    writeSettings ({ { "skin", juce::String (getSkin (clampedSkinIndex (SkinPalette::currentSkinIndex)).name) } });
}

int findSkinIndex (const juce::String& name)
{
    for (int i = 0; i < getNumSkins(); ++i)
        if (name == getSkin (i).name)
            return i;

    return -1;
}

int loadSavedSkinIndex()
{
    // The root's tag is not compared: only the "skin" attribute matters here.
    if (const auto settings = readXmlFile (getSettingsFile()))
        if (const auto index = findSkinIndex (settings->getStringAttribute ("skin")); index >= 0)
            return index;

    // Reached when no settings could be read or the saved name matches no row. The default
    // resolves to row 4; jmax turns a failed lookup (-1) into row 0.
    return juce::jmax (0, findSkinIndex (defaultSkinName));
}
} // namespace quillmere
