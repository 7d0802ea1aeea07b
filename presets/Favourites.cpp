/*
 * Keeps the favourites as relative paths in one XML file. Questions and changes both start from a
 * fresh read: setFavourite reads the file, edits the list and writes it all back, while
 * isFavourite reads and searches. Paths are compared without regard to letter case.
 */
#include "presets/Favourites.h"

#include "presets/PresetList.h"
#include "formats/SafeWrite.h"
#include "formats/SafeXml.h"

namespace quillmere
{
juce::File getFavouritesFile (const juce::File& presetsFolder)
{
    return presetsFolder.getSiblingFile ("Favorites.xml");
}

namespace
{
juce::StringArray favouritesIn (const juce::XmlElement* root)
{
    juce::StringArray favourites;

    // A null root, from a missing or refused file, gives an empty list. Elements other than PRESET
    // are skipped, so the next rewrite does not carry them over.
    if (root != nullptr)
        for (const auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("PRESET"))
                favourites.addIfNotAlreadyThere (child->getStringAttribute ("path"), false);

    return favourites;
}
} // namespace

juce::StringArray loadFavourites (const juce::File& presetsFolder)
{
    return favouritesIn (readXmlFile (getFavouritesFile (presetsFolder)).get());
}

void setFavourite (const juce::File& presetsFolder, const juce::File& presetFile, bool shouldBeFavourite)
{
    if (presetFile.getFullPathName().isEmpty())
        return;

    const auto file = getFavouritesFile (presetsFolder);

    // Read here rather than through loadFavourites, which returns the same empty list for an
    // unreadable file as for one without favourites.
    const auto existing = readXmlFile (file);

    // A file that does not parse reads as no favourites; it is kept rather than overwritten.
    if (file.existsAsFile() && existing == nullptr && ! keepAsideAsUnreadable (file))
        return;

    auto favourites = favouritesIn (existing.get());
    const auto relative = getRelativePresetPath (presetsFolder, presetFile);

    if (shouldBeFavourite)
        favourites.addIfNotAlreadyThere (relative, false);
    else
        favourites.removeString (relative, false);

    juce::XmlElement root ("FAVORITES");

    for (const auto& path : favourites)
        root.createNewChildElement ("PRESET")->setAttribute ("path", path);

    if (file.getParentDirectory().createDirectory().wasOk())
        replaceFileWithTextSafely (file, root.toString(), LineEnds::crlf);
}

bool isFavourite (const juce::File& presetsFolder, const juce::File& presetFile)
{
    return loadFavourites (presetsFolder).contains (getRelativePresetPath (presetsFolder, presetFile), false);
}
} // namespace quillmere
