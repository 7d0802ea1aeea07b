/*
 * Draws a live trace of the processor's scope ring with a caption beneath it. Each timer tick
 * copies the ring, analyses it at a frequency based on the processor's lowest note, and asks for a
 * repaint when the resulting picture differs from the one last recorded. Painting reads the same
 * analysis and displayFrequency, not the recorded picture, so whatever it draws from them must
 * also take part in that comparison. It stacks the cached screen, the trace blended into a copy of
 * that screen, and the cached captions.
 */
#include "editor/displays/QuillmereOscilloscope.h"

#include "editor/displays/DisplayParameters.h"
#include "editor/displays/PolylineRaster.h"
#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <cmath>

using quillmere::ScopeAnalysis;

QuillmereOscilloscope::QuillmereOscilloscope (QuillmereSynthAudioProcessor& p) : processor (p)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "osc" + juce::String (n);
        auto& pitch = oscillatorPitch[(size_t) n - 1];
        pitch.enabled = quillmere::displayReaderOf (processor.parameters, prefix + "_enabled");
        pitch.octave = quillmere::displayReaderOf (processor.parameters, prefix + "_octave");
        pitch.semitone = quillmere::displayReaderOf (processor.parameters, prefix + "_semitone");
    }

    // JUCE skips painting what lies behind an opaque component, so paint() has to cover the bounds
    // itself.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    startTimer (timerIntervalMs);
}

QuillmereOscilloscope::~QuillmereOscilloscope()
{
    stopTimer();
}

bool QuillmereOscilloscope::Picture::operator== (const Picture& other) const noexcept
{
    return silent == other.silent && note == other.note && roundedFrequency == other.roundedFrequency
           && points == other.points;
}

QuillmereOscilloscope::Picture QuillmereOscilloscope::currentPicture() const noexcept
{
    Picture picture;
    picture.points = analysis.getPoints();
    picture.silent = analysis.isSilent();

    // The caption shows only while sounding; its text follows from the rounded values.
    if (! picture.silent)
    {
        // In equal temperament with 440 Hz as note 69, 220 Hz gives -12 + 69 = 57. Both fields
        // keep their defaults in silence, so a frequency change that no caption shows causes no
        // repaint.
        picture.note = juce::roundToInt (12.0f * std::log2 (displayFrequency / 440.0f) + 69.0f);
        picture.roundedFrequency = juce::roundToInt (displayFrequency);
    }

    return picture;
}

void QuillmereOscilloscope::timerCallback()
{
    // The order matters: the ring and displayFrequency must be up to date before analyse() uses
    // them, and currentPicture() reads the results of both.
    analysis.copyRing (processor.scopeRing);

    const auto offset = ScopeAnalysis::lowestOscillatorOffset (oscillatorPitch);
    // Relaxed order is enough because this one value is read by itself and no other data is
    // published through it.
    displayFrequency = ScopeAnalysis::displayFrequencyFor (
        processor.lowestNoteFrequency.load (std::memory_order_relaxed), offset);

    const auto rate = processor.getSampleRate();
    // The host may not have set a rate yet, in which case getSampleRate() returns 0; 48000 then
    // stands in so the analysis gets a usable rate.
    const auto sampleRate = std::isfinite (rate) && rate > 0.0 ? (float) rate : 48000.0f;
    analysis.analyse (sampleRate, displayFrequency);

    const auto picture = currentPicture();

    // The picture is recorded when the repaint is requested, not when it is painted, so an
    // unchanged picture on the next tick asks for nothing more.
    if (! everPainted || ! (picture == painted))
    {
        painted = picture;
        everPainted = true;
        ++repaintRequests;
        quillmere::StaticLayer::repaintContent (*this);
    }
}

juce::String QuillmereOscilloscope::getCaption() const
{
    return analysis.isSilent() ? juce::String ("PLAY A NOTE") : ScopeAnalysis::frequencyCaption (displayFrequency);
}

namespace
{
// The layout shared by the screen, trace and captions. A 213 x 133 component gives w = 212, h =
// 132, a 200 x 100 plot from (6.5, 10.5), half = 50 and centreY = 60.5. Members initialise in
// declaration order and later ones use earlier ones, so that order must stay; the jmax calls keep
// tiny components from giving negative sizes.
struct ScopePlot
{
    float w, h, plotWidth, plotHeight, half, centreY;
    static constexpr float left = 6.5f;

    explicit ScopePlot (const juce::Component& c)
        : w ((float) juce::jmax (c.getWidth() - 1, 0)),
          h ((float) juce::jmax (c.getHeight() - 1, 0)),
          plotWidth (juce::jmax (w - 12.0f, 0.0f)),
          plotHeight (juce::jmax (juce::jmax (h - 20.0f, 0.0f) - 12.0f, 0.0f)),
          half (plotHeight * 0.5f),
          centreY (half + 10.5f)
    {
    }

