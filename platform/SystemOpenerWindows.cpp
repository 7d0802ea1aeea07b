#include "platform/SystemOpener.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

namespace quillmere::platform
{
bool openInSystemProgram (const juce::String& folderOrAddress)
{
    if (! isOpenableTarget (folderOrAddress))
        return false;

    const auto result = ShellExecuteW (nullptr, L"open", folderOrAddress.toWideCharPointer(), nullptr, nullptr,
                                       SW_SHOWNORMAL);

    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR> (result) > 32;
}
} // namespace quillmere::platform
