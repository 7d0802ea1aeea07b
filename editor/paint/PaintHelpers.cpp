/*
 * Draws the editor's artwork with JUCE paths, gradients and fills: icons, screws, wood grain,
 * panels and the logo text. For an icon, a text is first looked up as an index, and the index then
 * picks the outline to stroke; -1, for an unknown text, draws nothing. The panel painters work
 * from back to front, shadow first and edge last, so the order of their calls is part of the
 * picture. The logo comes from embedded data, can be turned into ink on a transparent ground, and
 * is set between the letters of the logo text.
 */
#include "editor/paint/PaintHelpers.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"

#include <EditorBinaryData.h>

#include <array>

namespace quillmere
{
namespace
{
// Fixed heights between -1 and 1 keep the noise icon the same at every repaint. Thirteen points
// span twelve equal steps of the width.
constexpr std::array<float, 13> noiseHeights { 0.05f, -0.68f, 0.44f, -0.12f, 0.82f, -0.36f, 0.17f,
                                               -0.91f, 0.32f, 0.69f, -0.48f, 0.09f, -0.58f };

const juce::PathStrokeType iconStroke { 1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

// Icons keep 2 px clear on every side.
juce::Rectangle<float> iconInterior (juce::Rectangle<float> area)
{
    // The size is held at 0 or more: an area 3 px wide would give -1 and becomes 0, which the icon
    // functions then treat as empty.
    return { area.getX() + 2.0f, area.getY() + 2.0f, juce::jmax (0.0f, area.getWidth() - 4.0f),
             juce::jmax (0.0f, area.getHeight() - 4.0f) };
}

juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    auto first = true;

    for (const auto& point : points)
    {
        // The first point has to open the sub-path, since JUCE would otherwise start the line at
        // the origin.
        if (first)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
        first = false;
    }

    return path;
}

// Returns the position of the exact, case-sensitive match, or -1 when there is none.
int indexIn (const juce::String& text, std::initializer_list<const char*> names)
{
    auto index = 0;

    for (const auto* name : names)
    {
        if (text == name)
            return index;
        ++index;
    }

    return -1;
}

// Each asterisk marks a place for the logo image; the other characters are drawn as letters.
constexpr const char* logoWord = "QUILLM**E";
// With the left edge at 16 the word ends at 520, which leaves 12 px before the small text that
// starts at 532.
constexpr float logoWordWidth = 504.0f;
constexpr float logoWordLeft = 16.0f;
constexpr float logoEmblemWidth = 37.0f;
constexpr float logoBaseline = 38.0f;
} // namespace

void drawWaveformIcon (juce::Graphics& g, juce::Rectangle<float> area, int type, juce::Colour colour)
{
    const auto r = iconInterior (area);

    if (r.isEmpty() || type < 0)
        return;

    const auto x = r.getX(), w = r.getWidth(), h = r.getHeight();
    // The shape takes 0.78 of the height around the centre line. At 20 px that is 7.8 px each way,
    // leaving 2.2 px above and below for half the stroke's width.
    const auto amplitude = 0.39f * h;
    const auto cy = r.getY() + h / 2.0f;
    juce::Path path;

    switch (type)
    {
        case 0:
            path.startNewSubPath (x, cy);
            // One full period in 40 straight pieces. Because y grows downwards the sine is
            // subtracted, so the crest at i = 10 lies above the centre line.
            for (int i = 1; i <= 40; ++i)
                path.lineTo (x + float (i) * w / 40.0f,
                             cy - amplitude * std::sin (juce::MathConstants<float>::twoPi * float (i) / 40.0f));
            break;
        case 1:
            // High for the first quarter, low for the middle half and high again for the last
            // quarter, with an upright edge at either end.
            path = polyline ({ { x, cy + amplitude }, { x, cy - amplitude }, { x + w / 4.0f, cy - amplitude },
                               { x + w / 4.0f, cy + amplitude }, { x + 3.0f * w / 4.0f, cy + amplitude },
                               { x + 3.0f * w / 4.0f, cy - amplitude }, { x + w, cy - amplitude }, { x + w, cy + amplitude } });
            break;
        case 2:
            path = polyline ({ { x, cy + amplitude }, { x + w / 2.0f, cy - amplitude },
                               { x + w / 2.0f, cy + amplitude }, { x + w, cy - amplitude } });
            break;
        // Types from 3 upwards end here, not only 3 itself.
        default:
            for (size_t i = 0; i < noiseHeights.size(); ++i)
            {
                const juce::Point<float> point { x + float (i) * w / 12.0f, cy - amplitude * noiseHeights[i] };
                if (i == 0)
                    path.startNewSubPath (point);
                else
                    path.lineTo (point);
            }
            break;
    }

    g.setColour (colour);
    g.strokePath (path, iconStroke);
}

void drawFilterIcon (juce::Graphics& g, juce::Rectangle<float> area, int mode, juce::Colour colour)
{
    const auto r = iconInterior (area);

    if (r.isEmpty() || mode < 0)
        return;

    const auto x = r.getX(), w = r.getWidth(), h = r.getHeight();
    // Follows the order in filterIconIndex, where the odd indices are the 24 variants; these get
    // the steeper slope.
    const auto steep = mode == 1 || mode == 3 || mode == 5;
    const auto top = r.getY() + 0.12f * h;
    const auto bottom = r.getY() + h - 0.12f * h;
    const auto right = x + w;
    juce::Path path;

    if (mode <= 3)
    {
        // For a width of 100 the steep slope runs from 44 to 56 and the gentle one from 61 to 84.
        // High-pass shapes climb from bottom to top, low-pass shapes fall.
        const auto knee = x + w * (steep ? 0.44f : 0.61f);
        const auto run = w * (steep ? 0.12f : 0.23f);
        const auto highPass = mode <= 1;
        const auto start = highPass ? bottom : top;
        const auto end = highPass ? top : bottom;
        path = polyline ({ { x, start }, { knee, start }, { knee + run, end }, { right, end } });
    }
    else
    {
        // Foot and ramp are mirrored on both sides. The steep form uses 0.28 of the width per side
        // and keeps a top of 0.44; the gentle form uses 0.46 and keeps 0.08.
        const auto foot = w * (steep ? 0.18f : 0.26f);
        const auto ramp = w * (steep ? 0.1f : 0.2f);
        path = polyline ({ { x, bottom }, { x + foot, bottom }, { x + foot + ramp, top }, { right - foot - ramp, top },
                           { right - foot, bottom }, { right, bottom } });
    }

    g.setColour (colour);
    g.strokePath (path, iconStroke);
}

int waveformIconIndex (const juce::String& text)
{
    // The order must match the cases in drawWaveformIcon.
    return indexIn (text, { "Sine", "Square", "Saw", "White Noise" });
}

int filterIconIndex (const juce::String& text)
{
    // drawFilterIcon depends on this order: high-pass, low-pass and band-pass in pairs, with the
    // gentler slope first.
    return indexIn (text, { "HP 12", "HP 24", "LP 12", "LP 24", "BP 12", "BP 24" });
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre)
{
    const auto cx = centre.x, cy = centre.y;
    g.setColour (juce::Colour (0xff171819));
    // A dark disc of the same size, 1 px lower than the head, shows only as a thin shadow below
    // it.
    g.fillEllipse (cx - 4.0f, cy - 3.0f, 8.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb8b2a7), cx - 2.5f, cy - 3.0f,
                                             juce::Colour (0xff444648), cx + 3.0f, cy + 3.0f, false));
    g.fillEllipse (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);
    g.setColour (juce::Colour (0xff25282a));
    g.drawLine (cx - 2.0f, cy + 1.8f, cx + 2.0f, cy - 1.8f, 1.0f);
}

