#include "formats/SafeWrite.h"

namespace quillmere
{
namespace
{
juce::String withLineEnds (const juce::String& text, LineEnds lineEnds)
{
    const auto unix = text.removeCharacters ("\r");
    return lineEnds == LineEnds::lf ? unix : unix.replace ("\n", "\r\n");
}

bool writeWholeFile (const juce::File& file, const void* data, size_t numBytes)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    if (numBytes > 0 && ! out.write (data, numBytes))
        return false;

    // The flush also asks the system to put the bytes on the disk; errors of either show in the
    // stream's status. A short write without an error shows in the file's size afterwards.
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace

bool replaceFileSafely (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (! writeWholeFile (temporary.getFile(), data, numBytes))
        return false;

    // The stream is closed now; what the disk holds is what a reader will see.
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool replaceFileWithTextSafely (const juce::File& target, const juce::String& text, LineEnds lineEnds)
{
    const auto converted = withLineEnds (text, lineEnds);
    const auto* utf8 = converted.toRawUTF8();
    return replaceFileSafely (target, utf8, converted.getNumBytesAsUTF8());
}

bool keepAsideAsUnreadable (const juce::File& file)
{
    if (! file.existsAsFile())
        return true;

    return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".bad"));
}
} // namespace quillmere
