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

// Writes the bytes to a hidden temporary file beside the target, checks that every byte reached
// the disk, and only then lets the temporary file take the target's place. Returns false, with
// the target untouched, when any step fails. The target's folder must exist.
bool replaceFileSafely (const juce::File& target, const void* data, size_t numBytes);

// The text as UTF-8 without a byte-order mark, its line ends made uniform first.
bool replaceFileWithTextSafely (const juce::File& target, const juce::String& text, LineEnds lineEnds);

// Moves a file that exists but cannot be used aside as "<name>.bad" (replacing an older one), so
// that rewriting the file from scratch loses nothing the user could still recover. False when
// the file could not be moved.
bool keepAsideAsUnreadable (const juce::File& file);
} // namespace quillmere
