#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillmere::displaySkin
{
// The skin colours the displays draw with, read at every paint so that a skin applied elsewhere
// shows at the next repaint.
juce::Colour accent();
juce::Colour accent2();
juce::Colour accent3();
juce::Colour accent4();
juce::Colour highlight();

// A font of the editor's default typeface.
juce::Font font (float height, bool bold);
} // namespace quillmere::displaySkin
