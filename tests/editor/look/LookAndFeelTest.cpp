/*
 * Renders controls into off-screen images and compares chosen pixels with colours worked out from
 * gradients, alphas and palette entries. Two routes lead to a picture: draw() attaches the
 * fixture's look-and-feel to a whole component and snapshots it, while paintInto() hands a drawing
 * method a transparent image, where alpha 0 afterwards means nothing was painted. The component id
 * set before drawing selects the look, and for combo boxes the width can matter too. Other tests
 * read back label bounds, fonts and colours instead of pixels. Components let go of the
 * look-and-feel before the fixture destroys it.
 */
#include "GuiTestSupport.h"

#include "editor/look/ControlStyling.h"
#include "editor/look/QuillmereLookAndFeel.h"
#include "editor/look/Skins.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using quillmere::test::describePixel;
using quillmere::test::pixelNear;

// Proportion 0 gives from and 1 gives to. For a gradient, a pixel row is taken at its centre, so
// row 10 enters the calculation as 10.5.
juce::Colour between (juce::Colour from, juce::Colour to, float proportion)
{
    return from.interpolatedWith (to, proportion);
}

// One control with a component id, drawn by the look-and-feel, and the interior pixels that show
// its look.
struct PixelCheck
{
    int x, y;
    juce::Colour expected;
    // Entries that name no tolerance get 8; the case list overrides it with values from 4 to 60.
    int tolerance = 8;
};

struct ControlCase
{
    const char* name;
    // A factory instead of a finished control: the component is built just before it is drawn, and
    // buttons, toggles and combo boxes fit in one list.
    std::function<std::unique_ptr<juce::Component>()> make;
    std::vector<PixelCheck> pixels;
};

// ComponentType has to be named at the call, since a lambda passed as setUp does not let the
// compiler deduce it. The id and size are in place before setUp runs.
template <typename ComponentType>
std::unique_ptr<juce::Component> made (const char* id, int width, int height, std::function<void (ComponentType&)> setUp = {})
{
    auto component = std::make_unique<ComponentType>();
    component->setComponentID (id);
    component->setSize (width, height);
    // The default setUp is empty, and calling an empty std::function throws.
    if (setUp)
        setUp (*component);
    return component;
}

std::unique_ptr<juce::Component> comboWithItems (const char* id, int width, int height, int selectedId, juce::Colour arrow)
{
    return made<juce::ComboBox> (id, width, height, [selectedId, arrow] (juce::ComboBox& box)
    {
        // Ids count from 1 in list order, so Sine is 1, Square 2 and HP 24 is 6. A selectedId of 0
        // leaves the box without a selection.
        box.addItemList ({ "Sine", "Square", "Saw", "White Noise", "HP 12", "HP 24" }, 1);
        box.setSelectedId (selectedId, juce::dontSendNotification);
        box.setColour (juce::ComboBox::arrowColourId, arrow);
    });
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override { quillmere::applySkin (4, false); }
    // Built by the member initialiser, so it already exists when SetUp applies the skin.
    std::unique_ptr<QuillmereLookAndFeel> lookAndFeel = std::make_unique<QuillmereLookAndFeel>();

    juce::Image draw (juce::Component& component)
    {
        component.setLookAndFeel (lookAndFeel.get());
        auto image = quillmere::test::snapshot (component);
        // Detached again because JUCE asserts when a LookAndFeel is deleted while a component
        // still refers to it. A component passed in comes back without a look-and-feel of its own.
        component.setLookAndFeel (nullptr);
        return image;
    }

    template <typename Paint>
    static juce::Image paintInto (int width, int height, Paint&& paint)
    {
        // The last argument clears the image to transparent, which lets tests read alpha 0 as
        // untouched. The image is a reference-counted handle, so returning it does not copy the
        // pixels.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }
};
} // namespace