void drawWoodGrain (juce::Graphics& g, juce::Rectangle<float> area, float intensity)
{
    // Restores the caller's clip region and colour on return.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                        juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()));

    const auto x = area.getX(), w = area.getWidth();

    for (int i = 0; i <= 6; ++i)
    {
        // Seven lines, from 0.12 to 0.90 of the height in steps of 0.13.
        const auto y = area.getY() + (0.13f * float (i) + 0.12f) * area.getHeight();
        juce::Path grain;
        grain.startNewSubPath (x, y);
        // The remainders of i shift the curves slightly, so the lines differ without random
        // numbers and look the same at every repaint.
        grain.cubicTo (x + 0.22f * w, y - 3.0f + float (i % 3), x + 0.36f * w, y + 2.5f, x + 0.55f * w, y);
        grain.cubicTo (x + 0.72f * w, y - 2.0f, x + 0.82f * w, y + 2.0f - float (i % 2), x + w, y - 0.5f);

        const auto odd = (i % 2) == 1;
        // An intensity of 0.42 gives about 0.30 for the dark odd lines and 0.23 for the light even
        // ones. The limit matters for intensities above about 1.39.
        const auto alpha = juce::jlimit (0.0f, 1.0f, (odd ? 0.72f : 0.55f) * intensity);
        g.setColour (juce::Colour (odd ? 0xff26140fu : 0xffd59a70u).withAlpha (alpha));
        g.strokePath (grain, juce::PathStrokeType ((i % 3) == 0 ? 1.1f : 0.7f, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
    }
}

void drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.5f), 3.0f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2c2f2f), area.getY(),
                                                       juce::Colour (0xff1c1f1f), area.getBottom()));
    g.fillRoundedRectangle (area, 3.0f);

    // The highlight is inset by 3 px at each end, so a panel of 6 px or less has no room for it.
    // Its y is rounded to a whole pixel to keep the line crisp.
    if (area.getWidth() > 6.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (area.getX() + 3.0f, float (juce::roundToInt (area.getY()) + 1), area.getWidth() - 6.0f, 1.0f);
    }

    g.setColour (juce::Colour (0x4c8e897d));
    g.drawRoundedRectangle (area, 3.0f, 0.8f);
}

