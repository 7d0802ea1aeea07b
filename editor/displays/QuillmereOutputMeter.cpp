/*
 * Turns a block peak and a clip flag, taken from two atomics on a timer, into a painted level
 * meter. Each tick feeds the ballistics, compares the result with what was last requested for
 * painting, and invalidates only the area that differs. Painting then lays down a cached body and
 * draws the readout and segments over it, skipping whichever lies outside the clip region. The
 * ballistics object is the state shared by both halves: the tick advances it and the paint methods
 * only read it.
 */
#include "editor/displays/QuillmereOutputMeter.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

using quillmere::MeterBallistics;

// The painted values are initialised from the ballistics, which works because `ballistics` is
// declared before them in the class; members are initialised in declaration order, not in the
// order of this list.
QuillmereOutputMeter::QuillmereOutputMeter (std::atomic<float>* peak, std::atomic<bool>* clip)
    : peakSource (peak), clipSource (clip), paintedReadout (getReadout()), paintedSegments (ballistics.litSegments())
{
    // An opaque component must fill all its pixels, since JUCE does not paint the parent behind
    // it. The static layer does so, as it starts from the parent's own painting.
    setOpaque (true);
    startTimer (timerIntervalMs);
}

QuillmereOutputMeter::~QuillmereOutputMeter()
{
    stopTimer();
}

void QuillmereOutputMeter::timerCallback()
{
    // The exchange leaves `noPeak` behind, so the next tick sees only what was stored after this
    // one. A null source reads as no peak.
    const auto newPeak = peakSource != nullptr ? peakSource->exchange (MeterBallistics::noPeak) : MeterBallistics::noPeak;
    const auto clipped = clipSource != nullptr && clipSource->exchange (false);
    ballistics.tick (newPeak, clipped);

    // The picture follows from the readout, the lit segments and the clip state alone.
    const auto readout = getReadout();
    const auto lit = ballistics.litSegments();
    const auto clip = ballistics.clipLit();
    // A clip change counts for both areas, because it recolours the light beside the readout and
    // also the top segments.
    const auto readoutChanged = readout != paintedReadout || clip != paintedClip;
    const auto segmentsChanged = lit != paintedSegments || clip != paintedClip;

    if (readoutChanged || segmentsChanged)
    {
        paintedReadout = readout;
        paintedSegments = lit;
        paintedClip = clip;
        ++repaintRequests;

        if (readoutChanged)
            repaint (getReadoutArea());
        if (segmentsChanged)
            repaint (getSegmentArea());
    }
}

juce::String QuillmereOutputMeter::getReadout() const
{
    // Formatted as the framework's String (value, 1) formats it (fixed, in the classic locale),
    // without building a stream 30 times a second.
    char text[32];
    // Four bytes are held back from the number so that the copy below always has room for " dB"
    // and its terminating zero.
    const auto end = std::to_chars (text, text + sizeof (text) - 4, (double) ballistics.level(), std::chars_format::fixed, 1).ptr;
    std::memcpy (end, " dB", 4);
    return juce::String (text);
}

struct QuillmereOutputMeter::MeterGeometry
{
    float width, height, barHeight, bottom, segmentHeight;

    // The 31.5 is the 21 gaps of 1.5 between 22 segments. At a height of 200 the bar is 173 high,
    // its bottom is at 193 and a segment is about 6.43 high. Each value uses earlier ones, so the
    // declaration order of the fields matters.
    explicit MeterGeometry (const juce::Component& c)
        : width ((float) c.getWidth()),
          height ((float) c.getHeight()),
          barHeight (juce::jmax (height - 27.0f, 20.0f)),
          bottom (20.0f + barHeight),
          segmentHeight ((barHeight - 31.5f) / (float) MeterBallistics::numSegments)
    {
    }
};

namespace
{
// The body, its rim, the empty column and the scale: what no tick changes.
void paintBody (juce::Graphics& g, const QuillmereOutputMeter::MeterGeometry& m)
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
        // The bar spans 66 dB linearly, from -60 at the bottom to +6 at the top. With a bar of 173
        // ending at 193, the -6 mark lies 54/66 of the way up, at about 51.5.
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

juce::Rectangle<int> QuillmereOutputMeter::getReadoutArea() const noexcept
{
    return juce::Rectangle<int> (2, 2, getWidth() - 4, 13).getIntersection (getLocalBounds().reduced (quillmere::StaticLayer::contentInset));
}

juce::Rectangle<int> QuillmereOutputMeter::getSegmentArea() const noexcept
{
    const MeterGeometry m (*this);
    return juce::Rectangle<int> (5, 20, 11, (int) std::ceil (m.barHeight))
        .getIntersection (getLocalBounds().reduced (quillmere::StaticLayer::contentInset));
}

void QuillmereOutputMeter::paint (juce::Graphics& g)
{
    const MeterGeometry m (*this);
    // The layer goes first because it covers the old text and segments. The key stays 0, since the
    // body depends on nothing but the geometry the layer already tracks.
    staticLayer.draw (g, *this, 0, [&m] (juce::Graphics& layer) { paintBody (layer, m); });

    if (g.clipRegionIntersects (getReadoutArea()))
        paintReadout (g, m);

    if (g.clipRegionIntersects (getSegmentArea()))
        paintSegments (g, m);
}

void QuillmereOutputMeter::paintReadout (juce::Graphics& g, const MeterGeometry& m) const
{
    const auto clipLit = ballistics.clipLit();

    // The readout is centred across the top, where the clip light sits too: a text wider than the
    // room that centring leaves left of the light is narrowed, so the light never covers the unit.
    const auto& readout = paintedReadout;
    auto font = quillmere::editorFont (7.5f, true);
    // Centred text of this width ends one unit before the light: at width 40 the room is 18, the
    // text ends at 29 and the light starts at 30.
    const auto room = juce::jmax (m.width - 22.0f, 1.0f);

    if (const auto textWidth = font.getStringWidthFloat (readout); textWidth > room)
        font.setHorizontalScale (room / textWidth);

    g.setFont (font);
    g.setColour (quillmere::colours::creamText);
    g.drawText (readout, juce::Rectangle<float> (2.0f, 2.0f, m.width - 4.0f, 13.0f), juce::Justification::centred, true);

    g.setColour (juce::Colour (clipLit ? 0xffe14d36 : 0xff3d2622));
    g.fillEllipse (m.width - 10.0f, 5.0f, 5.0f, 5.0f);
}

void QuillmereOutputMeter::paintSegments (juce::Graphics& g, const MeterGeometry& m) const
{
    const auto clipLit = ballistics.clipLit();
    const auto lit = ballistics.litSegments();

    // The segments of one colour go into one path and one fill, rather than a fill each.
    constexpr juce::uint32 colours[] = { 0xff55b873, 0xffe2c64a, 0xffdf4938, 0xff30302c }; // green, yellow, red, unlit
    std::array<juce::Path, 4> segments;

    for (int i = 0; i < MeterBallistics::numSegments; ++i)
    {
        // A segment stands for 3 dB, so green covers -60 to -12, yellow -12 to 0 and red the two
        // segments above 0.
        const auto zone = i < 16 ? 0 : (i < 20 ? 1 : 2);
        // A held clip lights the red pair whatever the level: with 10 lit, segments 0 to 9 are
        // green, 10 to 19 unlit, 20 and 21 red.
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