TEST_F (LookAndFeelTest, EachComponentIdDrawsItsOwnLook)
{
    const auto red = juce::Colour (0xffff0000);
    const auto green = juce::Colour (0xff00ff00);

    // The first gradient as an example: on a button 20 high the face runs from 0.8 to 19.2, a
    // height of 18.4. Row 10 has its centre at 10.5, so the proportion is (10.5 - 0.8) / 18.4 =
    // 0.53. The close button is 24 high, so there the divisor is 22.4.
    const std::vector<ControlCase> cases {
        { "presetAction: the face's vertical gradient beside the text",
          [] { return made<juce::TextButton> ("presetAction", 60, 20, [] (juce::TextButton& b) { b.setButtonText ("SAVE"); }); },
          { { 4, 10, between (juce::Colour (0xff80543c), juce::Colour (0xff34231b), (10.5f - 0.8f) / 18.4f) } } },
        { "presetAction: the cross of the close button is no text",
          [] { return made<juce::TextButton> ("presetAction", 24, 24, [] (juce::TextButton& b) { b.setButtonText (juce::String::charToString (0x00d7)); }); },
          { { 12, 12, quillmere::colours::creamText, 40 }, { 12, 8, between (juce::Colour (0xff80543c), juce::Colour (0xff34231b), (8.5f - 0.8f) / 22.4f), 10 } } },
        { "panicButton: the control background at rest",
          [] { return made<juce::TextButton> ("panicButton", 80, 24); },
          { { 5, 12, quillmere::colours::controlBackground } } },
        { "analogToggle: on, the on colour at alpha 0.3",
          [red] { return made<juce::TextButton> ("analogToggle", 60, 20, [red] (juce::TextButton& b) {
                      b.setClickingTogglesState (true);
                      b.setToggleState (true, juce::dontSendNotification);
                      // A red set on the button itself: a look that took its on colour from the
                      // palette would miss the expected pixel.
                      b.setColour (juce::TextButton::buttonOnColourId, red); }); },
          { { 6, 10, red.withAlpha (0.3f) } } },
        { "sequencerDice: a die face in its gradient",
          [] { return made<juce::TextButton> ("sequencerDice", 30, 30); },
          { { 8, 12, between (juce::Colour (0xffffeed1), juce::Colour (0xffb59b78), 0.25f), 10 } } },
        { "sequencerStep: on, the lit key",
          [] { return made<juce::ToggleButton> ("sequencerStep", 30, 40, [] (juce::ToggleButton& b) {
                      b.setToggleState (true, juce::dontSendNotification); }); },
          { { 15, 26, between (juce::Colour (0xffffda91), juce::Colour (0xffbd713d), (26.5f - 14.0f) / 24.0f), 14 } } },
        { "powerButton: on, the housing and the lever at the right",
          [red] { return made<juce::ToggleButton> ("powerButton", 40, 20, [red] (juce::ToggleButton& b) {
                      // When on, the dark lever is expected at x 26 and the lit body at x 13. The
                      // off case below samples the same two points with the roles swapped.
                      b.setToggleState (true, juce::dontSendNotification);
                      b.setColour (juce::ToggleButton::tickColourId, red); }); },
          { { 20, 3, juce::Colour (0xff080a0b), 4 }, { 26, 9, juce::Colour (0xff111516), 50 }, { 13, 9, red.brighter (0.12f), 60 } } },
        { "any other toggle: off, the lever at the left on a grey body",
          [] { return made<juce::ToggleButton> ("", 40, 20); },
          { { 13, 9, juce::Colour (0xff111516), 50 }, { 26, 9, between (juce::Colour (0xff8b9998), juce::Colour (0xff465253), 0.65f), 30 } } },
        { "waveformIcon: the arrow in the arrow colour, no text",
          [green] { return comboWithItems ("waveformIcon", 60, 20, 1, green); },
          { { 53, 9, green, 60 } } },
        { "sequencerCompactValue: the box's background",
          [green] { return comboWithItems ("sequencerCompactValue", 50, 16, 0, green); },
          { { 25, 8, quillmere::colours::controlBackground } } },
    };

    for (const auto& c : cases)
    {
        // A new component for each case, so no colour or toggle state carries over to the next
        // one.
        auto component = c.make();
        const auto image = draw (*component);

        for (const auto& pixel : c.pixels)
            EXPECT_TRUE (pixelNear (image, pixel.x, pixel.y, pixel.expected, pixel.tolerance))
                << c.name << ": expected " << pixel.expected.toString() << ", got " << describePixel (image, pixel.x, pixel.y);
    }
}

