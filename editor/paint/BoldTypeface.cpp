/*
 * Creates the bold typeface from embedded font data on the first call and hands out that same
 * object afterwards.
 */
#include "editor/paint/BoldTypeface.h"

#include <EditorBinaryData.h>

namespace quillmere
{
juce::Typeface::Ptr getBoldTypeface()
{
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (EditorBinaryData::EditorBold_otf,
                                                 static_cast<size_t> (EditorBinaryData::EditorBold_otfSize));
    return typeface;
}
} // namespace quillmere