// Takes the inner well and paints a frame 4 px beyond it on every side. The shadow reaches 2.5 px
// further down, so the caller needs 6.5 px free below the well.
void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> well)
{
    const juce::Rectangle<float> frame { well.getX() - 4.0f, well.getY() - 4.0f,
                                         juce::jmax (0.0f, well.getWidth() + 8.0f), juce::jmax (0.0f, well.getHeight() + 8.0f) };

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (frame.translated (0.0f, 2.5f), 7.0f);

    juce::ColourGradient wood = juce::ColourGradient::vertical (juce::Colour (0xff8a5a43), frame.getY(),
                                                                juce::Colour (0xff3a241b), frame.getBottom());
    wood.addColour (0.12, juce::Colour (0xff7b4e3a));
    wood.addColour (0.6, juce::Colour (0xff5b3a2b));
    g.setGradientFill (wood);
    g.fillRoundedRectangle (frame, 7.0f);

    {
        // drawWoodGrain clips only to a rectangle, so the rounded outline is added here to keep
        // grain out of the corners. The inner scope lifts that clip before the edge lines are
        // drawn.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (frame, 7.0f);
        g.reduceClipRegion (outline);
        drawWoodGrain (g, frame, 0.42f);
    }

    if (frame.getWidth() > 12.0f)
    {
        g.setColour (juce::Colour (0xffe3b48e).withAlpha (0.45f));
        g.fillRect (frame.getX() + 6.0f, float (juce::roundToInt (frame.getY()) + 1), frame.getWidth() - 12.0f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (frame.getX() + 6.0f, float (juce::roundToInt (frame.getBottom()) - 1), frame.getWidth() - 12.0f, 1.0f);
    }

    // The well covers the middle of the wood, so the grain stays visible only on the frame around
    // it.
    g.setColour (juce::Colour (0xff171a1b));
    g.fillRoundedRectangle (well, 4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.5f), well.getY(),
                                                       juce::Colours::transparentBlack, well.getY() + 9.0f));
    g.fillRoundedRectangle (well.withHeight (9.0f), 4.0f);
    g.setColour (juce::Colour (0xe6050606));
    g.drawRoundedRectangle (well, 4.0f, 1.0f);
}

// Finds the colour which, laid over white at this alpha, gives the value seen. For 0.7 at alpha
// 0.5 the result is 1 - 0.3 / 0.5 = 0.4, and 0.4 x 0.5 + 0.5 is 0.7 again. Alpha must be above 0.
float unblendFromWhite (float value, float alpha)
{
    return juce::jlimit (0.0f, 1.0f, 1.0f - (1.0f - value) / alpha);
}

