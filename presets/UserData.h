#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The per-user data folder shared by the standalone program and every plug-in instance, and the
// key and value store Settings.xml inside it. Message thread only (getUserDataFolder aside).
namespace quillmere
{
// The application-data folder, then "Velmarrow", then "Quillmere". Worked out at the first call
// (safe when two threads make it at once); every later call returns that same answer. Nothing
// is created.
juce::File getUserDataFolder();

// Test programs only: makes getUserDataFolder answer the given folder from now on (an empty
// File gives the real folder back). The product never calls it.
void setUserDataFolderForTests (const juce::File& folder);

juce::File getSettingsFile();

// The attribute named by the key, or the default when the file, the attribute or the settings
// element is missing or the file cannot be read. Parses the file at every call.
juce::String readSetting (const juce::String& key, const juce::String& defaultValue);

using SettingsChanges = std::vector<std::pair<const char*, juce::String>>;

// Stores every pair in one read, change and write of the file. Failures are silent; the file
// on disk then stays as it was.
void writeSettings (const SettingsChanges& changes);
} // namespace quillmere