TEST_F (LookAndFeelTest, ComboBoxesPlaceTheirTextByComponentId)
{
    struct Case
    {
        const char* id;
        int width;
        juce::Rectangle<int> labelBounds;
        // A negative value means that the font is not checked, as for the waveform box, whose
        // label has no area at all.
        float fontHeight;
    };

    // The boxes are 20 high, so a label with an area is 18 high, one pixel in from top and bottom.
    // The widths follow the look: compact boxes give up 8 pixels (50 - 8 = 42, 69 - 8 = 61), the
    // plain box of 70 gives up 30, and the filter box starts its text at 35, to the right of its
    // icon.
    const Case cases[] = {
        { "waveformIcon", 60, { 0, 0, 0, 0 }, -1.0f },
        { "sequencerCompactValue", 50, { 1, 1, 42, 18 }, 8.5f },
        { "", 69, { 1, 1, 61, 18 }, 8.5f },
        { "lfoSelector", 100, { 4, 1, 76, 18 }, 10.0f },
        { "filterIcon", 120, { 35, 1, 55, 18 }, 11.0f },
        { "", 70, { 1, 1, 40, 18 }, -1.0f },
    };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setComponentID (c.id);
        box.setSize (c.width, 20);
        box.setLookAndFeel (lookAndFeel.get());
        juce::Label label;
        // Called directly with a separate label, so the result does not depend on when the box
        // lays out its own.
        lookAndFeel->positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), c.labelBounds) << c.id << " " << c.width;
        if (c.fontHeight > 0.0f)
        {
            EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.fontHeight) << c.id;
            EXPECT_TRUE (label.getFont().isBold()) << c.id;
        }
        box.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelTest, FilterAndWaveformIconsFollowTheSelection)
{
    const auto arrow = juce::Colour (0xff00ff00);

    // The filter box's ids repeat the six modes per character: id 8 is mode 1 of the second.
    auto steep = comboWithItems ("filterIcon", 120, 24, 2, arrow);
    // Id 8 does not exist yet at this point, as the helper adds ids 1 to 6 only; it is selected
    // again once the second set is in.
    auto second = comboWithItems ("filterIcon", 120, 24, 8, arrow);
    auto none = comboWithItems ("filterIcon", 120, 24, 0, arrow);
    // Six more items with ids 7 to 12. Ids 2 and 8 then share a mode: (2 - 1) % 6 = 1 and (8 - 1)
    // % 6 = 1.
    dynamic_cast<juce::ComboBox&> (*second).addItemList ({ "a", "b", "c", "d", "e", "f" }, 7);
    dynamic_cast<juce::ComboBox&> (*second).setSelectedId (8, juce::dontSendNotification);

    // Ends at x 7 + 28 = 35, where the filter box's text begins. The two boxes show different
    // texts, so only this part of the pictures can be compared pixel by pixel.
    const juce::Rectangle<int> iconArea { 7, 5, 28, 14 };
    const auto steepImage = draw (*steep);
    EXPECT_TRUE (quillmere::test::containsColour (steepImage, iconArea, arrow, 30));
    // With nothing selected there is no icon. The box's own arrow has the same green, but it lies
    // outside this area.
    EXPECT_FALSE (quillmere::test::containsColour (draw (*none), iconArea, arrow, 30));

    const auto secondImage = draw (*second);
    for (int y = iconArea.getY(); y < iconArea.getBottom(); ++y)
        for (int x = iconArea.getX(); x < iconArea.getRight(); ++x)
            ASSERT_EQ (steepImage.getPixelAt (x, y), secondImage.getPixelAt (x, y)) << x << ", " << y;

    // The area stops at x 42, short of the drop-down arrow, which the waveform case above finds at
    // x 53.
    EXPECT_FALSE (quillmere::test::containsColour (draw (*comboWithItems ("waveformIcon", 60, 20, 0, arrow)), { 2, 2, 40, 16 }, arrow, 30));
}

