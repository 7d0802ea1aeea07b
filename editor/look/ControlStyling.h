#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuillmereLookAndFeel;

// What the panels call on a control before adding it, so that every control of one kind looks and
// behaves the same. Each sets the look-and-feel only when the control does not already use it.
namespace quillmere
{
// Rotary, dragged either way, editable text box below; decimal places below 1 display 0.
void styleKnob (juce::Slider& slider, QuillmereLookAndFeel& lookAndFeel,
                int textBoxWidth, int textBoxHeight, int decimalPlaces, juce::Colour colour);

// Horizontal, no text box; the value pops up while dragging and on hover.
void styleFader (juce::Slider& slider, QuillmereLookAndFeel& lookAndFeel, juce::Colour colour);

// Centred bold caption of the given height in the caption colour.
void styleCaption (juce::Label& label, float height);

// Component id "powerButton", the given text (not drawn; it names the control) and tooltip, the
// main accent as its tick colour.
void stylePowerButton (juce::ToggleButton& button, QuillmereLookAndFeel& lookAndFeel,
                       const juce::String& text, const juce::String& tooltip);
} // namespace quillmere
