/*
 * Checks the editor's drawing helpers by painting them into small transparent images and reading
 * pixels back. The icon cases go through waveform and filter, which call paintInto, and then look
 * at points where the geometry puts a stroke or leaves a gap. Colours are compared with a
 * tolerance where gradients or antialiasing shift them, while alpha 0 proves that nothing was
 * drawn at a point. The cases that measure or draw the logo's letters set the embedded bold
 * typeface as the default sans serif first.
 */
#include "GuiTestSupport.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "editor/paint/BoldTypeface.h"
#include "editor/paint/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
using quillmere::test::describePixel;
using quillmere::test::pixelNear;

// The image starts fully transparent, so any alpha above 0 comes from the paint callback.
// juce::Image is a counted handle to shared pixels, so returning it while the Graphics object
// still exists hands back the finished drawing.
template <typename Paint>
juce::Image paintInto (int width, int height, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

bool isEmpty (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

// Walks the size of the first image and so expects both to be equally large, which holds for the
// icons, as they are all painted into 40 by 24 pixels.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

const auto ink = juce::Colour (0xff00ff00);

// The image keeps its size whatever the area is, so results for different areas and types can be
// compared directly.
juce::Image waveform (juce::Rectangle<float> area, int type)
{
    return paintInto (40, 24, [&] (juce::Graphics& g) { quillmere::drawWaveformIcon (g, area, type, ink); });
}

juce::Image filter (juce::Rectangle<float> area, int mode)
{
    return paintInto (40, 24, [&] (juce::Graphics& g) { quillmere::drawFilterIcon (g, area, mode, ink); });
}

// Whether the icon's stroke passes near a point.
bool strokeNear (const juce::Image& image, int x, int y)
{
    // Looks at the 3 by 3 block around the point. With a tolerance of 120, alpha and green must
    // reach at least 135 of 255, so a pixel that the stroke covers a little more than half still
    // counts and a clear one does not.
    return quillmere::test::containsColour (image, { x - 1, y - 1, 3, 3 }, ink, 120);
}

juce::Font logoFont()
{
    auto font = quillmere::editorFont (40.0f);
    // 1160 is 40 x 29, which makes the D 29 high in any typeface whose glyphs scale evenly. If the
    // D measures 20 at font height 40, the new height is 58, and 20 x 58 / 40 gives 29.
    font.setHeight (1160.0f / quillmere::makeWideGlyphPath (font, 'D').getBounds().getHeight());
    return font;
}
} // namespace

TEST (PaintHelpers, IconsDrawNothingForTinyAreasOrNegativeIndices)
{
    // The tiny area lies well inside the image, so an icon drawn there would be noticed.
    const juce::Rectangle<float> normal { 0, 0, 40, 24 }, tiny { 5, 5, 4, 4 };

    for (const auto& image : { waveform (tiny, 0), waveform (normal, -1), filter (tiny, 2), filter (normal, -1) })
        EXPECT_TRUE (isEmpty (image));

    // The counterpart: with a usable area and index 0 both helpers do draw, so the empty images
    // above are no accident.
    EXPECT_FALSE (isEmpty (waveform (normal, 0)));
    EXPECT_FALSE (isEmpty (filter (normal, 0)));
}

TEST (PaintHelpers, IndicesBeyondTheTableDrawTheLastShape)
{
    const juce::Rectangle<float> area { 0, 0, 40, 24 };
    EXPECT_TRUE (samePixels (waveform (area, 7), waveform (area, 3)));
    // Filter 6 looks like 4 and not like 5, which has a drawing of its own, so the fallback for
    // filters is not simply the highest known index.
    EXPECT_TRUE (samePixels (filter (area, 6), filter (area, 4)));
    EXPECT_FALSE (samePixels (filter (area, 5), filter (area, 4)));
}

TEST (PaintHelpers, IconShapesFollowTheirGeometry)
{
    // Inner area (2, 2, 36, 20): amplitude 7.8 about y 12; filter lines at y 4.4 and 19.6.
    const juce::Rectangle<float> area { 0, 0, 40, 24 };

    // An amplitude of 7.8 about y 12 puts the high level at 4.2 and the low one at 19.8, both
    // within the blocks searched around y 4 and y 20.
    const auto square = waveform (area, 1);
    EXPECT_TRUE (strokeNear (square, 6, 4));   // high in its first quarter
    EXPECT_TRUE (strokeNear (square, 20, 20)); // low in the middle

    const auto saw = waveform (area, 2);
    EXPECT_TRUE (strokeNear (saw, 20, 12));    // the first ramp crosses the centre line half way up it
    // The ramp sets out from the low level at the left edge of the inner area.
    EXPECT_TRUE (strokeNear (saw, 2, 20));

    const auto lowPass = filter (area, 2);     // knee at x 2 + 0.61 x 36 = 24
    // x 10 lies before the knee, on the upper line, and x 36 after the fall, on the lower one. The
    // last check rules out a stroke along the bottom before the knee.
    EXPECT_TRUE (strokeNear (lowPass, 10, 4));
    EXPECT_TRUE (strokeNear (lowPass, 36, 20));
    EXPECT_FALSE (strokeNear (lowPass, 10, 19));

    const auto highPass = filter (area, 0);
    EXPECT_TRUE (strokeNear (highPass, 10, 20));
    EXPECT_TRUE (strokeNear (highPass, 36, 4));

    const auto bandPass = filter (area, 4);    // top between x 2 + 16.6 and 38 - 16.6
    // The top runs from x 18.6 to 21.4, so x 20 is on it, while x 4 and x 36 lie on the low ends
    // at either side.
    EXPECT_TRUE (strokeNear (bandPass, 20, 4));
    EXPECT_TRUE (strokeNear (bandPass, 4, 20));
    EXPECT_TRUE (strokeNear (bandPass, 36, 20));
}

// Case and spacing both count. An unknown name gives -1, the index for which the icon helpers draw
// nothing, so the two results fit together.
TEST (PaintHelpers, IconNamesMatchExactly)
{
    EXPECT_EQ (quillmere::waveformIconIndex ("White Noise"), 3);
    EXPECT_EQ (quillmere::waveformIconIndex ("sine"), -1);
    EXPECT_EQ (quillmere::filterIconIndex ("BP 24"), 5);
    EXPECT_EQ (quillmere::filterIconIndex ("LP24"), -1);
}

TEST (PaintHelpers, ScrewHeadShadowAndSlot)
{
    const auto image = paintInto (20, 20, [] (juce::Graphics& g) { quillmere::drawScrew (g, { 10.0f, 10.0f }); });
    EXPECT_TRUE (pixelNear (image, 10, 14, juce::Colour (0xff171819), 30)) << describePixel (image, 10, 14);
    EXPECT_TRUE (pixelNear (image, 9, 10, juce::Colour (0xff25282a), 30)) << describePixel (image, 9, 10);
    // The head is shaded from a lighter upper left to a darker lower right.
    EXPECT_GT (image.getPixelAt (7, 7).getBrightness(), image.getPixelAt (12, 12).getBrightness());
    // The middles of these two pixels lie about 5.5 from the screw's centre, to the right and
    // above, where the drawing must already have ended.
    EXPECT_EQ (image.getPixelAt (15, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 4).getAlpha(), 0);
}

TEST (PaintHelpers, SectionPanelHighlightOnlyWhenWiderThanSixPixels)
{
    // The panel's plain gradient, to be asked for the middle of a pixel row: row 1 of a panel 20
    // high is at y 1.5, which is 7.5 percent of the way from the top colour to the bottom one.
    const auto body = [] (float y, float height) { return juce::Colour (0xff2c2f2f).interpolatedWith (juce::Colour (0xff1c1f1f), y / height); };

    // A width of exactly 6 is the limit itself and must still show the bare gradient near the top.
    const auto narrow = paintInto (10, 20, [] (juce::Graphics& g) { quillmere::drawSectionPanel (g, { 0, 0, 6, 20 }); });
    EXPECT_TRUE (pixelNear (narrow, 3, 1, body (1.5f, 20.0f), 3)) << describePixel (narrow, 3, 1);

    const auto wide = paintInto (40, 20, [] (juce::Graphics& g) { quillmere::drawSectionPanel (g, { 0, 0, 40, 20 }); });
    EXPECT_GT (wide.getPixelAt (20, 1).getBrightness(), body (1.5f, 20.0f).getBrightness() + 0.01f) << describePixel (wide, 20, 1);
    // Half way down, the wide panel is back to the plain gradient, so the highlight stays near the
    // top edge.
    EXPECT_TRUE (pixelNear (wide, 20, 10, body (10.5f, 20.0f), 3)) << describePixel (wide, 20, 10);
}

TEST (PaintHelpers, RaisedPanelFramesTheWellInWood)
{
    const auto image = paintInto (120, 80, [] (juce::Graphics& g) { quillmere::drawRaisedPanel (g, { 10, 10, 100, 60 }); });

    EXPECT_TRUE (pixelNear (image, 60, 40, juce::Colour (0xff171a1b), 3)) << describePixel (image, 60, 40);
    EXPECT_LT (image.getPixelAt (60, 11).getBrightness(), 0.08f);
    // The frame, 4 px around the well, is wood: reddish brown.
    const auto wood = image.getPixelAt (8, 40);
    EXPECT_EQ (wood.getAlpha(), 255);
    EXPECT_GT (wood.getRed(), wood.getBlue() + 20) << describePixel (image, 8, 40);
    // On this side the frame covers x 6 to 10, so x 8 lies in its middle and x 3 is outside and
    // must stay untouched.
    EXPECT_EQ (image.getPixelAt (3, 40).getAlpha(), 0);
}

TEST (PaintHelpers, WoodGrainStaysInsideItsArea)
{
    const auto image = paintInto (60, 40, [] (juce::Graphics& g) { quillmere::drawWoodGrain (g, { 10, 10, 40, 20 }, 1.0f); });
    EXPECT_FALSE (isEmpty (image));
    // The area covers rows 10 to 29, so 9 and 30 are the nearest rows outside it and would be the
    // first to show grain that spills over.
    for (int x = 0; x < 60; ++x)
    {
        EXPECT_EQ (image.getPixelAt (x, 9).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (x, 30).getAlpha(), 0);
    }
}

TEST (PaintHelpers, TintedLogoTurnsInkLightAndWhiteClear)
{
    EXPECT_TRUE (quillmere::makeTintedLogo ({}).isNull());

    // One pixel for each kind of ink: white has to vanish, black has to become the cream of the
    // text, and a saturated colour has to stay as it is.
    juce::Image source (juce::Image::ARGB, 3, 1, true);
    source.setPixelAt (0, 0, juce::Colour (0xffffffff));
    source.setPixelAt (1, 0, juce::Colour (0xff000000));
    source.setPixelAt (2, 0, juce::Colour (0xffff0000));
    const auto tinted = quillmere::makeTintedLogo (source);

    EXPECT_EQ (tinted.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (pixelNear (tinted, 1, 0, quillmere::colours::creamText, 1)) << describePixel (tinted, 1, 0);
    EXPECT_TRUE (pixelNear (tinted, 2, 0, juce::Colour (0xffff0000), 1)) << describePixel (tinted, 2, 0);

    // Finds the colour that, laid over white at the given alpha, yields the first argument. At
    // alpha 0.5, 0.5 x 0.5 + 0.5 is 0.75, so 0.75 leads back to 0.5. For 0.0 the sum would give
    // -1, which is limited to 0.
    EXPECT_FLOAT_EQ (quillmere::unblendFromWhite (1.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ (quillmere::unblendFromWhite (0.75f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ (quillmere::unblendFromWhite (0.0f, 0.5f), 0.0f);
}

TEST (PaintHelpers, EmbeddedLogoIsTheMakersEmblem)
{
    const auto logo = quillmere::loadMakerLogo();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 512);
    EXPECT_EQ (logo.getHeight(), 512);
    EXPECT_TRUE (logo.hasAlphaChannel());
    EXPECT_EQ (logo.getPixelAt (2, 2).getAlpha(), 0);        // transparent ground
    EXPECT_EQ (logo.getPixelAt (256, 30).getAlpha(), 255);   // the outer ring in ink
    EXPECT_LT (logo.getPixelAt (256, 30).getBrightness(), 0.2f);
}

TEST (PaintHelpers, TypefaceIsTheEmbeddedBoldOne)
{
    const auto typeface = quillmere::getBoldTypeface();
    ASSERT_NE (typeface, nullptr);
    // Both calls must return the same object, so all users share one typeface.
    EXPECT_EQ (typeface.get(), quillmere::getBoldTypeface().get());
    EXPECT_EQ (typeface->getName(), "League Spartan");
}

TEST (PaintHelpers, LogoWordFitsWithPositiveLetterSpacing)
{
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (quillmere::getBoldTypeface());
    const auto font = logoFont();
    EXPECT_NEAR (quillmere::makeWideGlyphPath (font, 'D').getBounds().getHeight(), 29.0f, 0.01f);

    const juce::String word ("QUILLM**E");
    auto letters = 0.0f, weights = 0.0f;
    for (int i = 0; i < word.length(); ++i)
    {
        // A star marks the place of an emblem, which counts as 37 wide; letters count with the
        // width of their outline.
        letters += word[i] == '*' ? 37.0f : quillmere::makeWideGlyphPath (font, word[i]).getBounds().getWidth();
        if (i + 1 < word.length())
            weights += quillmere::logoGapFactor (word, i);
    }

    // Nine characters have eight gaps: five whole ones and three halves beside the stars make 6.5.
    EXPECT_FLOAT_EQ (weights, 6.5f);
    // What is left of 504 is shared out over the 6.5 gaps. More than 1 for each means that the
    // letters and emblems together must stay below 497.5.
    EXPECT_GT ((504.0f - letters) / weights, 1.0f) << "letters " << letters;
}

TEST (PaintHelpers, LogoGapsAreHalvedBesideTheEmblems)
{
    const juce::String word ("QUILLM**E");
    const float expected[] = { 1, 1, 1, 1, 1, 0.5f, 0.5f, 0.5f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (quillmere::logoGapFactor (word, i), expected[i]) << i;
}

TEST (PaintHelpers, LogoWordDrawsDiscsEvenWithoutTheImage)
{
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (quillmere::getBoldTypeface());
    const auto withoutLogo = paintInto (640, 50, [] (juce::Graphics& g) { quillmere::drawLogoText (g, {}); });
    const auto disc = juce::Colour (0xff22170f);

    auto discPixels = 0;
    // Two full discs of radius 17 cover about 1816 pixels, so the limit of 1500 leaves room for
    // soft rims. A pixel counts whether the disc colour is opaque or has the alpha 0xd9.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixelNear (withoutLogo, x, y, disc.withAlpha (juce::uint8 (0xd9)), 24) || pixelNear (withoutLogo, x, y, disc, 24))
                ++discPixels;

    // Two discs of diameter 34, nearly whole.
    EXPECT_GT (discPixels, 1500);

    // The letters end before the maker line, which starts at x 532.
    const auto letterColumn = [&] (int x)
    {
        // One bright pixel anywhere in the column is enough; the threshold of 0.7 keeps the dark
        // discs from counting as letters.
        for (int y = 0; y < 50; ++y)
            if (withoutLogo.getPixelAt (x, y).getBrightness() > 0.7f)
                return true;
        return false;
    };
    EXPECT_TRUE (letterColumn (20));
    EXPECT_FALSE (letterColumn (526));
    EXPECT_TRUE (letterColumn (540));
}