TEST_F (LookAndFeelTest, CompactMeansTheIdOrNoIdBelowSeventyPixels)
{
    struct Case
    {
        const char* id;
        int width;
        bool compact;
    };

    // The width rule starts below 70 and applies to boxes without an id. With
    // sequencerCompactValue the box is compact at any width, here 200, while another id such as
    // lfoSelector is not compact even at 40.
    for (const auto& c : { Case { "", 69, true }, Case { "", 70, false }, Case { "sequencerCompactValue", 200, true },
                           Case { "lfoSelector", 40, false } })
    {
        juce::ComboBox box;
        box.setComponentID (c.id);
        box.setSize (c.width, 20);
        EXPECT_EQ (QuillmereLookAndFeel::isCompactCombo (box), c.compact) << c.id << " " << c.width;
    }
}

TEST_F (LookAndFeelTest, PanicButtonShowsPanicWhateverItsText)
{
    juce::TextButton plain, other;
    for (auto* button : { &plain, &other })
    {
        button->setComponentID ("panicButton");
        button->setSize (90, 24);
    }
    // Only this button gets a text; plain keeps its empty one. Equal pictures therefore mean that
    // the button's text plays no part.
    other.setButtonText ("STOP EVERYTHING");
    const auto a = draw (plain), b = draw (other);

    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;

    // Two blank pictures would also be equal, so this makes sure that something in the panic
    // colour was drawn.
    EXPECT_TRUE (quillmere::test::containsColour (a, { 0, 0, 90, 24 }, juce::Colour (0xffe0533d), 30));
}

TEST_F (LookAndFeelTest, PopupItemsWithAnIconAreDrawnInsetAndOthersByTheFramework)
{
    const auto paintItem = [this] (const juce::String& text)
    {
        return paintInto (200, 24, [&] (juce::Graphics& g)
        {
            // After the area the flags say: no separator, active, highlighted, not ticked, no
            // submenu. The highlight provides the background that the pixel checks look for.
            lookAndFeel->drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, true, false, false, text, {}, nullptr, nullptr);
        });
    };

    const auto highlighted = quillmere::colours::controlOutline;
    const auto sine = paintItem ("Sine");
    // Differs from the other item only in its first letter, which is enough to lose the icon: the
    // names are matched with their case.
    const auto lowerCase = paintItem ("sine");

    // x 150 lies well to the right of the icon and the short text, so the plain highlight shows
    // there.
    EXPECT_TRUE (pixelNear (sine, 150, 12, highlighted)) << describePixel (sine, 150, 12);
    EXPECT_EQ (sine.getPixelAt (0, 0).getAlpha(), 0) << "the item is inset by one pixel";
    EXPECT_TRUE (quillmere::test::containsColour (sine, { 9, 4, 28, 16 }, SkinPalette::accent, 30));

    // The framework fills the item square; ours has rounded corners.
    EXPECT_TRUE (pixelNear (lowerCase, 1, 1, highlighted)) << describePixel (lowerCase, 1, 1);
    EXPECT_LT (sine.getPixelAt (1, 1).getAlpha(), 200) << describePixel (sine, 1, 1);
    EXPECT_FALSE (quillmere::test::containsColour (lowerCase, { 9, 4, 28, 16 }, SkinPalette::accent, 30));
}

TEST_F (LookAndFeelTest, SequencerBarsFillFromTheBottomToTheValue)
{
    juce::Slider slider (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
    // The id has to be set before drawing, since the bar look is chosen by it.
    slider.setComponentID ("sequencerBar");
    slider.setRange (0.0, 100.0);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff000000));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xffffffff));

    const auto bar = [&] (float sliderPos)
    {
        // The position is a y coordinate in the 60-high picture, so smaller values mean a fuller
        // bar: 59.5 is practically empty and 30 is half.
        return paintInto (20, 60, [&] (juce::Graphics& g) { lookAndFeel->drawLinearSlider (g, 0, 0, 20, 60, sliderPos, 0.0f, 0.0f, slider.getSliderStyle(), slider); });
    };

    // The fill is expected at 55 % of the way from the background to the track colour; from black
    // to white that is a grey of about 140.
    const auto grey = juce::Colour (0xff000000).interpolatedWith (juce::Colours::white, 0.55f);
    const auto empty = bar (59.5f);
    const auto half = bar (30.0f);
    // Above the top edge, to check that the bar then fills to its top; row 3 is sampled for that
    // below.
    const auto beyondTop = bar (-20.0f);

    EXPECT_TRUE (pixelNear (empty, 4, 50, juce::Colours::black)) << describePixel (empty, 4, 50);
    EXPECT_TRUE (pixelNear (half, 4, 50, grey)) << describePixel (half, 4, 50);
    EXPECT_TRUE (pixelNear (half, 4, 20, juce::Colours::black)) << describePixel (half, 4, 20);
    EXPECT_TRUE (pixelNear (beyondTop, 4, 3, grey)) << describePixel (beyondTop, 4, 3);
}

