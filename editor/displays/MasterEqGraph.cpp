/*
 * Draws the master EQ as a graph with four draggable points over a live spectrum, and turns mouse
 * actions into parameter changes. Edits go to the parameters alone; the picture is rebuilt from
 * the values read back, so host automation and dragging take the same path. A timer updates the
 * spectrum, compares the resulting picture with the last one and requests a repaint when they
 * differ. Painting stacks three parts: a cached screen, the spectrum blended into a copy of it,
 * and an overlay with the curve, points and readout that is redrawn when its own state changes.
 */
#include "editor/displays/MasterEqGraph.h"

#include "editor/displays/DisplayParameters.h"
#include "editor/displays/PolylineRaster.h"
#include "editor/displays/RoundStroke.h"
#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using quillmere::EqDisplaySettings;
using quillmere::EqGraphGeometry;
using quillmere::SpectrumAnalyser;

namespace
{
// The points of a line and the area between it and the baseline, closed at the right end.
template <typename PointAt>
std::pair<std::vector<juce::Point<float>>, juce::Path> makeLineAndFill (int count, float baselineY, float rightX,
                                                                         PointAt pointAt)
{
    std::vector<juce::Point<float>> line ((size_t) count);
    juce::Path fill;

    for (int k = 0; k < count; ++k)
    {
        line[(size_t) k] = pointAt (k);

        // The outline starts on the baseline directly below the first point, so that point has to
        // be computed first. With a count of zero no sub-path would be started here; the callers
        // pass 140 and 121.
        if (k == 0)
            fill.startNewSubPath (line[0].x, baselineY);

        fill.lineTo (line[(size_t) k]);
    }

    fill.lineTo (rightX, baselineY);
    fill.closeSubPath();
    return { line, fill };
}

juce::Colour pointColour (int point)
{
    switch (point)
    {
        case 0: return SkinPalette::accent4;
        case 1: return SkinPalette::accent;
        case 2: return SkinPalette::accent2;
        default: return SkinPalette::accent3;
    }
}
} // namespace

MasterEqGraph::MasterEqGraph (QuillmereSynthAudioProcessor& p) : processor (p)
{
    auto& state = processor.parameters;
    const EqDisplaySettings defaults;
    // The position in this list is the point number used throughout: 0 low cut, 1 low bell, 2 high
    // bell, 3 high cut. Labels, colours and pointFrequency follow the same order, so a change here
    // has to be made in all of them.
    const std::pair<const char*, float> frequencies[] = { { "master_eq_hp_freq", defaults.hp },
                                                          { "master_eq_low_freq", defaults.low },
                                                          { "master_eq_high_freq", defaults.high },
                                                          { "master_eq_lp_freq", defaults.lp } };
    const char* gainIds[] = { "master_eq_low_gain", "master_eq_high_gain" };

    for (size_t i = 0; i < frequencyValues.size(); ++i)
    {
        frequencyValues[i] = quillmere::displayReaderOf (state, frequencies[i].first, frequencies[i].second);
        // The value reader serves drawing and the parameter pointer serves editing. An id missing
        // from the layout leaves this pointer null: the point is still drawn at its default, and
        // edits to it are skipped.
        frequencyParameters[i] = state.getParameter (frequencies[i].first);
    }

    for (size_t i = 0; i < gainValues.size(); ++i)
    {
        gainValues[i] = quillmere::displayReaderOf (state, gainIds[i]);
        gainParameters[i] = state.getParameter (gainIds[i]);
    }

    enabledValue = quillmere::displayReaderOf (state, "master_eq_enabled");

    // JUCE does not paint what lies behind an opaque component, so paint has to cover the whole
    // bounds.
    setOpaque (true);
    startTimer (timerIntervalMs);
}

MasterEqGraph::~MasterEqGraph()
{
    // A gesture begun in mouseDown must be ended even if the editor closes in the middle of a
    // drag, or the host would go on treating the parameter as held.
    endDragGesture();
    stopTimer();
}

const char* MasterEqGraph::pointLabel (int point) noexcept
{
    static const char* const labels[] = { "LOW CUT", "LOW", "HIGH", "HIGH CUT" };
    return labels[juce::jlimit (0, numPoints - 1, point)];
}

EqGraphGeometry MasterEqGraph::geometry() const noexcept
{
    return { (float) getWidth(), (float) getHeight() };
}