    juce::Rectangle<float> captionBox() const noexcept { return { 6.5f, h + 0.5f - 15.0f, w - 12.0f, 11.0f }; }
};

juce::Colour captionColour (bool silent)
{
    return quillmere::colours::captionText.withAlpha ((juce::uint8) (silent ? 115 : 217));
}

// The screen, its rim and the grid: what no tick changes.
void paintScreen (juce::Graphics& g, const ScopePlot& p)
{
    const juce::Rectangle<float> screen (0.5f, 0.5f, p.w, p.h);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0d0f0d), 0.5f, juce::Colour (0xff161a17), p.h + 0.5f));
    g.fillRoundedRectangle (screen, 3.0f);

    const auto shadowEnd = p.w + 0.5f - 2.0f;

    if (shadowEnd > 2.5f)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
        g.drawHorizontalLine (1, 2.5f, shadowEnd);
    }

    // These hex colours have a zero alpha byte and would be invisible without withAlpha().
    g.setColour (juce::Colour (0x8e897d).withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (screen, 3.0f, 0.8f);

    g.setColour (juce::Colour (0x68645c).withAlpha ((juce::uint8) 56));

    if (p.plotWidth > 0.0f)
    {
        // Rounding puts each grid line on a whole unit instead of smearing it over two: with
        // centreY 60.5 and half 50, the rows are 36 and 86.
        g.fillRect (p.left, (float) juce::roundToInt (p.centreY - p.half / 2.0f), p.plotWidth, 1.0f);
        g.fillRect (p.left, (float) juce::roundToInt (p.centreY + p.half / 2.0f), p.plotWidth, 1.0f);
    }

    if (p.plotHeight > 0.0f)
        for (int i = 1; i <= 3; ++i)
            g.fillRect ((float) juce::roundToInt (p.left + (float) i * p.plotWidth / 4.0f), 10.5f, 1.0f, p.plotHeight);

    if (p.plotWidth > 0.0f)
    {
        g.setColour (juce::Colour (0xb6a681).withAlpha ((juce::uint8) 102));
        g.fillRect (p.left, (float) juce::roundToInt (p.centreY), p.plotWidth, 1.0f);
    }
}

// The captions below the plot, dimmed while silent.
void paintCaptions (juce::Graphics& g, const ScopePlot& p, const juce::String& caption, bool silent)
{
    g.setFont (quillmere::editorFont (8.0f, true));
    g.setColour (captionColour (silent));
    // Both captions share one box, kept apart by their justification; text too long for it is
    // shortened with an ellipsis.
    g.drawText (caption, p.captionBox(), juce::Justification::centredLeft, true);
    g.drawText ("2 CYCLES", p.captionBox(), juce::Justification::centredRight, true);
}
} // namespace

void QuillmereOscilloscope::paint (juce::Graphics& g)
{
    const ScopePlot p (*this);
    const auto silent = analysis.isSilent();
    if (! staticLayer.prepare (g, *this, 0, [&p] (juce::Graphics& layer) { paintScreen (layer, p); }).isValid())
        return;

    // The glow and the trace go straight into a copy of the screen's pixels, which is then drawn
    // in its place.
    staticLayer.copyInto (frame);

    {
        // This block ends the pixel access before drawPixels() uses the image.
        juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);
        const auto& points = analysis.getPoints();
        // Point 0 lands on the plot's left edge and the last on its right, so x never decreases,
        // as blendTraces() requires. The value is subtracted because y grows downwards: +1 reaches
        // the plot's top, -1 its bottom.
        std::array<juce::Point<float>, ScopeAnalysis::numPoints> trace;

        for (int j = 0; j < ScopeAnalysis::numPoints; ++j)
            trace[(size_t) j] = staticLayer.toPixels ({ (float) j * p.plotWidth / (float) (ScopeAnalysis::numPoints - 1) + p.left,
                                                        p.centreY - p.half * points[(size_t) j] });

        const auto brightness = silent ? 0.3f : 1.0f;
        // Stroke widths are given in image pixels, so at a scale of 2 the 1.3 trace becomes 2.6
        // wide and its glow 8.
        const auto scale = staticLayer.getScale();
        const auto clip = juce::Rectangle<float> (staticLayer.toPixels ({}), staticLayer.toPixels (getLocalBounds().getBottomRight().toFloat()))
                              .getSmallestIntegerContainer();

        // The glow, then the trace over it: curved joints and rounded ends, as the framework's
        // stroke would draw them.
        const quillmere::PolylineRaster::Stroke strokes[] = { { 4.0f * scale, SkinPalette::accent.withAlpha (brightness * 0.25f) },
                                                             { 1.3f * scale, SkinPalette::highlight.withAlpha (brightness) } };
        quillmere::PolylineRaster::blendTraces (pixels, trace.data(), ScopeAnalysis::numPoints, strokes, 2, clip);
    }

    staticLayer.drawPixels (g, frame);

    // The captions change far less often than the trace: they are drawn once into a layer of
    // their own. The trace, limited to the plot, never reaches them.
    const auto caption = getCaption();

    // The text and the dimming are all that the caption drawing takes from the analysis, so a
    // change in either must invalidate the layer before the draw below, or the old caption would
    // stay.
    if (caption != captionsMade || silent != captionsMadeSilent)
    {
        captionLayer.invalidate();
        captionsMade = caption;
        captionsMadeSilent = silent;
    }

    captionLayer.draw (g, *this, 0, [&] (juce::Graphics& layer) { paintCaptions (layer, p, caption, silent); });
}
