/*
 * Applies the shared styles to controls that the caller owns and keeps no state of its own. The
 * control stores a reference to the look-and-feel it is given, so that object must outlive the
 * control or be detached from it first. The ids and colours set here are what QuillmereLookAndFeel
 * reads when it draws.
 */
#include "editor/look/ControlStyling.h"

#include "editor/look/EditorFont.h"
#include "editor/look/QuillmereLookAndFeel.h"
#include "editor/look/Skins.h"

namespace quillmere
{
namespace
{
// getLookAndFeel also finds one inherited from a parent; in that case the control goes on
// inheriting and gets no reference of its own.
void useLookAndFeel (juce::Component& component, QuillmereLookAndFeel& lookAndFeel)
{
    if (&component.getLookAndFeel() != &lookAndFeel)
        component.setLookAndFeel (&lookAndFeel);
}
} // namespace

void styleKnob (juce::Slider& slider, QuillmereLookAndFeel& lookAndFeel,
                int textBoxWidth, int textBoxHeight, int decimalPlaces, juce::Colour colour)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
    slider.setNumDecimalPlacesToDisplay (decimalPlaces < 1 ? 0 : decimalPlaces);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.setColour (juce::Slider::thumbColourId, colour);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, colours::knobOutline);
    slider.setColour (juce::Slider::textBoxTextColourId, colours::creamText);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, colours::controlBackground);
    slider.setColour (juce::Slider::textBoxOutlineColourId, colours::controlOutline);
    // The switch makes the slider rebuild its text box through createSliderTextBox, which sets the
    // box's font.
    useLookAndFeel (slider, lookAndFeel);
}

void styleFader (juce::Slider& slider, QuillmereLookAndFeel& lookAndFeel, juce::Colour colour)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setColour (juce::Slider::trackColourId, colours::controlOutline);
    slider.setColour (juce::Slider::thumbColourId, colour);
    // The null parent puts the popup in a window of its own; after a hover it goes away within
    // 2000 ms.
    slider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    useLookAndFeel (slider, lookAndFeel);
}

void styleCaption (juce::Label& label, float height)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (editorFont (height));
    label.setColour (juce::Label::textColourId, colours::captionText);
}

void stylePowerButton (juce::ToggleButton& button, QuillmereLookAndFeel& lookAndFeel,
                       const juce::String& text, const juce::String& tooltip)
{
    button.setButtonText (text);
    // drawToggleButton draws a lit switch for any id but "sequencerStep", and takes the switch's
    // colours from the tick colour below.
    button.setComponentID ("powerButton");
    button.setTooltip (tooltip);
    button.setColour (juce::ToggleButton::tickColourId, SkinPalette::accent);
    useLookAndFeel (button, lookAndFeel);
}
} // namespace quillmere
