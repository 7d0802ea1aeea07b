#include "presets/UserData.h"

#include "platform/UserFolders.h"
#include "formats/SafeWrite.h"
#include "formats/SafeXml.h"

namespace quillmere
{
namespace
{
constexpr const char* settingsTag = "QUILLMERE_SETTINGS";

juce::File& folderForTests()
{
    static juce::File folder;
    return folder;
}

juce::File workOutUserDataFolder()
{
    // From an empty application-data path the child-file rule still gives a folder (at the root),
    // exactly as on a system that cannot name the folder.
    return platform::getApplicationDataFolder().getChildFile ("Velmarrow").getChildFile ("Quillmere");
}

bool isSettingsElement (const juce::XmlElement* element)
{
    return element != nullptr && element->getTagName().equalsIgnoreCase (settingsTag);
}
} // namespace

juce::File getUserDataFolder()
{
    static const juce::File folder = workOutUserDataFolder();

    if (const auto& forTests = folderForTests(); forTests.getFullPathName().isNotEmpty())
        return forTests;

    return folder;
}

void setUserDataFolderForTests (const juce::File& folder)
{
    folderForTests() = folder;
}

juce::File getSettingsFile()
{
    return getUserDataFolder().getChildFile ("Settings.xml");
}

juce::String readSetting (const juce::String& key, const juce::String& defaultValue)
{
    const auto settings = readXmlFile (getSettingsFile());

    if (isSettingsElement (settings.get()))
        return settings->getStringAttribute (key, defaultValue);

    return defaultValue;
}

void writeSettings (const SettingsChanges& changes)
{
    const auto file = getSettingsFile();
    auto settings = readXmlFile (file);

    if (! isSettingsElement (settings.get()))
    {
        // What cannot be read is kept for the user where a copy aside can be made; where it cannot,
        // the new settings are written all the same rather than every later choice being lost.
        if (file.existsAsFile())
            keepAsideAsUnreadable (file);

        settings = std::make_unique<juce::XmlElement> (settingsTag);
    }

    for (const auto& [key, value] : changes)
        settings->setAttribute (key, value);

    if (file.getParentDirectory().createDirectory().wasOk())
        replaceFileWithTextSafely (file, settings->toString(), LineEnds::crlf);
}
} // namespace quillmere
