#include "platform/FileSystemFlush.h"

// Windows flushes a whole volume only for an administrator: each file waits for the disk itself.
namespace quillmere::platform
{
bool canFlushFileSystem()
{
    return false;
}

bool flushFileSystemOf (const juce::File&)
{
    return false;
}
} // namespace quillmere::platform
