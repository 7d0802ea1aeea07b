/*
 * Turns a height and a bold flag into a font.
 */
#include "editor/look/EditorFont.h"

namespace quillmere
{
juce::Font editorFont (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace quillmere
