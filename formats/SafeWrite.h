#pragma once

#include <juce_core/juce_core.h>

// Every file the product writes goes through these functions, so that a failed write (a full
// disk, a read-only folder) never leaves a truncated file where a good one was.
namespace quillmere
{
enum class LineEnds
{
    lf,  // every CR removed
    crlf // every line end written as CR LF
};

enum class Durability
{
    flushToDisk,  // the bytes are on the disk before the file takes the target's place
    leaveToSystem // the system writes them back in its own time: for many files that can be
                  // made again, where a wait for the disk per file would cost more than it saves
};

// Writes the bytes to a hidden temporary file beside the target, checks that every byte was
// written and that the closed file holds exactly that many, and only then lets the temporary file
// take the target's place. Returns false, with the target untouched, when any step fails. The
// target's folder must exist.
bool replaceFileSafely (const juce::File& target, const void* data, size_t numBytes,
                        Durability durability = Durability::flushToDisk);

// The text as UTF-8 without a byte-order mark, its line ends made uniform first.
bool replaceFileWithTextSafely (const juce::File& target, const juce::String& text, LineEnds lineEnds,
                                Durability durability = Durability::flushToDisk);

// Moves a file that exists but cannot be used aside as "<name>.bad" (replacing an older one), so
// that rewriting the file from scratch loses nothing the user could still recover. False when
// the file could not be moved.
bool keepAsideAsUnreadable (const juce::File& file);
} // namespace quillmere