TEST_F (LookAndFeelTest, SwingMarksMoveAThirdOfASegmentAtFullSwing)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setComponentID ("swingFader");
    slider.setRange (0.0, 1.0);

    // Track from x 2, length 160: segments of 20, odd mark i = 1 centred at 32 (+ 6.67 at full swing).
    const auto fader = [&] (double value)
    {
        // The swing reaches the drawing through the slider's value. The position argument stays at
        // 2 in both pictures, so the difference between them comes from this call.
        slider.setValue (value, juce::dontSendNotification);
        return paintInto (164, 30, [&] (juce::Graphics& g) { lookAndFeel->drawLinearSlider (g, 0, 0, 164, 30, 2.0f, 0.0f, 0.0f, slider.getSliderStyle(), slider); });
    };

    const auto none = fader (0.0);
    const auto full = fader (1.0);
    const auto mark = SkinPalette::accent2;

    // Segment 1 runs from 2 + 20 = 22 to 42, so its mark is centred at 32. Without swing it is
    // drawn in the accent at alpha 0.55.
    EXPECT_TRUE (pixelNear (none, 32, 7, mark.withAlpha (0.55f), 10)) << describePixel (none, 32, 7);
    // The old place must be empty, which shows that the mark moved and was not drawn twice. It is
    // now centred at 32 + 20 / 3 = 38.67 and has full strength.
    EXPECT_EQ (full.getPixelAt (32, 7).getAlpha(), 0) << describePixel (full, 32, 7);
    EXPECT_TRUE (pixelNear (full, 38, 7, mark, 10)) << describePixel (full, 38, 7);
}

TEST_F (LookAndFeelTest, KnobsAreCentredAndTheMasterKnobCarriesTheLogo)
{
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00ff00));
    // A sweep of 1.6 pi with its middle at 1.2 pi + 0.5 x 1.6 pi = 2 pi. JUCE measures these
    // angles clockwise from the top, so the position 0.5 used below points straight up.
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;

    const auto paintKnob = [&] (const char* id)
    {
        knob.setComponentID (id);
        return paintInto (100, 60, [&] (juce::Graphics& g) { lookAndFeel->drawRotarySlider (g, 0, 0, 100, 60, 0.5f, start, end, knob); });
    };

    // A 100 x 60 area holds a knob of diameter 46.8 centred at (50, 30): the hub, then nothing
    // beyond the scale's reach.
    const auto plain = paintKnob ("");
    EXPECT_TRUE (pixelNear (plain, 49, 29, juce::Colour (0xff383b3b))) << describePixel (plain, 49, 29);
    // The knob's radius is 23.4, so its left edge is at 50 - 23.4 = 26.6. x 19 is 31 pixels from
    // the centre and stays empty, while x 28 is just inside the edge.
    EXPECT_EQ (plain.getPixelAt (19, 30).getAlpha(), 0);
    EXPECT_GT (plain.getPixelAt (28, 30).getAlpha(), 0);

    // Until a logo is set, the master knob has to match a plain one pixel for pixel.
    const auto masterWithoutLogo = paintKnob ("masterOutput");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (plain.getPixelAt (x, y), masterWithoutLogo.getPixelAt (x, y));

    juce::Image logo (juce::Image::ARGB, 64, 64, true);
    logo.clear (logo.getBounds(), juce::Colour (0xffff0000));
    // Changes the fixture's look-and-feel for all later drawing, so the pictures without a logo
    // have to be taken before this.
    lookAndFeel->setLogoImage (logo);
    const auto masterWithLogo = paintKnob ("masterOutput");
    const auto otherWithLogo = paintKnob ("");
    // Both knobs are drawn with the logo set, so the extra red can only come from the master id.
    // The sum is computed as int and cannot wrap at 255.
    EXPECT_GT (masterWithLogo.getPixelAt (40, 36).getRed(), otherWithLogo.getPixelAt (40, 36).getRed() + 20);
}

