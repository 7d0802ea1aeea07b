#include "platform/UserFolders.h"

// Stands in for the Windows folders with the framework's nearest equivalents: the user's
// configuration folder (XDG_CONFIG_HOME or ~/.config) and the home folder.
namespace quillmere::platform
{
juce::File getApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File getUserProfileFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
} // namespace quillmere::platform
