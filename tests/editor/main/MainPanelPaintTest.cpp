/*
 * These tests render the panel or its star button to an image and compare single pixels with
 * colours worked out from the same layers the painting should use. The fixture fixes the skin
 * before each test, because the palette is static and another test may have changed it.
 */
#include "MainPanelTestSupport.h"

#include "editor/look/Skins.h"

// The painted background of each section, read on pixels that no child covers: the dark well of a
// section box, the recessed insets, the colour bars and the plain case, at scale 1.

namespace
{
using namespace quillmere::test;

class MainPanelPaint : public MainPanelTest
{
protected:
    // The skin is applied before the base SetUp, so anything built there already finds skin 0's
    // colours. Passing false keeps the choice out of the settings file.
    void SetUp() override
    {
        quillmere::applySkin (0, false);
        MainPanelTest::SetUp();
    }
};

juce::Colour blend (juce::Colour top, int alpha, juce::Colour bottom)
{
    return bottom.overlaidWith (top.withAlpha ((juce::uint8) alpha));
}

// The recessed inset's body runs from ff2c2f2f at its top to ff1c1f1f at its bottom.
juce::Colour insetAt (float top, float height, float y)
{
    // The LFO 2 inset starts at 167 and is 84 high, so y = 178 lies 0.13 of the way down and the
    // red part falls from 44 to about 42.
    return juce::Colour (0xff2c2f2f).interpolatedWith (juce::Colour (0xff1c1f1f), (y - top) / height);
}
} // namespace

TEST_F (MainPanelPaint, SectionsShowTheirWellsInsetsAndColourBars)
{
    const auto image = snapshot (*panel);
    ASSERT_EQ (image.getWidth(), 1180);
    ASSERT_EQ (image.getHeight(), 894);

    const juce::Colour well (0xff171a1b);

    struct Probe
    {
        const char* where;
        int x, y;
        juce::Colour expected;
    };

    // An inset stays distinguishable from the well even low down: the master output probe expects
    // a red part near 32 where the well has 23, a wider gap than the tolerance of 6 used below.
    const Probe probes[] = {
        { "outside the case", 1, 1, juce::Colour (0xff080909) },
        { "face plate between sections", 530, 200, well },
        { "oscillators", 100, 300, well },
        { "oscillator 1 colour bar", 17, 115, blend (SkinPalette::oscillatorColours[0], 217, well) },
        { "oscillator 4 colour bar", 17, 307, blend (SkinPalette::oscillatorColours[3], 217, well) },
        { "scope", 540, 200, well },
        { "LFO", 703, 200, well },
        { "LFO 2 inset", 862, 178, insetAt (167.0f, 84.0f, 178.0f) },
        { "chords", 250, 410, well },
        { "filter and amp inset", 590, 476, insetAt (390.0f, 252.0f, 476.0f) },
        { "effects between rows", 1000, 177, well },
        { "performance inset", 832, 400, insetAt (384.0f, 62.0f, 400.0f) },
        { "sequencer", 400, 705, well },
        { "master EQ", 978, 800, well },
        { "master output inset", 1050, 822, insetAt (690.0f, 182.0f, 822.0f) },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (pixelNear (image, probe.x, probe.y, probe.expected, 6))
            << probe.where << ": " << describePixel (image, probe.x, probe.y) << ", expected " << probe.expected.toString();
}

TEST_F (MainPanelPaint, StarIsFilledOnlyForAFavourite)
{
    auto* star = findStar (*panel);
    ASSERT_NE (star, nullptr);
    const auto centre = star->getLocalBounds().getCentre();

    // Without a notification only the button's look changes, and no favourite is added or removed.
    star->setToggleState (false, juce::dontSendNotification);
    // The star is drawn alone, without the panel behind it, so an unfilled centre shows as zero
    // alpha.
    const auto outline = snapshot (*star);
    EXPECT_EQ (outline.getPixelAt (centre.x, centre.y).getAlpha(), 0) << describePixel (outline, centre.x, centre.y);

    star->setToggleState (true, juce::dontSendNotification);
    const auto filled = snapshot (*star);
    EXPECT_TRUE (pixelNear (filled, centre.x, centre.y, SkinPalette::accent, 4)) << describePixel (filled, centre.x, centre.y);
}