TEST_F (LookAndFeelTest, StylingFunctionsConfigureTheControl)
{
    juce::Slider knob;
    quillmere::styleKnob (knob, *lookAndFeel, 50, 14, -2, juce::Colours::red);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.getNumDecimalPlacesToDisplay(), 0);
    EXPECT_EQ (&knob.getLookAndFeel(), lookAndFeel.get());
    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId), quillmere::colours::knobOutline);

    // The text box the look-and-feel makes: 9.5 high, centred.
    auto* textBox = dynamic_cast<juce::Label*> (knob.getChildComponent (0));
    // Stops the test here if the first child is not a label, as the lines below dereference the
    // pointer.
    ASSERT_NE (textBox, nullptr);
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 9.5f);
    EXPECT_EQ (textBox->getJustificationType(), juce::Justification::centred);

    juce::Slider fader;
    quillmere::styleFader (fader, *lookAndFeel, juce::Colours::blue);
    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (fader.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (fader.findColour (juce::Slider::thumbColourId), juce::Colours::blue);

    juce::Label caption;
    // A deliberately excessive height: juce::Font limits heights to 10000, so 20000 comes back as
    // 10000.
    quillmere::styleCaption (caption, 20000.0f);
    EXPECT_FLOAT_EQ (caption.getFont().getHeight(), 10000.0f);
    EXPECT_TRUE (caption.getFont().isBold());
    EXPECT_EQ (caption.findColour (juce::Label::textColourId), quillmere::colours::captionText);

    juce::ToggleButton power;
    quillmere::stylePowerButton (power, *lookAndFeel, "OSC 1", "Switch oscillator 1 on or off");
    EXPECT_EQ (power.getComponentID(), "powerButton");
    EXPECT_EQ (power.getTooltip(), "Switch oscillator 1 on or off");
    EXPECT_EQ (power.findColour (juce::ToggleButton::tickColourId), SkinPalette::accent);

    // The knob, the fader and the power button received the look-and-feel from their styling calls
    // and have to let go of it; the caption was styled without one. The casts give the list a
    // single element type.
    for (juce::Component* control : { static_cast<juce::Component*> (&knob), static_cast<juce::Component*> (&fader),
                                      static_cast<juce::Component*> (&power) })
        control->setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, LfoFaderThumbCarriesTheStripeAndNarrowFadersKeepTheirScale)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setComponentID ("lfoWoodFader");

    const auto fader = [&] (int width, float sliderPos)
    {
        // The track starts at x 5 and leaves 5 pixels at the right, so a width of 100 gives a
        // length of 90 with its centre at 5 + 45 = 50.
        return paintInto (width, 20, [&] (juce::Graphics& g) { lookAndFeel->drawLinearSlider (g, 0, 0, width, 20, sliderPos, 0.0f, 0.0f, slider.getSliderStyle(), slider); });
    };

    // Centre line y 10: the stripe (1.7 .. 11.3 across the thumb, 3 high) in the second accent.
    const auto wide = fader (100, 50.0f);
    EXPECT_TRUE (pixelNear (wide, 49, 9, SkinPalette::accent2, 10)) << describePixel (wide, 49, 9);
    // The centre tick of the scale above the slot, at x 5 + 45.
    EXPECT_GT (wide.getPixelAt (50, 4).getAlpha(), 0);

    // Eight pixels wide (the thumb drawn off the picture): a track of length 1 from x 5, every
    // tick on it.
    const auto narrow = fader (8, 100.0f);
    // By the same sum a width of 8 would give 8 - 10 = -2, so the length is held at 1 and the
    // ticks gather at x 5. The empty pixels at x 2 and 7 show that the scale does not spread to
    // either side.
    EXPECT_GT (narrow.getPixelAt (5, 4).getAlpha(), 0);
    EXPECT_EQ (narrow.getPixelAt (7, 4).getAlpha(), 0);
    EXPECT_EQ (narrow.getPixelAt (2, 4).getAlpha(), 0);
}
