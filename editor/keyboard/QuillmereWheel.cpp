/*
 * Draws a wheel and moves it from two sides. Mouse handlers go through setValue, which reports the
 * position, while the timer copies the published value without reporting, so nothing is echoed to
 * the engine. The dragging flag decides which side holds the wheel.
 */
#include "editor/keyboard/QuillmereWheel.h"

#include "editor/look/Skins.h"

// The published value is not owned and must outlive the wheel; with a null pointer the wheel moves
// by setValue alone.
QuillmereWheel::QuillmereWheel (bool pitch, const std::atomic<float>* publishedValue, std::function<void (float)> valueChange)
    : isPitch (pitch), displayValue (publishedValue), onValueChange (std::move (valueChange))
{
    setTooltip (isPitch ? "Pitch wheel: drag up or down, springs back to centre"
                        : "Mod wheel: drag up or down (double-click to zero)");
    startTimer (timerIntervalMs);
}

QuillmereWheel::~QuillmereWheel()
{
    stopTimer();
}

void QuillmereWheel::setValue (float value)
{
    wheelPosition = juce::jlimit (isPitch ? -1.0f : 0.0f, 1.0f, value);

    if (onValueChange)
        onValueChange (wheelPosition);

    repaint();
}

void QuillmereWheel::mouseDown (const juce::MouseEvent&)
{
    // Drag distances count from the press, so each drag step starts from this value rather than
    // the last position.
    dragStartValue = wheelPosition;
    isDragging = true;
}

void QuillmereWheel::mouseDrag (const juce::MouseEvent& e)
{
    // A drag over 80 % of the wheel's height covers either wheel's whole range.
    const auto range = isPitch ? 2.0f : 1.0f;
    // The minus turns upward movement, which is negative y, into a rise. On a wheel 100 high, 20
    // up adds 0.5 to pitch or 0.25 to mod.
    setValue (dragStartValue - float (e.getDistanceFromDragStartY()) / (float (getHeight()) * 0.8f) * range);
}

void QuillmereWheel::mouseUp (const juce::MouseEvent&)
{
    isDragging = false;

    if (isPitch)
        setValue (0.0f);
}

void QuillmereWheel::mouseDoubleClick (const juce::MouseEvent&)
{
    setValue (0.0f);
}

void QuillmereWheel::timerCallback()
{
    // During a drag, a published value that lags behind would pull the wheel back from the hand.
    if (isDragging || displayValue == nullptr)
        return;

    const auto published = displayValue->load (std::memory_order_relaxed);

    // A smaller difference leaves wheelPosition as it was, so slow changes add up until they pass
    // the threshold and are drawn.
    if (std::abs (published - wheelPosition) > 0.001f)
    {
        wheelPosition = published;
        repaint();
    }
}

void QuillmereWheel::paint (juce::Graphics& g)
{
    const auto w = float (getWidth()), h = float (getHeight());
    const auto innerWidth = juce::jmax (0.0f, w - 8.0f), innerHeight = juce::jmax (0.0f, h - 6.0f);

    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0xcc68645d));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 0.8f);

    // A lit barrel: dark at both ends, light across the middle.
    juce::ColourGradient barrel (juce::Colour (0xff141515), 4.0f, 3.0f, juce::Colour (0xff141515), 4.0f, innerHeight + 3.0f, false);
    barrel.addColour (0.5, juce::Colour (0xff4a4744));
    g.setGradientFill (barrel);
    g.fillRoundedRectangle (4.0f, 3.0f, innerWidth, innerHeight, 3.0f);

    const auto half = innerHeight * 0.5f;
    const auto centreY = half + 3.0f;
    const auto turn = wheelPosition * (isPitch ? 0.9f : 1.6f);

    for (int i = -12; i <= 12; ++i)
    {
        // Ridges sit 0.13 radians apart and turn with the wheel; those near or past the barrel's
        // edge are skipped. At rest, 11 on either side of the middle one are drawn.
        const auto angle = float (i) * 0.13f + turn;
        if (std::abs (angle) >= 1.45f)
            continue;

        // The sine projects the turned ridge onto the flat front, so ridges crowd together towards
        // both ends, where they are also darker.
        const auto s = std::sin (angle);
        const auto alpha = juce::jlimit (0, 255, juce::roundToInt ((std::abs (s) * 0.35f + 0.35f) * 255.0f));
        g.setColour (juce::Colour::fromRGBA (0, 0, 0, static_cast<juce::uint8> (alpha)));
        if (innerWidth + 2.0f > 6.0f)
            g.fillRect (6.0f, float (juce::roundToInt (centreY - s * half)), innerWidth - 4.0f, 1.0f);
    }

    // The mod wheel turns up to 1.6, so from position 0.875 its marker stays near the top while
    // the ridges keep turning.
    const auto markerTurn = juce::jlimit (-1.4f, 1.4f, turn);
    g.setColour (isPitch ? SkinPalette::accent : SkinPalette::accent2);
    g.fillRect (6.0f, centreY - std::sin (markerTurn) * half - 1.5f, innerWidth - 4.0f, 3.0f);
}