juce::Image makeTintedLogo (const juce::Image& source)
{
    if (source.isNull())
        return {};

    // The image starts cleared, so pixels skipped below stay fully transparent.
    juce::Image tinted (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (tinted, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < source.getHeight(); ++y)
    {
        for (int x = 0; x < source.getWidth(); ++x)
        {
            const auto pixel = in.getPixelColour (x, y);
            const auto red = pixel.getFloatRed(), green = pixel.getFloatGreen(), blue = pixel.getFloatBlue();
            // The channel furthest from white sets the opacity, so pure white vanishes. An opaque
            // pixel of 1.0, 0.2, 0.2 has ink 0.8 and becomes pure red at alpha 0.8.
            const auto ink = juce::jmax (1.0f - red, 1.0f - green, 1.0f - blue);
            const auto alpha = pixel.getFloatAlpha() * ink;

            // Also keeps the division in unblendFromWhite away from zero.
            if (alpha < 0.01f)
                continue;

            auto colour = juce::Colour::fromFloatRGBA (unblendFromWhite (red, alpha), unblendFromWhite (green, alpha),
                                                       unblendFromWhite (blue, alpha), alpha);

            // Dark ink would vanish on the dark title strip: it becomes the cream of the texts.
            if (colour.getBrightness() < 0.3f)
                colour = colours::creamText.withAlpha (alpha);

            out.setPixelColour (x, y, colour);
        }
    }

    return tinted;
}

juce::Path makeWideGlyphPath (const juce::Font& font, juce::juce_wchar character)
{
    juce::GlyphArrangement glyphs;
    // The huge width limit means the glyph is never shortened. It is laid on baseline 0 and then
    // stretched sideways only, so its height still follows the font.
    glyphs.addCurtailedLineOfText (font, juce::String::charToString (character), 0.0f, 0.0f, 1.0e10f, false);
    juce::Path path;
    glyphs.createPath (path);
    path.applyTransform (juce::AffineTransform::scale (1.7f, 1.0f));
    return path;
}

// Weighs the gap between a character and the next one; a gap that touches an asterisk counts half.
// It is asked only where a next character exists.
float logoGapFactor (const juce::String& text, int index)
{
    return text[index] == '*' || text[index + 1] == '*' ? 0.5f : 1.0f;
}

void drawLogoText (juce::Graphics& g, const juce::Image& logo)
{
    const juce::String word (logoWord);
    auto font = editorFont (40.0f);
    // Scales the font so that the D becomes 29 px high, as 40 x 29 is 1160. If it measures 28 at
    // height 40, the new height is about 41.4.
    font.setHeight (1160.0f / makeWideGlyphPath (font, 'D').getBounds().getHeight());

    // Each letter's own outline (already laid on its baseline at y 0) and width.
    std::vector<juce::Path> glyphs;
    std::vector<float> widths;
    auto totalWidth = 0.0f, totalGapWeight = 0.0f;

    for (int i = 0; i < word.length(); ++i)
    {
        glyphs.push_back (word[i] == '*' ? juce::Path() : makeWideGlyphPath (font, word[i]));
        widths.push_back (word[i] == '*' ? logoEmblemWidth : glyphs.back().getBounds().getWidth());
        totalWidth += widths.back();
        if (i + 1 < word.length())
            totalGapWeight += logoGapFactor (word, i);
    }

    // Shares the width left over among the gaps by weight. This word has five full gaps and three
    // halves, 6.5 in all; with 300 px of letters and 74 px of emblems, 130 px remain and one unit
    // is 20 px.
    const auto gapUnit = (logoWordWidth - totalWidth) / totalGapWeight;
    // Runs from 9 to 38, the top and the baseline of a 29 px letter, so all letters share the same
    // shading.
    const juce::ColourGradient letterFill (juce::Colour (0xfff7eedf), 0.0f, 9.0f, juce::Colour (0xffcdbfa6), 0.0f, 38.0f, false);
    const juce::PathStrokeType letterStroke (1.4f);
    auto pen = logoWordLeft;

    for (int i = 0; i < word.length(); ++i)
    {
        if (word[i] == '*')
        {
            // The two dark discs form a backing for the emblem and are drawn even when there is no
            // valid logo.
            g.setColour (juce::Colour (0xff1a110c).withAlpha (0.55f));
            g.fillEllipse (pen + 1.0f, 7.5f, 35.0f, 35.0f);
            g.setColour (juce::Colour (0xff22170f).withAlpha (0.7f));
            g.fillEllipse (pen + 1.5f, 6.5f, 34.0f, 34.0f);

            if (logo.isValid())
                g.drawImage (logo, { pen, 5.0f, logoEmblemWidth, logoEmblemWidth }, juce::RectanglePlacement::centred);
        }
        else
        {
            auto letter = glyphs[static_cast<size_t> (i)];
            // The glyph path stands on baseline 0 with its own left bearing; move its left edge to the pen.
            letter.applyTransform (juce::AffineTransform::translation (pen - letter.getBounds().getX(), logoBaseline));

            // The shadow repeats both fill and outline, since the outline thickens the letter by
            // 0.7 px on each side.
            const auto shadowOffset = juce::AffineTransform::translation (1.0f, 1.5f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillPath (letter, shadowOffset);
            g.strokePath (letter, letterStroke, shadowOffset);

            g.setGradientFill (letterFill);
            g.fillPath (letter);
            g.strokePath (letter, letterStroke);
        }

        // After the last character no gap is added, so the pen ends at the full word width.
        pen += widths[static_cast<size_t> (i)];
        if (i + 1 < word.length())
            pen += gapUnit * logoGapFactor (word, i);
    }

    g.setFont (editorFont (11.0f));
    // A darker copy 1 px lower goes first and serves as the shadow of the text drawn over it.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawSingleLineText ("by VELMARROW", 532, 39);
    g.setColour (colours::captionText);
    g.drawSingleLineText ("by VELMARROW", 532, 38);
}

juce::Image loadMakerLogo()
{
    // Data that cannot be decoded gives a null image, which makeTintedLogo and drawLogoText both
    // check for.
    return juce::ImageFileFormat::loadFrom (EditorBinaryData::MakerLogo_png, static_cast<size_t> (EditorBinaryData::MakerLogo_pngSize));
}
} // namespace quillmere
