#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillmere
{
// Every font of the editor names only a height and a style, never a typeface, so it is drawn in
// the embedded bold typeface that the editor makes the default sans-serif one. The framework
// clamps the height to 0.1 .. 10000.
juce::Font editorFont (float height, bool bold = true);
} // namespace quillmere
