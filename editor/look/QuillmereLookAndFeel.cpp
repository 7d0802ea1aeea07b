/*
 * Paints the editor's controls, choosing a drawing by component id, or by item text in popup
 * menus. Buttons, linear sliders, combo boxes and menu items that match nothing go to
 * LookAndFeel_V4, while rotary sliders and toggle buttons are drawn here whatever their id. A
 * button is painted in two calls, background then text, and a combo box is drawn and has its label
 * placed separately, so both halves must test the same ids. Apart from inherited settings, the
 * logo image is the state that drawing depends on.
 */
#include "editor/look/QuillmereLookAndFeel.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "editor/paint/BoldTypeface.h"
#include "editor/paint/PaintHelpers.h"

namespace
{
using namespace quillmere::colours;

// Margins are subtracted from sizes throughout; a button 1 wide less 1.6 would be -0.6, and this
// turns it into an empty area.
float max0 (float value)
{
    return juce::jmax (0.0f, value);
}

juce::Colour argb (juce::uint32 value)
{
    return juce::Colour (value);
}

// A colour given as six hex digits and an alpha fraction.
juce::Colour rgb (juce::uint32 value, float alpha)
{
    // withAlpha replaces the full alpha that the OR puts in, so the top byte of the value has no
    // effect.
    return juce::Colour (0xff000000u | value).withAlpha (alpha);
}

void fill (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float corner)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);
}

// The stroke is centred on the edge of the area, so callers usually inset the area by about half a
// unit to keep the line inside the control.
void outline (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float corner, float thickness)
{
    g.setColour (colour);
    g.drawRoundedRectangle (area, corner, thickness);
}

// Takes y positions in the control's coordinates, not relative to a shape, so they have to match
// the top and bottom of what is filled. Both ends share x, which makes x irrelevant to the result.
juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, float x, float y1, float y2)
{
    return juce::ColourGradient (top, x, y1, bottom, x, y2, false);
}

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}

bool hasId (const juce::Component& component, const char* id)
{
    return component.getComponentID() == id;
}

// The point at radius r on the angle a, measured clockwise from straight up.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // Sine for x and minus cosine for y put angle 0 at the top, as the slider's rotary angles
    // expect: radius 10 at a quarter turn is 10 to the right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Approximates the arc with 40 chords. Over a sweep of 5 radians each spans 0.125, which at radius
// 20 strays less than 0.05 from the true circle.
juce::Path arc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path path;
    path.startNewSubPath (onCircle (centre, radius, from));
    for (int i = 1; i <= 40; ++i)
        path.lineTo (onCircle (centre, radius, from + (to - from) * float (i) / 40.0f));
    return path;
}

void drawPresetActionText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto w = float (button.getWidth()), h = float (button.getHeight());
    // The colour is looked up only if the button has one of its own; otherwise findColour would
    // return the look-and-feel's general button colour instead of the cream. Hovering or pressing
    // overrides both.
    auto colour = button.isColourSpecified (juce::TextButton::textColourOffId)
                      ? button.findColour (juce::TextButton::textColourOffId)
                      : creamText;
    if (highlighted || down)
        colour = argb (0xffffe6b5);

    g.setColour (colour);
    const auto text = button.getButtonText();
    const juce::Point<float> c { w / 2.0f, h / 2.0f + (down ? 0.5f : 0.0f) };

    // The multiplication sign and the angle brackets serve as codes for shapes drawn by hand, so
    // their size does not depend on the font. Any other text is written out.
    if (text == juce::String::charToString (0x00d7))
    {
        g.drawLine (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y + 4.0f, 1.6f);
        g.drawLine (c.x - 4.0f, c.y + 4.0f, c.x + 4.0f, c.y - 4.0f, 1.6f);
    }
    else if (text == "<" || text == ">")
    {
        // The sign mirrors one triangle: "<" puts the tip 4 left of the centre and the base 3
        // right of it, ">" the reverse.
        const auto d = text == "<" ? -1.0f : 1.0f;
        fillTriangle (g, { c.x + 4.0f * d, c.y }, { c.x - 3.0f * d, c.y - 5.0f }, { c.x - 3.0f * d, c.y + 5.0f });
    }
    else
    {
        g.setFont (quillmere::editorFont (8.0f));
        g.drawFittedText (text, juce::Rectangle<float> (3.0f, 1.0f, max0 (w - 6.0f), max0 (h - 2.0f)).toNearestInt(),
                          juce::Justification::centred, 1);
    }
}

