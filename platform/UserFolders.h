#pragma once

#include <juce_core/juce_core.h>

// The per-user folders the product asks the system for. One implementation per system; an empty
// File means the system could not say, and callers decide what to do without it.
namespace quillmere::platform
{
// The user's roaming application-data folder (on Windows the CSIDL_APPDATA folder).
juce::File getApplicationDataFolder();

// The user's profile folder (on Windows the CSIDL_PROFILE folder), which holds "Downloads".
juce::File getUserProfileFolder();
} // namespace quillmere::platform