EqDisplaySettings MasterEqGraph::currentSettings() const noexcept
{
    using quillmere::readFloat;
    // The six values are read one after another and may change between calls, so painting and
    // comparing take one snapshot and pass it on. Reading again halfway through could place a
    // point off its own curve.
    EqDisplaySettings s;
    s.hp = readFloat (frequencyValues[0]);
    s.low = readFloat (frequencyValues[1]);
    s.high = readFloat (frequencyValues[2]);
    s.lp = readFloat (frequencyValues[3]);
    s.lowGain = readFloat (gainValues[0]);
    s.highGain = readFloat (gainValues[1]);
    return s;
}

bool MasterEqGraph::isEqEnabled() const noexcept
{
    // A missing switch reads as off, so the graph is drawn dimmed.
    return enabledValue.value != nullptr && quillmere::readBool (enabledValue);
}

float MasterEqGraph::responseDb (float frequency) const noexcept
{
    return quillmere::eqResponseDb (currentSettings(), frequency);
}

namespace
{
float pointFrequency (const EqDisplaySettings& s, int point) noexcept
{
    const float frequencies[] = { s.hp, s.low, s.high, s.lp };
    return frequencies[juce::jlimit (0, 3, point)];
}

float pointGain (const EqDisplaySettings& s, int point) noexcept
{
    // Meaningful for points 1 and 2 only; a cut would get the high bell's gain, so callers test
    // isBell first.
    return point == 1 ? s.lowGain : s.highGain;
}
} // namespace

juce::Point<float> MasterEqGraph::positionOf (const EqDisplaySettings& s, const EqGraphGeometry& g, int point) noexcept
{
    const auto frequency = pointFrequency (s, point);
    // A bell's point sits at its own gain, which need not lie on the summed curve, so that its
    // height matches what a vertical drag sets. A cut has no gain and rides on the curve: with
    // both gains at zero, a low cut at 100 Hz sits at about -3 dB.
    const auto db = isBell (point) ? pointGain (s, point) : quillmere::eqResponseDb (s, frequency);
    return { g.frequencyToX (frequency), g.dbToY (db) };
}

juce::Point<float> MasterEqGraph::pointPosition (int point) const noexcept
{
    return positionOf (currentSettings(), geometry(), point);
}

bool MasterEqGraph::pointsReachTheRim (const EqDisplaySettings& s) const noexcept
{
    // A point's square with its 1-unit outline reaches 8 units above its centre; only the top can
    // come near the edge, at gains toward +18 dB.
    const auto g = geometry();

    // The 8 units are the enlarged half size of 7.5 plus half the outline. At +18 dB the centre is
    // at y = 6, so the shape reaches up to -2.
    for (int i = 0; i < numPoints; ++i)
        if (positionOf (s, g, i).y - 8.0f < (float) quillmere::StaticLayer::contentInset)
            return true;

    return false;
}

void MasterEqGraph::repaintPicture (const EqDisplaySettings& before, const EqDisplaySettings& after)
{
    // Both states count: the new picture may need the rim drawn, and the old one may have left
    // part of a point there that must be erased.
    if (pointsReachTheRim (before) || pointsReachTheRim (after))
        repaint();
    else
        quillmere::StaticLayer::repaintContent (*this);
}

int MasterEqGraph::findPointNear (juce::Point<float> position, float maxDistance) const noexcept
{
    auto nearest = -1;
    auto nearestDistance = maxDistance;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto distance = position.getDistanceFrom (pointPosition (i));

        // The strict comparison excludes a point exactly at maxDistance and gives a tie to the
        // lower point number. With nothing in reach the result stays -1, which callers treat as no
        // point.
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    return nearest;
}

juce::String MasterEqGraph::readoutText (int point) const
{
    return readoutText (currentSettings(), point);
}

juce::String MasterEqGraph::readoutText (const EqDisplaySettings& s, int point)
{
    auto text = juce::String (pointLabel (point)) + "  " + quillmere::formatFrequency (pointFrequency (s, point));

    // At the defaults point 1 reads "LOW  250 Hz  0.0 dB", while a cut's text ends after its
    // frequency.
    if (isBell (point))
        text << "  " << juce::String (pointGain (s, point), 1) << " dB";

    return text;
}

juce::RangedAudioParameter* MasterEqGraph::gainParameterOf (int point) const noexcept
{
    // Points 1 and 2 map to gain entries 0 and 1. The null returned for a cut is accepted by
    // setFromPosition and resetToDefault, which then do nothing.
    return isBell (point) ? gainParameters[(size_t) point - 1] : nullptr;
}