// Writes the fixed word whatever the button's text is, next to a warning triangle.
void drawPanicText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto w = float (button.getWidth()), h = float (button.getHeight());
    const auto font = quillmere::editorFont (11.0f);
    const auto textWidth = font.getStringWidthFloat ("PANIC");
    const auto offset = down ? 0.4f : 0.0f;
    // Centres the triangle (13), a gap (6) and the word as one block. In a button 80 wide with a
    // word of 36, the block is 55 wide and starts at 12.5, which puts the word at 31.5.
    const auto x0 = w / 2.0f - (textWidth + 19.0f) / 2.0f;
    const auto y0 = h / 2.0f + offset - 6.5f;
    const auto lit = highlighted || down;

    g.setColour (rgb (0xe0533d, lit ? 1.0f : 0.9f));
    fillTriangle (g, { x0 + 6.5f, y0 }, { x0 + 13.0f, y0 + 13.0f }, { x0, y0 + 13.0f });
    g.setColour (argb (0xff1a1410));
    // The bar and dot of an exclamation mark, both centred on the triangle's tip at x0 + 6.5.
    g.fillRect (x0 + 5.6f, y0 + 4.68f, 1.8f, 4.42f);
    g.fillRect (x0 + 5.6f, y0 + 10.14f, 1.8f, 1.8f);

    g.setFont (font);
    g.setColour (lit ? creamText : creamText.withAlpha (0.88f));
    // The area is as high as the button and moves by the same offset as the triangle, so both sink
    // together on a press. The 2 extra units of width are slack for the last letter.
    g.drawText ("PANIC", juce::Rectangle<float> (x0 + 19.0f, offset, textWidth + 2.0f, h), juce::Justification::centredLeft, false);
}

void drawDiceFace (juce::Graphics& g, const juce::Button& button)
{
    const auto w = max0 (float (button.getWidth()) - 12.0f), h = max0 (float (button.getHeight()) - 12.0f);
    // The smaller side makes the face square, and the rest is split evenly. A button of 40 x 30
    // leaves 28 x 18 inside the margins, so the face is 18 wide and starts at x 11, y 6.
    const auto size = juce::jmin (w, h);
    const auto x = (w - size) / 2.0f + 6.0f, y = (h - size) / 2.0f + 6.0f;
    const juce::Rectangle<float> face { x, y, size, size };

    fill (g, rgb (0x1d1713, 0.8f), face.translated (0.5f, 1.0f), 3.0f);
    g.setGradientFill (juce::ColourGradient (argb (0xffffeed1), x, y, argb (0xffb59b78), x + size, y + size, false));
    g.fillRoundedRectangle (face, 3.0f);
    outline (g, argb (0xff6a4a32), face, 3.0f, 0.8f);

    g.setColour (argb (0xff553825));
    // Pips take a tenth of the face but no less than 1.4, so they stay visible on a small die.
    const auto pip = juce::jmax (1.4f, 0.1f * size);
    const auto d = 0.24f * size;
    // Four corners and the centre: the die shows a five, whatever the button does.
    for (const auto& centre : { juce::Point<float> { x + d, y + d }, { x + size - d, y + d }, { x + size / 2.0f, y + size / 2.0f },
                                { x + d, y + size - d }, { x + size - d, y + size - d } })
        g.fillEllipse (centre.x - pip / 2.0f, centre.y - pip / 2.0f, pip, pip);
}

