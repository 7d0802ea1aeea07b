#pragma once

#include <juce_core/juce_core.h>

// Hands a folder or a web address to the system's own program (the file browser, the web
// browser). The framework's own openers go through a shell on Linux, where a name such as
// "$(...)" would run as a command; this one never uses a shell.
namespace quillmere::platform
{
// Only an absolute path of an existing folder, or an address that starts with "https://" and names
// a host, is opened; anything else is refused. On Linux the target is the single argument of
// "xdg-open", started directly and detached, so that a browser left in the foreground never holds
// the caller; on Windows it goes to ShellExecuteW. False when refused or when the program could
// not be started.
bool openInSystemProgram (const juce::String& folderOrAddress);

// The rule above, without opening anything.
bool isOpenableTarget (const juce::String& folderOrAddress);
} // namespace quillmere::platform
