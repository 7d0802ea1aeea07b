#include "platform/SystemOpener.h"

namespace quillmere::platform
{
bool isOpenableTarget (const juce::String& folderOrAddress)
{
    static const juce::String secureScheme ("https://");

    if (folderOrAddress.startsWithIgnoreCase (secureScheme))
    {
        const auto host = folderOrAddress.substring (secureScheme.length());
        return host.isNotEmpty() && ! host.startsWithChar ('/');
    }

    return juce::File::isAbsolutePath (folderOrAddress) && juce::File (folderOrAddress).isDirectory();
}
} // namespace quillmere::platform