void drawSequencerStep (juce::Graphics& g, juce::ToggleButton& button, bool down)
{
    const auto w = max0 (float (button.getWidth()) - 2.0f), h = max0 (float (button.getHeight()) - 2.0f);
    const auto on = button.getToggleState();
    // The step number gets the top 12 units, or less in a very low button, and the key gets the
    // rest. A button of 30 x 40 has its key from y 14 to 38, one lower while pressed.
    const auto numberHeight = juce::jmin (h, 12.0f);
    const auto keyY = numberHeight + 2.0f + (down ? 1.0f : 0.0f);
    const auto keyWidth = max0 (w - 8.0f), keyHeight = max0 (h - numberHeight - 2.0f);

    g.setFont (quillmere::editorFont (9.0f));
    g.setColour (on ? SkinPalette::accent : captionText);
    g.drawFittedText (button.getButtonText(), juce::Rectangle<float> (1.0f, 1.0f, w, numberHeight).toNearestInt(),
                      juce::Justification::centred, 1);

    // A dark bed slightly larger than the key, painted first so that its edge shows around the
    // key.
    fill (g, argb (0xe6080909), { 3.5f, keyY - 2.0f, max0 (keyWidth + 3.0f), max0 (keyHeight + 4.0f) }, 3.2f);
    g.setGradientFill (verticalGradient (argb (on ? 0xffffda91 : 0xffa98c73), argb (on ? 0xffbd713d : 0xff624637),
                                         5.0f, keyY, keyY + keyHeight));
    g.fillRoundedRectangle (5.0f, keyY, keyWidth, keyHeight, 2.5f);
    // The grain is half as strong on a lit key, and it comes before the outline so that it does
    // not cover the edge.
    quillmere::drawWoodGrain (g, { 6.0f, keyY + 1.0f, max0 (keyWidth - 2.0f), max0 (keyHeight - 2.0f) }, on ? 0.08f : 0.16f);
    outline (g, argb (on ? 0xe6ffedc4 : 0xccc5aa8b), { 5.5f, keyY + 0.5f, max0 (keyWidth - 1.0f), max0 (keyHeight - 1.0f) }, 2.5f, 0.8f);
    g.setColour (argb (on ? 0xff71452d : 0xff39281f));
    g.drawLine (8.0f, keyY + 2.0f, keyWidth + 2.0f, keyY + 2.0f, 1.0f);
}

void drawLitSwitch (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto w = max0 (float (button.getWidth()) - 2.0f), h = max0 (float (button.getHeight()) - 2.0f);
    const auto on = button.getToggleState();
    const auto tick = button.findColour (juce::ToggleButton::tickColourId);
    // The switch is at most 20 x 11 however large the button is, and it is centred in it: in 40 x
    // 24 it starts at x 10, y 6.5.
    const auto height = juce::jmin (h - 3.0f, 11.0f), width = juce::jmin (w - 2.0f, 20.0f);
    const auto x = (w - width) / 2.0f + 1.0f, y = (h - height) / 2.0f + 1.0f;

    fill (g, argb (0xff080a0b), { x - 1.5f, y - 1.5f, max0 (width + 3.0f), max0 (height + 3.0f) }, 3.0f);
    g.setGradientFill (juce::ColourGradient (on ? tick.brighter (0.12f) : argb (0xff8b9998), x, y,
                                             on ? argb (0xffa85f32) : argb (0xff465253), x + width, y + height, false));
    g.fillRoundedRectangle (x, y, width, height, 2.2f);
    // The dark slider inside the switch rests about 1.5 from the right end when on and from the
    // left end when off.
    fill (g, argb (0xbf111516), { on ? x + width - 5.4f : x + 1.5f, y + 1.4f, 4.0f, height - 2.8f }, 1.3f);

    // Hovering or pressing outweighs the state; otherwise the rim is the tick colour, strong when
    // on and faint when off.
    const auto rim = highlighted || down ? argb (0xe6f1e8d8) : tick.withAlpha (on ? 0.9f : 0.28f);
    outline (g, rim, { x, y, width, height }, 2.2f, 0.75f);
}
} // namespace

QuillmereLookAndFeel::QuillmereLookAndFeel()
{
    // A look-and-feel is asked for the typeface of fonts that name none, and this one answers with
    // the bold typeface. The fonts made by editorFont depend on it.
    setDefaultSansSerifTypeface (quillmere::getBoldTypeface());

    // These are defaults for controls that set no colour themselves; a colour set on a box or
    // slider takes precedence.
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
    // Nothing is repainted here, so the logo appears when the knob is next drawn. An invalid image
    // turns the logo off.
    logoImage = image;
}

// Used for both drawing and label placement, so that the text and the small arrow fit each other.
// A box with any other id is not compact, however narrow; one without an id is compact below 70,
// as the keyboard panel's size box is at 66.
bool QuillmereLookAndFeel::isCompactCombo (const juce::ComboBox& box)
{
    const auto& id = box.getComponentID();
    return id == "sequencerCompactValue" || (id.isEmpty() && box.getWidth() < 70);
}

