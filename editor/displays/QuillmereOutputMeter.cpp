#include "editor/displays/QuillmereOutputMeter.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"

#include <array>

using quillmere::MeterBallistics;

QuillmereOutputMeter::QuillmereOutputMeter (std::atomic<float>* peak, std::atomic<bool>* clip)
    : peakSource (peak), clipSource (clip)
{
    setOpaque (true);
    startTimer (timerIntervalMs);
}

QuillmereOutputMeter::~QuillmereOutputMeter()
{
    stopTimer();
}

void QuillmereOutputMeter::timerCallback()
{
    const auto newPeak = peakSource != nullptr ? peakSource->exchange (MeterBallistics::noPeak) : MeterBallistics::noPeak;
    const auto clipped = clipSource != nullptr && clipSource->exchange (false);
    ballistics.tick (newPeak, clipped);

    // The picture follows from the limited level and the clip state alone.
    const auto level = ballistics.level();
    const auto clip = ballistics.clipLit();

    if (level != paintedLevel || clip != paintedClip)
    {
        paintedLevel = level;
        paintedClip = clip;
        ++repaintRequests;
        quillmere::StaticLayer::repaintContent (*this);
    }
}

juce::String QuillmereOutputMeter::getReadout() const
{
    return juce::String (ballistics.level(), 1) + " dB";
}

namespace
{
struct MeterGeometry
{
    float width, height, barHeight, bottom, segmentHeight;

    explicit MeterGeometry (const juce::Component& c)
        : width ((float) c.getWidth()),
          height ((float) c.getHeight()),
          barHeight (juce::jmax (height - 27.0f, 20.0f)),
          bottom (20.0f + barHeight),
          segmentHeight ((barHeight - 31.5f) / (float) MeterBallistics::numSegments)
    {
    }
};

// The body, its rim, the empty column and the scale: what no tick changes.
void paintBody (juce::Graphics& g, const MeterGeometry& m)
{
    const juce::Rectangle<float> body (0.5f, 0.5f, juce::jmax (m.width - 1.0f, 0.0f), juce::jmax (m.height - 1.0f, 0.0f));

    g.setColour (juce::Colour (0xff101212));
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (juce::Colour (0xa27c59).withAlpha ((juce::uint8) 204));
    g.drawRoundedRectangle (body, 3.0f, 0.8f);

    g.setColour (juce::Colour (0xff080909));
    g.fillRoundedRectangle (5.0f, 20.0f, 11.0f, m.barHeight, 2.0f);

    g.setFont (quillmere::editorFont (6.0f, false));

    for (const auto mark : { -60, -36, -24, -12, -6, 0 })
    {
        const auto y = m.bottom - (float) (mark + 60) / 66.0f * m.barHeight;
        g.setColour (juce::Colour (0xafa797).withAlpha ((juce::uint8) 230));
        g.drawLine (17.5f, y, 19.5f, y, 0.7f);
        g.setColour (quillmere::colours::captionText);
        g.drawText (juce::String (mark),
                    juce::Rectangle<float> (20.0f, (float) (juce::roundToInt (y) - 4), juce::jmax (m.width - 21.0f, 16.0f), 8.0f),
                    juce::Justification::centredLeft, true);
    }
}
} // namespace

void QuillmereOutputMeter::paint (juce::Graphics& g)
{
    const MeterGeometry m (*this);
    staticLayer.draw (g, *this, 0, [&m] (juce::Graphics& layer) { paintBody (layer, m); });

    const auto clipLit = ballistics.clipLit();

    // The readout is centred across the top, where the clip light sits too: a text wider than the
    // room that centring leaves left of the light is narrowed, so the light never covers the unit.
    const auto readout = getReadout();
    auto font = quillmere::editorFont (7.5f, true);
    const auto room = juce::jmax (m.width - 22.0f, 1.0f);

    if (const auto textWidth = font.getStringWidthFloat (readout); textWidth > room)
        font.setHorizontalScale (room / textWidth);

    g.setFont (font);
    g.setColour (quillmere::colours::creamText);
    g.drawText (readout, juce::Rectangle<float> (2.0f, 2.0f, m.width - 4.0f, 13.0f), juce::Justification::centred, true);

    g.setColour (juce::Colour (clipLit ? 0xffe14d36 : 0xff3d2622));
    g.fillEllipse (m.width - 10.0f, 5.0f, 5.0f, 5.0f);

    const auto lit = ballistics.litSegments();

    // The segments of one colour go into one path and one fill, rather than a fill each.
    constexpr juce::uint32 colours[] = { 0xff55b873, 0xffe2c64a, 0xffdf4938, 0xff30302c }; // green, yellow, red, unlit
    std::array<juce::Path, 4> segments;

    for (int i = 0; i < MeterBallistics::numSegments; ++i)
    {
        const auto zone = i < 16 ? 0 : (i < 20 ? 1 : 2);
        const auto on = i < lit || (clipLit && i >= 20);
        segments[(size_t) (on ? zone : 3)].addRoundedRectangle (6.3f, m.bottom - m.segmentHeight - (float) i * (m.segmentHeight + 1.5f),
                                                                8.4f, m.segmentHeight, 1.0f);
    }

    for (size_t c = 0; c < segments.size(); ++c)
    {
        if (segments[c].isEmpty())
            continue;

        g.setColour (juce::Colour (colours[c]));
        g.fillPath (segments[c]);
    }
}
