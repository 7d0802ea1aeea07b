/*
 * Flushes a whole file system through syncfs, which works on an open descriptor, so the folder is
 * opened read-only just to name its file system.
 */
#include "platform/FileSystemFlush.h"

#include <fcntl.h>
#include <unistd.h>

namespace quillmere::platform
{
bool canFlushFileSystem()
{
    return true;
}

bool flushFileSystemOf (const juce::File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    const auto flushed = ::syncfs (descriptor) == 0;
    ::close (descriptor);
    return flushed;
}
} // namespace quillmere::platform
