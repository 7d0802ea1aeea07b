/*
 * Supplies five fixed, fully opaque colours in amber and orange shades, and builds fonts of a
 * given height in either the bold or the plain style.
 */
#include "editor/displays/DisplaySkin.h"

namespace quillmere::displaySkin
{
juce::Colour accent() { return juce::Colour (0xffffb000); }
juce::Colour accent2() { return juce::Colour (0xffff8c00); }
juce::Colour accent3() { return juce::Colour (0xffe07000); }
juce::Colour accent4() { return juce::Colour (0xffffd27a); }
juce::Colour highlight() { return juce::Colour (0xffffdf9e); }

juce::Font font (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace quillmere::displaySkin