void MasterEqGraph::setFromPosition (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // The order matters: the value is first brought to a legal step within the range in real
    // units, then converted to the 0 to 1 scale that the host call expects.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
}

void MasterEqGraph::resetToDefault (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return;

    // The reset is a complete gesture of its own, so a host that records automation sees a start,
    // one change and an end.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}

void MasterEqGraph::endDragGesture()
{
    // Ends the same one or two gestures that mouseDown began. Clearing both fields afterwards
    // makes a repeated call harmless, which matters because mouseDown, mouseUp and the destructor
    // call it without checking.
    if (dragging && draggedPoint >= 0)
    {
        if (auto* frequency = frequencyParameters[(size_t) draggedPoint])
            frequency->endChangeGesture();

        if (auto* gain = gainParameterOf (draggedPoint))
            gain->endChangeGesture();
    }

    dragging = false;
    draggedPoint = -1;
}

void MasterEqGraph::mouseMove (const juce::MouseEvent& event)
{
    const auto i = findPointNear (event.position, hoverDistance);

    // Mouse moves arrive far more often than the hovered point changes, so the cursor and the
    // repaint are left alone until it does.
    if (i != hoveredPoint)
    {
        hoveredPoint = i;
        setMouseCursor (i >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
        // The settings are the same before and after; they are passed to decide whether an
        // enlarged point reaches the rim.
        const auto settings = currentSettings();
        repaintPicture (settings, settings);
    }
}

void MasterEqGraph::mouseExit (const juce::MouseEvent&)
{
    hoveredPoint = -1;
    const auto settings = currentSettings();
    repaintPicture (settings, settings);
}

void MasterEqGraph::mouseDown (const juce::MouseEvent& event)
{
    // A drag still open (a button pressed during another drag) is closed first, so that every
    // gesture begun is ended once.
    endDragGesture();

    // With no distance limit a press anywhere takes the nearest point, unlike hovering and
    // double-clicking, which need the pointer within hoverDistance.
    draggedPoint = findPointNear (event.position, std::numeric_limits<float>::max());

    if (draggedPoint < 0)
        return;

    // The gestures must be open before mouseDrag sends the first value. A bell opens two, for
    // frequency and gain, as one drag moves both.
    if (auto* frequency = frequencyParameters[(size_t) draggedPoint])
        frequency->beginChangeGesture();

    if (auto* gain = gainParameterOf (draggedPoint))
        gain->beginChangeGesture();

    dragging = true;
    // The press itself counts as the first drag step, so the point jumps to the pointer without
    // waiting for a movement.
    mouseDrag (event);
}

void MasterEqGraph::mouseDrag (const juce::MouseEvent& event)
{
    if (draggedPoint < 0)
        return;

    const auto g = geometry();
    // Positions outside the plot are clamped by the geometry. In a 644 by 182 component the plot
    // is 600 by 160, so x = 222 gives 200 Hz and y = 46 gives +9 dB. Cuts ignore the vertical
    // position.
    setFromPosition (frequencyParameters[(size_t) draggedPoint], g.xToFrequency (event.position.x));

    if (isBell (draggedPoint))
        setFromPosition (gainParameterOf (draggedPoint), g.yToDb (event.position.y));
}

void MasterEqGraph::mouseUp (const juce::MouseEvent&)
{
    endDragGesture();
}

void MasterEqGraph::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto i = findPointNear (event.position, hoverDistance);

    if (i < 0)
        return;

    // JUCE calls this after the second mouseUp, so the drag gesture is already closed and the
    // resets do not nest inside it. The presses before it may have moved the point, which the
    // reset overrides.
    resetToDefault (frequencyParameters[(size_t) i]);
    resetToDefault (gainParameterOf (i));
}

bool MasterEqGraph::Picture::operator== (const Picture& other) const noexcept
{
    // Below the visible floor the spectrum is not drawn, so its values do not matter.
    return settings == other.settings && enabled == other.enabled && spectrumVisible == other.spectrumVisible
           && hovered == other.hovered && dragged == other.dragged
           && (! spectrumVisible || spectrumDb == other.spectrumDb);
}

MasterEqGraph::Picture MasterEqGraph::currentPicture() const noexcept
{
    Picture picture;
    picture.settings = currentSettings();
    picture.enabled = isEqEnabled();
    picture.spectrumVisible = spectrum.isVisible();
    picture.spectrumDb = spectrum.getBandsDb();
    picture.hovered = hoveredPoint;
    picture.dragged = draggedPoint;
    return picture;
}

void MasterEqGraph::timerCallback()
{
    // Runs on every tick, even when nothing else changed, because the fall of 1.25 dB is per
    // update. The timer interval therefore sets how fast the spectrum drops.
    spectrum.update (processor.analyserRing, processor.getSampleRate());

    const auto picture = currentPicture();

    if (! everPainted || ! (picture == painted))
    {
        // This has to come before painted is overwritten, since painted.settings still tells where
        // the points were when the last repaint was requested here.
        repaintPicture (painted.settings, picture.settings);
        painted = picture;
        everPainted = true;
        ++repaintRequests;
    }
}

namespace
{
// The screen, its rim, the grid and the scale labels: what no tick changes but the brightness.
void paintScreen (juce::Graphics& g, const EqGraphGeometry& geo, float brightness)
{
    const auto w = juce::jmax (geo.width - 1.0f, 0.0f);
    const auto h = juce::jmax (geo.height - 1.0f, 0.0f);
    const auto plotWidth = geo.plotWidth();
    const auto plotHeight = geo.plotHeight();
    // The half-unit inset keeps the 0.8-unit rim stroke, which extends 0.4 to either side of the
    // edge, inside the component.
    const juce::Rectangle<float> screen (0.5f, 0.5f, w, h);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0b0d0e), 0.5f, juce::Colour (0xff15191a), h + 0.5f));
    g.fillRoundedRectangle (screen, 3.0f);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawHorizontalLine (1, 2.5f, w + 0.5f - 2.0f);

    g.setColour (juce::Colour (0x8e897d).withAlpha (0.55f));
    g.drawRoundedRectangle (screen, 3.0f, 0.8f);

    // Brightness affects just the labels in this layer, and it takes two values, which is why the
    // cached screen needs one variant for on and one for off.
    const auto labelColour = quillmere::colours::captionText.withAlpha (0.7f * brightness);
    g.setFont (quillmere::editorFont (6.5f, false));

    for (const auto d : { -18, -9, 0, 9, 18 })
    {
        // Rounding gives the line and its label the same whole-unit row. The label box ends at 19,
        // three units short of the plot's left edge.
        const auto y = juce::roundToInt (geo.dbToY ((float) d));
        g.setColour (d == 0 ? juce::Colour (0xb6a681).withAlpha (0.6f) : juce::Colour (0x68645c).withAlpha (0.25f));
        g.fillRect (EqGraphGeometry::left, (float) y, plotWidth, 1.0f);
        g.setColour (labelColour);
        g.drawText (juce::String (d), juce::Rectangle<int> (0, y - 4, 19, 8), juce::Justification::centredRight, false);
    }

    g.setColour (juce::Colour (0x777168).withAlpha (0.12f));

    for (const auto f : { 30.0f, 50.0f, 70.0f, 200.0f, 300.0f, 500.0f, 2000.0f, 3000.0f, 5000.0f, 7000.0f })
        g.fillRect ((float) juce::roundToInt (geo.frequencyToX (f)), EqGraphGeometry::top, 1.0f, plotHeight);

    const std::pair<float, const char*> majors[] = { { 20.0f, "20" }, { 100.0f, "100" }, { 1000.0f, "1k" }, { 10000.0f, "10k" } };

    for (const auto& [f, label] : majors)
    {
        const auto x = juce::roundToInt (geo.frequencyToX (f));
        g.setColour (juce::Colour (0x777168).withAlpha (0.32f));
        g.fillRect ((float) x, EqGraphGeometry::top, 1.0f, plotHeight);
        g.setColour (labelColour);
        g.drawText (label, juce::Rectangle<int> (x - 14, juce::roundToInt (plotHeight + EqGraphGeometry::top) + 1, 28, 9),
                    juce::Justification::centred, false);
    }
}
} // namespace

