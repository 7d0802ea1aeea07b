/*
 * Builds small ZIP archives in memory and changes their bytes for tests. buildArchive makes the
 * archive, centralHeaderOffset finds an entry's header in it, and patchLittleEndian32 overwrites a
 * field relative to that offset.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace quillmere::test
{
struct PackEntry
{
    juce::String path;
    juce::String text;
};

// A ZIP archive built in memory, entries in the given order.
inline juce::MemoryBlock buildArchive (const std::vector<PackEntry>& entries, int compressionLevel = 9)
{
    juce::ZipFile::Builder builder;

    // The builder takes ownership of the streams. The fixed time, 1 January 2024 as months count
    // from 0, keeps the clock out of the bytes.
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.text.toRawUTF8(), entry.text.getNumBytesAsUTF8(), true),
                          compressionLevel, entry.path, juce::Time (2024, 0, 1, 0, 0));

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

// The offset of the central directory header of the given entry.
inline size_t centralHeaderOffset (const juce::MemoryBlock& archive, int entryIndex)
{
    const auto* bytes = static_cast<const juce::uint8*> (archive.getData());

    // The index counts down on a signature match alone, so 0 returns the first header. Entry data
    // must not contain the signature; without a match the result is the archive size.
    for (size_t i = 0; i + 4 <= archive.getSize(); ++i)
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02 && entryIndex-- == 0)
            return i;

    return archive.getSize();
}

// Writes the lowest byte first: 0x12345678 becomes 78 56 34 12. The four bytes must lie inside the
// archive.
inline void patchLittleEndian32 (juce::MemoryBlock& archive, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        archive[offset + i] = (char) ((value >> (8 * i)) & 0xff);
}
} // namespace quillmere::test