// Runs before drawButtonText for the same button, so whatever that draws lies on top. An id added
// here usually needs a branch there too, or the text falls to the standard drawing.
void QuillmereLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                 bool highlighted, bool down)
{
    const auto w = float (button.getWidth()), h = float (button.getHeight());

    if (hasId (button, "presetAction"))
    {
        const juce::Rectangle<float> face { 0.8f, 0.8f, max0 (w - 1.6f), max0 (h - 1.6f) };
        // The shadow is the face's shape moved down and painted first. A press shortens it from
        // 1.2 to 0.4, which makes the button seem to sink.
        fill (g, rgb (0x080909, 0.92f), face.translated (0.0f, down ? 0.4f : 1.2f), 3.0f);
        g.setGradientFill (verticalGradient (argb (down ? 0xffb88354 : 0xff80543c), argb (0xff34231b), 0.8f, 0.8f, face.getBottom()));
        g.fillRoundedRectangle (face, 3.0f);
        outline (g, argb (highlighted ? 0xe6ffd58a : 0xe6c5a27c), face, 3.0f, 0.8f);
    }
    else if (hasId (button, "panicButton"))
    {
        const juce::Rectangle<float> face { 1.0f, 1.0f, max0 (w - 2.0f), max0 (h - 2.0f) };
        fill (g, argb (0xe6080909), face.translated (0.0f, down ? 0.4f : 1.2f), 4.0f);
        fill (g, down ? argb (0x73e0533d) : controlBackground, face, 4.0f);
        outline (g, rgb (0xe0533d, highlighted || down ? 1.0f : 0.75f),
                 { 1.5f, 1.5f, max0 (face.getWidth() - 1.0f), max0 (face.getHeight() - 1.0f) }, 4.0f, 1.2f);
    }
    else if (hasId (button, "analogToggle"))
    {
        const juce::Rectangle<float> face { 0.5f, 0.5f, max0 (w - 1.0f), max0 (h - 1.0f) };
        const auto on = button.getToggleState();
        const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
        // Half the height as the corner radius makes both ends semicircles.
        const auto corner = face.getHeight() / 2.0f;
        // A press shows only while the toggle is on, as a stronger tint; while off, hovering
        // changes just the outline.
        fill (g, on ? onColour.withAlpha (down ? 0.45f : 0.3f) : controlBackground, face, corner);
        outline (g, on || highlighted ? onColour.withAlpha (0.9f) : controlOutline, face, corner, 0.8f);
    }
    else if (hasId (button, "sequencerDice"))
    {
        const juce::Rectangle<float> face { 1.0f, 1.0f, max0 (w - 2.0f), max0 (h - 2.0f) };
        fill (g, argb (0xff080909), face.translated (0.0f, down ? 0.5f : 1.5f), 4.0f);
        g.setGradientFill (verticalGradient (argb (0xff9e7854), argb (0xff49352a), 1.0f, 1.0f, face.getBottom()));
        g.fillRoundedRectangle (face, 4.0f);
        outline (g, argb (highlighted ? 0xe6ffd58a : 0xe6c5a27c),
                 { 1.5f, 1.5f, max0 (face.getWidth() - 1.0f), max0 (face.getHeight() - 1.0f) }, 4.0f, 0.9f);
    }
    else
    {
        LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
    }
}

void QuillmereLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (hasId (button, "presetAction"))
    {
        drawPresetActionText (g, button, highlighted, down);
    }
    else if (hasId (button, "panicButton"))
    {
        drawPanicText (g, button, highlighted, down);
    }
    else if (hasId (button, "analogToggle"))
    {
        g.setColour (button.getToggleState() ? creamText : captionText.withAlpha (highlighted ? 1.0f : 0.75f));
        g.setFont (quillmere::editorFont (8.0f));
        g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
    }
    else if (hasId (button, "sequencerDice"))
    {
        // The die takes the place of the text, so the button's own text is not shown.
        drawDiceFace (g, button);
    }
    else
    {
        LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
    }
}

// Toggles have no standard fallback: one without the step id becomes a switch and its text is not
// drawn. A step shows pressing but not hovering, since the highlight is not passed on.
void QuillmereLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    if (hasId (button, "sequencerStep"))
        drawSequencerStep (g, button, down);
    else
        drawLitSwitch (g, button, highlighted, down);
}

void QuillmereLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Items are recognised by their displayed text, so rewording a waveform or filter item can
    // lose its icon. A negative index means no match.
    const auto waveform = quillmere::waveformIconIndex (text);
    const auto filter = quillmere::filterIconIndex (text);

    if (isSeparator || (waveform < 0 && filter < 0))
    {
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                           text, shortcutKeyText, icon, textColour);
        return;
    }

    const auto r = area.reduced (1).toFloat();
    const auto lit = isHighlighted && isActive;
    // An inactive item is not lit up under the mouse. Shortcut text, the sub-menu arrow and an
    // icon passed in are left to the standard drawing above.
    fill (g, findColour (lit ? juce::PopupMenu::highlightedBackgroundColourId : juce::PopupMenu::backgroundColourId), r, 3.0f);

    // The highlight colour wins, then the item's own colour, then the menu's. An inactive item
    // cannot be lit, so it keeps one of the last two at half alpha.
    auto colour = lit ? findColour (juce::PopupMenu::highlightedTextColourId)
                      : (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    if (! lit && ! isActive)
        colour = colour.withMultipliedAlpha (0.5f);

    const juce::Rectangle<float> iconArea { r.getX() + 8.0f, r.getY() + 3.0f, 30.0f, juce::jmax (12.0f, r.getHeight() - 6.0f) };
    if (filter >= 0)
        quillmere::drawFilterIcon (g, iconArea, filter, SkinPalette::accent);
    else
        quillmere::drawWaveformIcon (g, iconArea, waveform, SkinPalette::accent);

    auto font = getPopupMenuFont();
    // Limits the font to the row's height over 1.3: an area 22 high is reduced to 20, which allows
    // at most about 15.4.
    if (font.getHeight() > r.getHeight() / 1.3f)
        font.setHeight (r.getHeight() / 1.3f);

    g.setFont (font);
    g.setColour (colour);
    // The icon ends at 38, so text from 46 leaves a gap of 8. A ticked item keeps 22 free on the
    // right, where the tick runs from 19 to 7 before the edge.
    const juce::Rectangle<float> textArea { r.getX() + 46.0f, r.getY(), max0 (max0 (r.getWidth() - 46.0f) - (isTicked ? 22.0f : 8.0f)),
                                            r.getHeight() };
    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centredLeft, 1);

    if (isTicked)
    {
        const auto x = r.getX() + r.getWidth() - 19.0f;
        const auto m = r.getY() + float (int (r.getHeight()) / 2);
        juce::Path tick;
        tick.startNewSubPath (x, m);
        tick.lineTo (x + 4.0f, m + 5.0f);
        tick.lineTo (x + 12.0f, m - 5.0f);
        g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void QuillmereLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                         int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto w = float (width), h = float (height);
    const auto background = box.findColour (juce::ComboBox::backgroundColourId);
    const auto outlineColour = box.findColour (juce::ComboBox::outlineColourId);
    const auto arrow = box.findColour (juce::ComboBox::arrowColourId);

    if (isCompactCombo (box))
    {
        const juce::Rectangle<float> face { 0.5f, 0.5f, w - 1.0f, h - 1.0f };
        fill (g, isButtonDown ? background.brighter (0.12f) : background, face, 2.5f);
        outline (g, outlineColour.withAlpha (0.9f), face, 2.5f, 0.75f);
        g.setColour (arrow);
        // The arrow starts about 6 from the right edge, just clear of the label, which
        // positionComboBoxText ends 7 from it.
        const auto cx = w - 4.5f, cy = h / 2.0f;
        fillTriangle (g, { cx - 1.6f, cy - 0.8f }, { cx + 1.6f, cy - 0.8f }, { cx, cy + 1.2f });
    }
    else if (hasId (box, "waveformIcon"))
    {
        const juce::Rectangle<float> face { 0.5f, 0.5f, w - 1.0f, h - 1.0f };
        g.setGradientFill (verticalGradient (background.brighter (isButtonDown ? 0.16f : 0.07f), background.darker (0.1f),
                                             0.5f, 0.5f, h - 0.5f));
        g.fillRoundedRectangle (face, 3.0f);
        outline (g, outlineColour.withAlpha (0.95f), face, 3.0f, 0.9f);
        // Item ids start at 1 and icon indices at 0. With nothing selected the index is -1.
        quillmere::drawWaveformIcon (g, { 2.0f, 2.0f, juce::jmax (12.0f, w - 15.0f), h - 4.0f }, box.getSelectedId() - 1, arrow);
        g.setColour (arrow.withAlpha (0.9f));
        const auto cx = w - 7.0f, cy = h / 2.0f;
        fillTriangle (g, { cx - 2.2f, cy - 1.2f }, { cx + 2.2f, cy - 1.2f }, { cx, cy + 1.4f });
    }
    else
    {
        // The standard box comes first, because its background would otherwise cover the filter
        // icon.
        LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);

        // The filter box's ids run through the modes once per character: the icon shows the mode.
        if (hasId (box, "filterIcon"))
        {
            const auto id = box.getSelectedId() - 1;
            // With six modes per character, id 9 becomes 8 and 8 % 6 = 2, the third mode. With
            // nothing selected, -1 is passed on as it is.
            quillmere::drawFilterIcon (g, { 7.0f, 5.0f, 28.0f, h - 10.0f }, id < 0 ? id : id % 6, arrow);
        }
    }
}

void QuillmereLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();

    if (isCompactCombo (box))
    {
        // The 7 units to the right of the label hold the compact arrow.
        label.setBounds (1, 1, juce::jmax (0, w - 8), h - 2);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (quillmere::editorFont (8.5f));
    }
    else if (hasId (box, "waveformIcon"))
    {
        // An empty label hides the item's text, because the waveform icon drawn in the box stands
        // for it.
        label.setBounds (0, 0, 0, 0);
    }
    else if (hasId (box, "lfoSelector"))
    {
        label.setBounds (4, 1, juce::jmax (0, w - 24), h - 2);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setFont (quillmere::editorFont (10.0f));
    }
    else if (hasId (box, "filterIcon"))
    {
        // Text starts at 35, where the icon drawn from 7 with a width of 28 ends, and stops 30
        // before the right edge to leave the arrow its space.
        label.setBounds (35, 1, juce::jmax (0, w - 65), h - 2);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setFont (quillmere::editorFont (11.0f));
    }
    else
    {
        label.setBounds (1, 1, w - 30, h - 2);
        label.setFont (getComboBoxFont (box));
    }
}

// sliderPos is a coordinate along the slider's axis, not a proportion: the sequencer bar reads it
// as y, the two faders below as x. An id must therefore go on a slider of the matching direction.
void QuillmereLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto fx = float (x), fy = float (y), fw = float (width), fh = float (height);

    if (hasId (slider, "sequencerBar"))
    {
        const juce::Rectangle<float> bar { fx + 0.5f, fy + 0.5f, fw - 1.0f, fh - 1.0f };
        fill (g, slider.findColour (juce::Slider::backgroundColourId), bar, 2.5f);
        // The limit keeps the fill inside the bar; it runs from the value down to the bottom, so a
        // higher value gives a taller fill.
        const auto top = juce::jlimit (bar.getY(), bar.getBottom(), sliderPos);
        fill (g, slider.findColour (juce::Slider::trackColourId).withAlpha (slider.isEnabled() ? 0.55f : 0.25f),
              { bar.getX(), top, bar.getWidth(), max0 (bar.getBottom() - top) }, 2.0f);
        outline (g, argb (0xe668645d), bar, 2.5f, 0.75f);

        g.setColour (creamText);
        g.setFont (quillmere::editorFont (8.0f));
        // Shows the value rounded to a whole number, so a fraction is not visible here even though
        // the slider keeps it.
        g.drawText (juce::String (juce::roundToInt (slider.getValue())) + slider.getTextValueSuffix(),
                    juce::Rectangle<int> (int (bar.getX()), int (bar.getY()), int (bar.getWidth()), int (bar.getHeight())),
                    juce::Justification::centred, false);
    }
    else if (hasId (slider, "swingFader"))
    {
        const auto proportion = juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (slider.getValue()));
        const auto p = float (proportion);
        const auto x0 = fx + 2.0f, length = fw - 4.0f, trackTop = fy + fh - 9.0f;
        const auto segment = length / 8.0f;

        for (int i = 0; i < 8; ++i)
        {
            const auto c = x0 + (float (i) + 0.5f) * segment;
            if (i % 2 == 0)
                fill (g, captionText.withAlpha (0.7f), { c - 2.0f, fy + 3.0f, 4.0f, 8.0f }, 1.2f);
            else
                fill (g, SkinPalette::accent2.withAlpha (0.55f + 0.45f * p), { c + segment * p / 3.0f - 1.5f, fy + 4.0f, 3.0f, 6.0f }, 1.2f);
        }

        fill (g, argb (0xff070808), { x0 - 1.0f, trackTop - 1.0f, max0 (length + 2.0f), 7.0f }, 3.5f);
        fill (g, argb (0xff1b1714), { x0, trackTop, length, 5.0f }, 2.5f);

        const auto thumbX = juce::jlimit (x0, x0 + length, sliderPos);
        // Near the start the lit part would be a mere sliver, and at the very start its gradient
        // would have no length.
        if (thumbX > x0 + 1.0f)
        {
            fill (g, SkinPalette::accent2.withAlpha (0.18f), { x0, trackTop - 2.0f, thumbX - x0, 9.0f }, 3.5f);
            g.setGradientFill (juce::ColourGradient (SkinPalette::accent3, x0, trackTop + 2.5f, SkinPalette::accent2, thumbX,
                                                     trackTop + 2.5f, false));
            g.fillRoundedRectangle (x0, trackTop + 0.5f, thumbX - x0, 4.0f, 2.0f);
        }

        // Centres the thumb, 11 wide, on the value; the grip line at left + 4.8 is 1.4 wide and so
        // lies on the same centre.
        const auto left = thumbX - 5.5f, top = trackTop - 7.5f;
        fill (g, argb (0xa6050505), { left, top + 1.5f, 11.0f, 16.0f }, 2.5f);
        g.setGradientFill (verticalGradient (argb (0xffe8c98f), argb (0xff7d5a32), left, top, top + 16.0f));
        g.fillRoundedRectangle (left, top, 11.0f, 16.0f, 2.5f);
        outline (g, argb (0x8cfff0cf), { left + 0.5f, top + 0.5f, 10.0f, 15.0f }, 2.5f, 0.7f);
        g.setColour (argb (0xff3a2817));
        g.fillRect (left + 4.8f, top + 3.0f, 1.4f, 10.0f);
    }
    else if (hasId (slider, "lfoWoodFader"))
    {
        const auto cy = fy + fh / 2.0f;
        // The inset of 5 gives the thumb some room at both ends, and the minimum of 1 keeps the
        // slot from vanishing or turning negative in a narrow fader.
        const auto x0 = fx + 5.0f, length = juce::jmax (1.0f, fw - 10.0f);

        for (int i = 0; i <= 10; ++i)
        {
            const auto xi = x0 + float (i) * length / 10.0f;
            // Eleven marks divide the range into tenths, with longer ones at both ends and in the
            // middle; the middle one is also thicker and brighter.
            const auto major = i == 0 || i == 5 || i == 10;
            const auto len = major ? 4.5f : 2.8f;
            g.setColour (argb (i == 5 ? 0xd9d8c8a9 : 0xd9908779));
            const auto thickness = i == 5 ? 1.0f : 0.7f;
            g.drawLine (xi, cy - 6.2f, xi, cy - 6.2f + len, thickness);
            g.drawLine (xi, cy + 6.2f - len, xi, cy + 6.2f, thickness);
        }

        // Painted after the marks, so the slot covers the inner ends of the long ones: they reach
        // to 1.7 from the centre line, the slot to 2.6.
        const juce::Rectangle<float> slot { x0, cy - 2.6f, length, 5.2f };
        fill (g, argb (0xe6050606), slot.withY (cy - 1.6f), 2.5f);
        g.setGradientFill (verticalGradient (argb (0xff3a2a20), argb (0xff171818), x0, cy - 2.6f, cy + 2.6f));
        g.fillRoundedRectangle (slot, 2.5f);
        outline (g, argb (0xbfba825b), slot, 2.5f, 0.75f);

        // A thumb is at least 14 high, even where the fader itself is lower.
        const auto thumbHeight = juce::jmax (fh - 2.0f, 14.0f);
        const juce::Rectangle<float> thumb { sliderPos - 6.5f, fy + 1.0f, 13.0f, thumbHeight };
        fill (g, argb (0xd9050606), thumb.translated (0.0f, 1.2f), 2.4f);
        g.setGradientFill (juce::ColourGradient (argb (0xff74604c), thumb.getX(), thumb.getY(), argb (0xff282523),
                                                 thumb.getRight(), thumb.getBottom(), false));
        g.fillRoundedRectangle (thumb, 2.4f);
        outline (g, argb (0xbfc3a782), thumb, 2.4f, 0.75f);
        fill (g, SkinPalette::accent2, { thumb.getX() + 1.7f, cy - 1.5f, 9.6f, 3.0f }, 1.0f);
    }
    else
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    }
}

void QuillmereLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                             juce::Slider& slider)
{
    // The remaining 22 % leaves room for the scale around the knob. In an area of 60 x 60 the
    // radius is 23.4, and the longest marks end at 29.4, inside the 30 available.
    const auto diameter = 0.78f * float (juce::jmin (width, height));
    const auto left = float (x) + (float (width) - diameter) / 2.0f;
    const auto top = float (y) + (float (height) - diameter) / 2.0f;
    const auto radius = diameter / 2.0f;
    const juce::Point<float> centre { left + radius, top + radius };
    // The pointer's angle, linear in the proportion: between 1.2 pi and 2.8 pi, a proportion of
    // 0.5 gives 2 pi, straight up. The value arc and the pointer both use it, so they agree.
    const auto value = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    g.setColour (argb (0xd9080909));
    // The layers build up from here: shadow, metal rim, cap, logo, scale and pointer. Each covers
    // part of the one before, so the order matters.
    g.fillEllipse (left, top + 2.0f, diameter, diameter);

    g.setGradientFill (juce::ColourGradient (argb (0xff9a9b98), centre.x - radius, centre.y - radius,
                                             argb (0xff25282a), centre.x + radius, centre.y + radius, false));
    g.fillEllipse (left, top, diameter, diameter);
    g.setColour (argb (0xadd4d0c7));
    g.drawEllipse (left + 0.5f, top + 0.5f, max0 (diameter - 1.0f), max0 (diameter - 1.0f), 0.8f);

    const auto cap = max0 (diameter - 5.2f);
    const juce::Rectangle<float> capArea { left + 2.6f, top + 2.6f, cap, cap };
    g.setGradientFill (juce::ColourGradient (argb (0xffaaa9a3), capArea.getX(), capArea.getY(),
                                             argb (0xff535657), capArea.getRight(), capArea.getBottom(), false));
    g.fillEllipse (capArea);
    g.setColour (argb (0xcc222526));
    g.drawEllipse (capArea.getX() + 1.0f, capArea.getY() + 1.0f, max0 (cap - 2.0f), max0 (cap - 2.0f), 0.7f);

    if (hasId (slider, "masterOutput") && logoImage.isValid())
    {
        // The saved state keeps the logo's low opacity from reaching what is drawn after this
        // block.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (0.28f);
        // About two thirds of the cap, cut to a whole number: a cap of 41.6 gives 28.
        const auto side = int (0.68f * cap);
        g.drawImageWithin (logoImage, juce::roundToInt (centre.x - float (side) / 2.0f), juce::roundToInt (centre.y - float (side) / 2.0f),
                           side, side, juce::RectanglePlacement::centred);
    }

    g.setColour (argb (0xff5d5549));
    // The whole range goes down first as a dim track; the thicker value arc then covers it up to
    // the current angle, on the same radius.
    g.strokePath (arc (centre, radius + 2.4f, rotaryStartAngle, rotaryEndAngle), juce::PathStrokeType (1.3f));
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (0.95f));
    g.strokePath (arc (centre, radius + 2.4f, rotaryStartAngle, value), juce::PathStrokeType (1.7f));

    for (int k = 0; k <= 8; ++k)
    {
        const auto angle = rotaryStartAngle + float (k) * (rotaryEndAngle - rotaryStartAngle) / 8.0f;
        // Nine marks split the range into eighths; both ends and the middle are longer, brighter
        // and thicker.
        const auto major = k == 0 || k == 4 || k == 8;
        g.setColour (argb (major ? 0xffe1d9c8 : 0xff89857c));
        g.drawLine ({ onCircle (centre, radius + 3.5f, angle), onCircle (centre, radius + (major ? 6.0f : 4.8f), angle) },
                    major ? 1.2f : 0.8f);
    }

    const auto tip = onCircle (centre, 0.58f * radius, value);
    g.setColour (argb (0xff282a2b));
    // The same line, wider, dark and 0.8 lower, goes under the pointer as its shadow.
    g.drawLine ({ centre.translated (0.0f, 0.8f), tip.translated (0.0f, 0.8f) }, 3.1f);
    g.setColour (argb (0xfffff5dc));
    g.drawLine ({ centre, tip }, 1.45f);

    g.setColour (argb (0xff383b3b));
    // The hub comes last to cover the inner end of the pointer.
    g.fillEllipse (centre.x - 2.0f, centre.y - 2.0f, 4.0f, 4.0f);
}

juce::Label* QuillmereLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the label. It asks for a new one whenever it rebuilds its text
    // box, so a font set on the label elsewhere would be lost, while the one set here comes back.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (quillmere::editorFont (9.5f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}
