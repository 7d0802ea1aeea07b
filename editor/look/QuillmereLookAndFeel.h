#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look. Controls that carry one of the program's component ids are drawn in their
// own way, everything else as the framework draws it. Create an instance after the skin is
// applied: the colours it sets on itself come from the palette of that moment.
//
// Component ids with a look of their own: "presetAction", "panicButton", "analogToggle",
// "sequencerDice" (buttons); "sequencerStep" and every other toggle (a lit switch, e.g.
// "powerButton"); "waveformIcon", "filterIcon", "lfoSelector", "sequencerCompactValue" (combo
// boxes; a box with no id narrower than 70 px is compact too); "sequencerBar", "swingFader",
// "lfoWoodFader", "masterOutput" (sliders).
class QuillmereLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuillmereLookAndFeel();
    ~QuillmereLookAndFeel() override;

    // The image drawn faintly on the cap of the "masterOutput" knob.
    void setLogoImage (const juce::Image& image);
    const juce::Image& getLogoImage() const noexcept { return logoImage; }

    static bool isCompactCombo (const juce::ComboBox& box);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    juce::Image logoImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereLookAndFeel)
};
