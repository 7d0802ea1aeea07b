#pragma once

#include <juce_core/juce_core.h>

// Putting many written files on the disk with one wait instead of one wait per file.
namespace quillmere::platform
{
// True where flushFileSystemOf exists; elsewhere each file has to wait for the disk itself.
bool canFlushFileSystem();

// Puts every write pending on the file system that holds the folder on the disk. False when the
// system cannot, or could not.
bool flushFileSystemOf (const juce::File& folder);
} // namespace quillmere::platform