bool MasterEqGraph::OverlayState::operator== (const OverlayState& other) const noexcept
{
    // The spectrum is left out on purpose: it can change at every tick, and including it would
    // rebuild the curve and points each time.
    return settings == other.settings && enabled == other.enabled && hovered == other.hovered && dragged == other.dragged;
}

void MasterEqGraph::paint (juce::Graphics& g)
{
    paintPicture (g, true);
}

void MasterEqGraph::paintUncached (juce::Graphics& g)
{
    paintPicture (g, false);
}

void MasterEqGraph::paintPicture (juce::Graphics& g, bool cacheOverlay)
{
    const auto geo = geometry();
    const auto plotWidth = geo.plotWidth();
    const auto plotHeight = geo.plotHeight();
    const auto plotBottom = plotHeight + EqGraphGeometry::top;
    // One snapshot serves both as the key of the cached overlay and as the data it is drawn from,
    // so the two cannot disagree.
    const OverlayState overlay { currentSettings(), isEqEnabled(), hoveredPoint, draggedPoint };
    const auto enabled = overlay.enabled;
    const auto brightness = enabled ? 1.0f : 0.35f;
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();

    const auto paintStatic = [&] (juce::Graphics& layer) { paintScreen (layer, geo, brightness); };

    const juce::Rectangle<int> plotArea ((int) EqGraphGeometry::left, (int) EqGraphGeometry::top,
                                         juce::roundToInt (plotWidth), juce::roundToInt (plotHeight));

    if (! spectrum.isVisible())
    {
        // Without a visible spectrum the cached screen is drawn directly, which saves copying its
        // pixels.
        staticLayer.draw (g, *this, enabled ? 1 : 0, paintStatic);
    }
    else if (staticLayer.prepare (g, *this, enabled ? 1 : 0, paintStatic).isValid())
    {
        // The spectrum goes into a copy of the screen's pixels, which is then drawn in its place.
        const auto& bands = spectrum.getBandsDb();
        const auto [line, fill] = makeLineAndFill (SpectrumAnalyser::numBands, plotBottom, plotWidth + EqGraphGeometry::left,
                                                   [&] (int k) {
                                                       return juce::Point<float> (geo.frequencyToX (SpectrumAnalyser::bandCentre (k)),
                                                                                  geo.spectrumDbToY (bands[(size_t) k]));
                                                   });
        const auto toPixels = staticLayer.toPixelsTransform();
        // The fill and line are blended into these pixels, so each frame starts from the plain
        // screen again; otherwise they would build up from one paint to the next.
        staticLayer.copyInto (spectrumFrame);

        {
            // The scope ends this Graphics before BitmapData opens the same image for direct pixel
            // access below.
            juce::Graphics frame (spectrumFrame);
            frame.addTransform (toPixels);
            frame.reduceClipRegion (plotArea);
            frame.setGradientFill (juce::ColourGradient::vertical (SkinPalette::accent4.withAlpha (0.34f), EqGraphGeometry::top,
                                                                   SkinPalette::accent4.withAlpha (0.06f), plotBottom));
            frame.fillPath (fill);
        }

        // The line: curved joints, as the framework's stroke draws them. Its ends lie on the plot's
        // edges, where the clip cuts what its round ends would add.
        std::array<juce::Point<float>, SpectrumAnalyser::numBands> linePixels;
        // blendTrace works on raw pixels and knows no transform, so points, line width and clip
        // are all converted first. At a scale of 2 the 0.9-unit line becomes 1.8 pixels wide.
        for (size_t k = 0; k < linePixels.size(); ++k)
            linePixels[k] = line[k].transformedBy (toPixels);

        {
            juce::Image::BitmapData pixels (spectrumFrame, juce::Image::BitmapData::readWrite);
            quillmere::PolylineRaster::blendTrace (pixels, linePixels.data(), (int) linePixels.size(), 0.9f * staticLayer.getScale(),
                                                   SkinPalette::accent4.withAlpha (0.6f),
                                                   plotArea.toFloat().transformedBy (toPixels).getSmallestIntegerContainer());
        }

        staticLayer.drawPixels (g, spectrumFrame);
    }

    if (! cacheOverlay)
    {
        paintOverlay (g, overlay, pixelsPerUnit);
        return;
    }

    // The comparison with overlayMade stands in for the layer's variant number, which is why draw
    // below can pass a constant 0.
    if (! (overlay == overlayMade))
    {
        overlayLayer.invalidate();
        overlayMade = overlay;
    }

    overlayLayer.draw (g, *this, 0, [&] (juce::Graphics& layer) { paintOverlay (layer, overlay, pixelsPerUnit); });
}

