#include "platform/UserFolders.h"

#include "platform/WindowsSystemHeaders.h"

namespace quillmere::platform
{
namespace
{
// No owner window and no creation: the folder is only looked up; writers create what they need.
juce::File getSpecialFolder (int folderId)
{
    WCHAR path[MAX_PATH + 1] = {};

    if (SHGetSpecialFolderPathW (nullptr, path, folderId, FALSE) == FALSE)
        return {};

    return juce::File (juce::String (path));
}
} // namespace

juce::File getApplicationDataFolder()
{
    return getSpecialFolder (CSIDL_APPDATA);
}

juce::File getUserProfileFolder()
{
    return getSpecialFolder (CSIDL_PROFILE);
}
} // namespace quillmere::platform
