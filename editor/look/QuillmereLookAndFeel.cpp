#include "editor/look/QuillmereLookAndFeel.h"

#include "editor/look/Skins.h"
#include "editor/paint/BoldTypeface.h"

QuillmereLookAndFeel::QuillmereLookAndFeel()
{
    setDefaultSansSerifTypeface (quillmere::getBoldTypeface());

    using namespace quillmere::colours;
    setColour (juce::ComboBox::backgroundColourId, controlBackground);
    setColour (juce::ComboBox::outlineColourId, controlOutline);
    setColour (juce::ComboBox::textColourId, creamText);
    setColour (juce::ComboBox::arrowColourId, SkinPalette::accent);
    setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    setColour (juce::PopupMenu::textColourId, creamText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, controlOutline);
    setColour (juce::PopupMenu::highlightedTextColourId, creamText);
}

QuillmereLookAndFeel::~QuillmereLookAndFeel() = default;

void QuillmereLookAndFeel::setLogoImage (const juce::Image& image)
{
    logoImage = image;
}

bool QuillmereLookAndFeel::isCompactCombo (const juce::ComboBox& box)
{
    const auto& id = box.getComponentID();
    return id == "sequencerCompactValue" || (id.isEmpty() && box.getWidth() < 70);
}

void QuillmereLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                 bool highlighted, bool down)
{
    LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
}

void QuillmereLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void QuillmereLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    LookAndFeel_V4::drawToggleButton (g, button, highlighted, down);
}

void QuillmereLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                       text, shortcutKeyText, icon, textColour);
}

void QuillmereLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                         int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

void QuillmereLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    LookAndFeel_V4::positionComboBoxText (box, label);
}

void QuillmereLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void QuillmereLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                             juce::Slider& slider)
{
    LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
}

juce::Label* QuillmereLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    return LookAndFeel_V4::createSliderTextBox (slider);
}