void MasterEqGraph::paintOverlay (juce::Graphics& g, const OverlayState& overlay, float pixelsPerUnit) const
{
    const auto geo = geometry();
    const auto plotWidth = geo.plotWidth();
    const auto plotHeight = geo.plotHeight();
    const auto brightness = overlay.enabled ? 1.0f : 0.35f;
    const auto& settings = overlay.settings;
    const juce::Rectangle<int> plotArea ((int) EqGraphGeometry::left, (int) EqGraphGeometry::top,
                                         juce::roundToInt (plotWidth), juce::roundToInt (plotHeight));

    {
        const auto zeroY = plotHeight * 0.5f + EqGraphGeometry::top;
        // 121 points are evenly spaced in log frequency: k = 0 is 20 Hz, k = 40 is 200 Hz and k =
        // 120 is 20 kHz. The fill closes on the 0 dB line, so boosts fill upwards and cuts
        // downwards.
        const auto [curve, fill] = makeLineAndFill (121, zeroY, plotWidth + EqGraphGeometry::left, [&] (int k) {
            const auto f = 20.0f * std::pow (1000.0f, (float) k / 120.0f);
            return juce::Point<float> (geo.frequencyToX (f), geo.dbToY (quillmere::eqResponseDb (settings, f)));
        });

        // The clip holds the 4-unit stroke inside the plot. It is restored at the end of this
        // block because points and labels may extend beyond the plot.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plotArea);
        g.setColour (SkinPalette::accent.withAlpha (0.16f * brightness));
        g.fillPath (fill);
        g.setColour (SkinPalette::accent.withAlpha (0.35f * brightness));
        // A wide translucent stroke goes under the thin bright one and shows as a glow on both
        // sides of it.
        g.fillPath (quillmere::strokeRoundPolyline (curve.data(), (int) curve.size(), 4.0f, pixelsPerUnit));
        g.setColour (SkinPalette::highlight.withAlpha (brightness));
        g.fillPath (quillmere::strokeRoundPolyline (curve.data(), (int) curve.size(), 1.5f, pixelsPerUnit));
    }

    g.setFont (quillmere::editorFont (7.5f, true));

    for (int i = 0; i < numPoints; ++i)
    {
        const auto position = positionOf (settings, geo, i);
        const auto active = i == overlay.hovered || i == overlay.dragged;
        const auto r = active ? 7.5f : 6.0f;
        const auto square = juce::Rectangle<float> (position.x - r, position.y - r, 2.0f * r, 2.0f * r);
        const auto colour = pointColour (i).withAlpha (brightness);
        const auto bell = isBell (i);

        // The shadow and the body share this shape: circles for bells, rounded squares for cuts.
        const auto fillShape = [&] (juce::Rectangle<float> area) {
            if (bell)
                g.fillEllipse (area);
            else
                g.fillRoundedRectangle (area, 2.5f);
        };

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        fillShape (square.translated (0.0f, 1.0f));

        g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.35f), square.getY(),
                                                           colour.darker (0.3f), square.getBottom()));
        fillShape (square);

        g.setColour (juce::Colour (0xfff1d3).withAlpha (active ? brightness : 0.7f * brightness));

        if (bell)
            g.drawEllipse (square, 1.0f);
        else
            g.drawRoundedRectangle (square, 2.5f, 1.0f);

        // The left edge wins when the plot is narrower than a label.
        const auto labelX = juce::jmax (EqGraphGeometry::left, juce::jmin (plotWidth + EqGraphGeometry::left - 44.0f, position.x - 22.0f));
        // Labels sit above the point unless it is near the top. With r = 6, y = 50 puts the label
        // at 33 to 42, two units above the shape, while y = 20 moves it below, starting at 28.
        const auto labelY = position.y > 22.0f ? position.y - r - 11.0f : position.y + r + 2.0f;
        g.setColour (colour);
        g.drawText (pointLabel (i), juce::Rectangle<float> (labelX, labelY, 44.0f, 9.0f), juce::Justification::centred, false);
    }

    // The dragged point comes first because a press far from the points can drag one while none is
    // hovered.
    const auto readoutPoint = overlay.dragged >= 0 ? overlay.dragged : overlay.hovered;

    if (readoutPoint >= 0)
    {
        // The box is anchored to the plot's right edge and ends 2 units inside it. It is drawn
        // last, so it covers a curve or point that passes beneath.
        const juce::Rectangle<float> box (plotWidth + EqGraphGeometry::left - 120.0f, 8.0f, 118.0f, 12.0f);
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.fillRoundedRectangle (box, 2.0f);
        g.setFont (quillmere::editorFont (8.0f, true));
        g.setColour (pointColour (readoutPoint));
        g.drawText (readoutText (settings, readoutPoint), box, juce::Justification::centred, true);
    }
}
