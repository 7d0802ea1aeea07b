/*
 * Passes a target that isOpenableTarget accepts to the shell's "open" verb; the test must come
 * first, because ShellExecuteW would also start programs and open documents.
 */
#include "platform/SystemOpener.h"

#include "platform/WindowsSystemHeaders.h"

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
