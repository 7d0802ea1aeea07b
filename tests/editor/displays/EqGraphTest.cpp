/*
 * Tests the master EQ's display at three levels: the arithmetic that maps frequencies and levels
 * to the plot, the spectrum analyser fed from a hand-filled ring buffer, and the graph component
 * driven by made-up mouse events. The component tests share a fixture that puts the EQ at its
 * default values, and they call the graph's timer by hand where a tick has to analyse new samples
 * or ask for a repaint. Mouse edits are judged at the processor, by logged gestures and parameter
 * values. The last tests compare rendered pictures pixel by pixel.
 */
#include "editor/displays/MasterEqGraph.h"
#include "editor/look/Skins.h"
#include "tests/editor/displays/DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;

namespace
{
// Records the gestures and value changes of every parameter.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    std::vector<juce::String> events;
    juce::AudioProcessor& processor;

    explicit GestureLog (juce::AudioProcessor& p) : processor (p)
    {
        // Listens to all parameters and not just the EQ's, so an edit that strays to another one
        // shows up too. The processor must outlive the log, whose destructor removes the listeners
        // again.
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    juce::String idOf (int index) const
    {
        // The callbacks pass only an index, and the base parameter class has no ID, hence the
        // cast; a parameter of another class yields an empty string.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return parameter != nullptr ? parameter->getParameterID() : juce::String();
    }

    void parameterValueChanged (int index, float) override { changed.insert (idOf (index)); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ((starting ? "begin " : "end ") + idOf (index));
    }

    // A set, since one drag may notify the same parameter several times and the tests ask only
    // which ones moved.
    std::set<juce::String> changed;
};

struct EqFixture : ::testing::Test
{
    QuillmereSynthAudioProcessor processor;
    // Declared after the processor and so destroyed before it; a test may also reset it early to
    // see what its destructor does.
    std::unique_ptr<MasterEqGraph> graph;

    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        // The tests count on these defaults, such as LOW at 250 Hz and 0 dB or the high cut at 20
        // kHz. Setting them here keeps the tests independent of the values the processor starts
        // with.
        for (const auto* id : { "master_eq_hp_freq", "master_eq_low_freq", "master_eq_low_gain", "master_eq_high_freq",
                                "master_eq_high_gain", "master_eq_lp_freq", "master_eq_enabled" })
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        graph = std::make_unique<MasterEqGraph> (processor);
        graph->setSize (264, 112);
    }

    // Builds an event in the graph's own coordinates. The position doubles as the mouse-down
    // position and the dragged flag is false, so the event carries no drag distance and a handler
    // has to work from the position alone.
    juce::MouseEvent mouse (juce::Point<float> position, int clicks = 1) const
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, graph.get(),
                                 graph.get(), juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), clicks,
                                 false);
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        graph->mouseDown (mouse (from));
        graph->mouseDrag (mouse (to));
        graph->mouseUp (mouse (to));
    }
};
} // namespace

TEST (EqDisplayModel, GeometryMapsTheAxes)
{
    // The plot leaves 22 units free on the left and on the right and spreads three decades over
    // 220, so 632.456 Hz, the geometric middle of 20 and 20000, lies at 22 + 110 = 132.
    // Frequencies outside are held at the edges.
    const EqGraphGeometry g { 264.0f, 112.0f };
    EXPECT_FLOAT_EQ (g.plotWidth(), 220.0f);
    EXPECT_FLOAT_EQ (g.plotHeight(), 90.0f);

    struct Case
    {
        float frequency, x;
    };
    for (const auto& c : { Case { 20.0f, 22.0f }, Case { 20000.0f, 242.0f }, Case { 632.456f, 132.0f },
                           Case { 5.0f, 22.0f }, Case { 40000.0f, 242.0f } })
        EXPECT_NEAR (g.frequencyToX (c.frequency), c.x, 0.01f) << c.frequency;

    EXPECT_NEAR (g.xToFrequency (132.0f), 632.456f, 0.01f);
    EXPECT_FLOAT_EQ (g.xToFrequency (-50.0f), 20.0f);
    EXPECT_NEAR (g.xToFrequency (500.0f), 20000.0f, 0.01f);

    // The gain axis has 2.5 units per dB, from +18 dB at y 6 through 0 dB at 51 to -18 dB at 96,
    // where -40 dB is held. The spectrum spreads 90 dB over the same 90 units, 1 unit per dB.
    EXPECT_FLOAT_EQ (g.dbToY (18.0f), 6.0f);
    EXPECT_FLOAT_EQ (g.dbToY (0.0f), 51.0f);
    EXPECT_FLOAT_EQ (g.dbToY (-40.0f), 96.0f);
    EXPECT_FLOAT_EQ (g.yToDb (51.0f), 0.0f);
    EXPECT_FLOAT_EQ (g.yToDb (0.0f), 18.0f);
    EXPECT_FLOAT_EQ (g.spectrumDbToY (-90.0f), 96.0f);
    EXPECT_FLOAT_EQ (g.spectrumDbToY (0.0f), 6.0f);

    // A plot with no room gives no division by zero.
    const EqGraphGeometry empty { 10.0f, 5.0f };
    // 10 by 5 is smaller than the margins of 44 by 22, so the plot has no extent; each inverse
    // then gives the value at the start of its axis.
    EXPECT_FLOAT_EQ (empty.xToFrequency (30.0f), 20.0f);
    EXPECT_FLOAT_EQ (empty.yToDb (30.0f), 18.0f);
}

TEST (EqDisplayModel, ResponseFollowsTheDisplayFormula)
{
    EqDisplaySettings s;
    s.hp = 80.0f;
    s.low = 200.0f;
    s.lowGain = 6.0f;
    s.high = 4000.0f;
    s.highGain = -9.0f;
    s.lp = 12000.0f;

    const auto formula = [&] (double f) {
        // A bell is a Gaussian over octaves with a deviation of 0.8, so 0.8 octave from its centre
        // a gain of 6 dB has fallen to 6 * 0.607 = 3.6 dB.
        const auto bellAt = [f] (double centre, double gain) {
            const auto o = std::log2 (f / centre) / 0.8;
            return gain * std::exp (-0.5 * o * o);
        };
        // The dB values of the cuts and bells are simply added. The fourth power makes a cut fall
        // by about 12 dB per octave well beyond its frequency.
        return -10.0 * std::log10 (std::pow (s.hp / f, 4.0) + 1.0) - 10.0 * std::log10 (std::pow (f / s.lp, 4.0) + 1.0)
               + bellAt (s.low, s.lowGain) + bellAt (s.high, s.highGain);
    };

    for (int k = 0; k <= 120; ++k)
    {
        const auto f = 20.0 * std::pow (1000.0, k / 120.0);
        EXPECT_NEAR (eqResponseDb (s, (float) f), formula (f), 0.001) << f;
    }

    // The cuts are -3 dB at their frequencies.
    EqDisplaySettings flat;
    flat.hp = 100.0f;
    // At the cut's own frequency the ratio is 1, which gives -10 * log10 (2) = -3.0103 dB; the
    // settings left at their defaults must add less than 0.001 dB there.
    EXPECT_NEAR (eqResponseDb (flat, 100.0f), -3.0103f, 0.001f);
}

TEST (EqDisplayModel, FrequencyTexts)
{
    EXPECT_EQ (formatFrequency (250.0f), "250 Hz");
    EXPECT_EQ (formatFrequency (999.4f), "999 Hz");
    EXPECT_EQ (formatFrequency (2500.0f), "2.50 kHz");
    EXPECT_EQ (formatFrequency (12000.0f), "12.0 kHz");
}

TEST (SpectrumModel, SinePeaksInItsBand)
{
    SpectrumAnalyser analyser;
    ScopeRingBuffer ring;
    // Exactly on bin 85 at 48 kHz (996.1 Hz), amplitude 0.5: the window's gain of 1 gives a bin
    // magnitude of 1024, 0 dB.
    const auto frequency = 85.0f * 48000.0f / 4096.0f;
    fillRing (ring, sine (frequency, 0.5f), 777);
    analyser.update (ring, 48000.0);

    const auto& bands = analyser.getBandsDb();
    const auto peakBand = (int) (std::max_element (bands.begin(), bands.end()) - bands.begin());
    const auto centre = SpectrumAnalyser::bandCentre (peakBand);
    EXPECT_NEAR (std::log2 (centre / frequency), 0.0f, 0.05f);
    // The display tilts the spectrum by 4.5 dB per octave around 1 kHz, so a 0 dB bin at 996 Hz
    // still reads close to 0 dB.
    EXPECT_NEAR (bands[(size_t) peakBand], 4.5f * std::log2 (centre / 1000.0f), 0.1f);
    EXPECT_TRUE (analyser.isVisible());

    // Then silence: the display falls 1.25 dB per update.
    const auto before = bands[(size_t) peakBand];
    fillRing (ring, [] (int) { return 0.0f; }, 10);
    analyser.update (ring, 48000.0);
    EXPECT_FLOAT_EQ (analyser.getBandsDb()[(size_t) peakBand], before - 1.25f);
    analyser.update (ring, 48000.0); // unchanged ring: the smoothing still moves
    EXPECT_FLOAT_EQ (analyser.getBandsDb()[(size_t) peakBand], before - 2.5f);
}

TEST (SpectrumModel, NarrowBandsAreInterpolated)
{
    std::vector<int> interpolated;
    // At 48 kHz the bins lie 48000 / 4096 = 11.7 Hz apart, so a low band can be narrower than that
    // and have no bin of its own to read.
    for (int k = 0; k < SpectrumAnalyser::numBands; ++k)
        if (SpectrumAnalyser::isInterpolatedBand (k, 48000.0))
            interpolated.push_back (k);

    // 32 of the first 50 bands, the highest being band 49 (about 228 Hz).
    ASSERT_EQ (interpolated.size(), 32u);
    EXPECT_EQ (interpolated.back(), 49);
    for (const auto straddling : { 3, 11, 17, 22 })
        EXPECT_FALSE (SpectrumAnalyser::isInterpolatedBand (straddling, 48000.0));

    // A rate that is not usable reads as 48 kHz.
    EXPECT_EQ (SpectrumAnalyser::isInterpolatedBand (49, 0.0), true);
    // Bands 49 and 50 lie on either side of the boundary at 48 kHz, so this pair of answers pins
    // down the rate used in place of 0 and -1.
    EXPECT_EQ (SpectrumAnalyser::isInterpolatedBand (50, -1.0), false);
}

TEST (SpectrumModel, SilenceAndNonFiniteSamplesDrawNothing)
{
    SpectrumAnalyser analyser;
    ScopeRingBuffer ring;
    analyser.update (ring, 48000.0);
    EXPECT_FALSE (analyser.isVisible());

    fillRing (ring, [] (int n) {
        return n % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    }, 5);
    analyser.update (ring, 48000.0);
    EXPECT_FALSE (analyser.isVisible());
    // An update starts from the levels before it, so a NaN that got into a band could stay there
    // after good samples return.
    for (auto db : analyser.getBandsDb())
        EXPECT_TRUE (std::isfinite (db));
}

TEST_F (EqFixture, PointsSitOnTheirValuesAndCutsOnTheCurve)
{
    setPlainValue (processor, "master_eq_hp_freq", 100.0f);
    setPlainValue (processor, "master_eq_low_gain", 6.0f);
    const auto g = graph->geometry();

    EXPECT_NEAR (graph->pointPosition (0).x, g.frequencyToX (100.0f), 0.5f);
    // A cut has no gain of its own, so its point rides on the curve. By the display formula that
    // is about -3.01 dB from the cut and +1.53 dB from the bell at 250 Hz, -1.48 dB in all.
    EXPECT_NEAR (graph->pointPosition (0).y, g.dbToY (graph->responseDb (100.0f)), 0.001f);
    // A bell's point sits at its own gain and not at the sum of the filters: 6 dB is y 51 - 15 =
    // 36.
    EXPECT_NEAR (graph->pointPosition (1).y, g.dbToY (6.0f), 0.001f);
    EXPECT_NEAR (graph->pointPosition (2).y, g.dbToY (0.0f), 0.001f);
    EXPECT_EQ (graph->readoutText (1), "LOW  250 Hz  6.0 dB");
    EXPECT_EQ (graph->readoutText (3), "HIGH CUT  20.0 kHz");
}

TEST_F (EqFixture, DraggingALowCutMovesOnlyItsFrequencyInOneGesture)
{
    GestureLog log (processor);
    const auto start = graph->pointPosition (0);
    // x 132 is 632.456 Hz. The pointer also moves to y 10, which must change nothing, since a cut
    // has only a frequency.
    drag (start, { 132.0f, 10.0f });

    EXPECT_EQ (log.changed, (std::set<juce::String> { "master_eq_hp_freq" }));
    EXPECT_EQ (log.events, (std::vector<juce::String> { "begin master_eq_hp_freq", "end master_eq_hp_freq" }));
    // Snapped to the parameter's 1 Hz steps.
    EXPECT_FLOAT_EQ (plainValue (processor, "master_eq_hp_freq"), 632.0f);
    EXPECT_EQ (graph->getDraggedPoint(), -1);
}

TEST_F (EqFixture, DraggingABellMovesFrequencyAndGain)
{
    GestureLog log (processor);
    // y 28.5 is 22.5 units above the 0 dB line at 51, and 22.5 / 2.5 = 9.
    drag (graph->pointPosition (1), { 132.0f, 28.5f }); // +9 dB

    EXPECT_EQ (log.changed, (std::set<juce::String> { "master_eq_low_freq", "master_eq_low_gain" }));
    // Two parameters move, each with one begin and one end; more events would mean that a gesture
    // was opened again during the drag.
    EXPECT_EQ (log.events.size(), 4u);
    EXPECT_EQ (log.events.front().upToFirstOccurrenceOf (" ", false, false), "begin");
    EXPECT_EQ (log.events.back().upToFirstOccurrenceOf (" ", false, false), "end");
    EXPECT_FLOAT_EQ (plainValue (processor, "master_eq_low_freq"), 632.0f);
    EXPECT_NEAR (plainValue (processor, "master_eq_low_gain"), 9.0f, 0.001f);

    // Beyond the plot the values stay inside the parameters' ranges.
    drag (graph->pointPosition (1), { 500.0f, -100.0f });
    EXPECT_FLOAT_EQ (plainValue (processor, "master_eq_low_freq"), 20000.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "master_eq_low_gain"), 18.0f);
}

TEST_F (EqFixture, AClickFarFromEveryPointGrabsTheNearest)
{
    // Defaults: HIGH at 2500 Hz on the 0 dB line is nearest to a click low on the plot at 3 kHz.
    const auto g = graph->geometry();
    GestureLog log (processor);
    // The nearest point is about 44 units away and is still taken, so a press reaches further than
    // the hover or the double click. y 95 stands for (51 - 95) / 2.5 = -17.6 dB.
    graph->mouseDown (mouse ({ g.frequencyToX (3000.0f), 95.0f }));
    EXPECT_EQ (graph->getDraggedPoint(), 2);
    graph->mouseUp (mouse ({ g.frequencyToX (3000.0f), 95.0f }));
    EXPECT_NEAR (plainValue (processor, "master_eq_high_freq"), 3000.0f, 30.0f);
    EXPECT_LT (plainValue (processor, "master_eq_high_gain"), -17.0f);
}

TEST_F (EqFixture, DoubleClickResetsAPointOnlyNearIt)
{
    setPlainValue (processor, "master_eq_low_freq", 600.0f);
    setPlainValue (processor, "master_eq_low_gain", -6.0f);
    GestureLog log (processor);

    // 20 units off is too far for a reset, while the offset of 5 and 5 used below, about 7.1
    // units, is near enough.
    const auto far = graph->pointPosition (1) + juce::Point<float> (0.0f, 20.0f);
    graph->mouseDoubleClick (mouse (far, 2));
    EXPECT_TRUE (log.events.empty());

    graph->mouseDoubleClick (mouse (graph->pointPosition (1) + juce::Point<float> (5.0f, 5.0f), 2));
    EXPECT_FLOAT_EQ (plainValue (processor, "master_eq_low_freq"), 250.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "master_eq_low_gain"), 0.0f);
    // The reset closes the frequency's gesture before it opens the gain's, whereas a drag holds
    // both open together.
    EXPECT_EQ (log.events, (std::vector<juce::String> { "begin master_eq_low_freq", "end master_eq_low_freq",
                                                        "begin master_eq_low_gain", "end master_eq_low_gain" }));
}

TEST_F (EqFixture, WheelLeavesTheEqAlone)
{
    GestureLog log (processor);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    graph->mouseWheelMove (mouse (graph->pointPosition (1)), wheel);
    EXPECT_TRUE (log.changed.empty());
    EXPECT_TRUE (log.events.empty());
}

TEST_F (EqFixture, HoverPicksAPointWithin14Units)
{
    graph->mouseMove (mouse (graph->pointPosition (2) + juce::Point<float> (10.0f, 0.0f)));
    EXPECT_EQ (graph->getHoveredPoint(), 2);
    // Exactly 14 units no longer counts: the distance has to be below 14.
    graph->mouseMove (mouse (graph->pointPosition (2) + juce::Point<float> (14.0f, 0.0f)));
    EXPECT_EQ (graph->getHoveredPoint(), -1);
    graph->mouseMove (mouse (graph->pointPosition (2)));
    graph->mouseExit (mouse ({ 0.0f, 0.0f }));
    EXPECT_EQ (graph->getHoveredPoint(), -1);
}

TEST_F (EqFixture, DestroyingDuringADragEndsItsGestures)
{
    GestureLog log (processor);
    graph->mouseDown (mouse (graph->pointPosition (2)));
    // No mouseUp comes, so the destructor has to close both gestures; a host would otherwise go on
    // treating the parameters as being touched.
    graph.reset();
    EXPECT_EQ (log.events, (std::vector<juce::String> { "begin master_eq_high_freq", "begin master_eq_high_gain",
                                                        "end master_eq_high_freq", "end master_eq_high_gain" }));
}

TEST_F (EqFixture, RepaintsOnlyWhenThePictureChanges)
{
    graph->timerCallback();
    const auto first = graph->getRepaintRequests();
    graph->timerCallback();
    graph->timerCallback();
    EXPECT_EQ (graph->getRepaintRequests(), first);

    setPlainValue (processor, "master_eq_high_gain", 3.0f); // a knob or the host moved the EQ
    graph->timerCallback();
    EXPECT_EQ (graph->getRepaintRequests(), first + 1);

    fillRing (processor.analyserRing, sine (1000.0f, 0.5f), 100);
    // The analyser follows a rise at once and slows only the fall, so one tick brings the bands to
    // their place and the next has nothing to redraw.
    graph->timerCallback();
    EXPECT_EQ (graph->getRepaintRequests(), first + 2);
    graph->timerCallback(); // the same ring: the bands are where they were
    EXPECT_EQ (graph->getRepaintRequests(), first + 2);
}

TEST_F (EqFixture, SnapshotDimsTheCurveWhileTheEqIsOff)
{
    // At three times the size the 1.5-unit curve covers whole pixels; the place looked at is on the
    // flank of a +6 dB bell, away from the points, their labels and the grid.
    constexpr float scale = 3.0f;
    setPlainValue (processor, "master_eq_low_gain", 6.0f);
    // 435 Hz is 0.8 octave above the bell's 250 Hz, where about 3.6 dB are left: x 120 and y 42 in
    // the graph's units, hence pixel 360, 126.
    const auto x = juce::roundToInt (graph->geometry().frequencyToX (435.0f) * scale);
    const auto y = juce::roundToInt (graph->geometry().dbToY (graph->responseDb (435.0f)) * scale);
    const auto curveSnapshot = [&] {
        graph->timerCallback();
        return graph->createComponentSnapshot (graph->getLocalBounds(), true, scale);
    };

    const auto on = curveSnapshot();
    setPlainValue (processor, "master_eq_enabled", 0.0f);
    const auto off = curveSnapshot();
    EXPECT_TRUE (pixelNear (on, x, y, SkinPalette::highlight)) << describePixel (on, x, y);
    EXPECT_LT (off.getPixelAt (x, y).getBrightness(), on.getPixelAt (x, y).getBrightness() * 0.6f);

    // The screen behind stays its own colour either way.
    const auto image = graph->createComponentSnapshot (graph->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (pixelNear (image, 40, 20, juce::Colour (0xff0c0e0f), 10));
}

// The curve and points come from a cached layer drawn over the spectrum; the picture must match
// the one drawn straight onto the display, pixel by pixel at two window scales, and the layer
// must follow every change of its inputs (a gain, the hover, the switch).
TEST_F (EqFixture, CachedCurveLayerDrawsWhatDirectPaintingDraws)
{
    fillRing (processor.analyserRing, sine (1000.0f, 0.5f), 100);
    setPlainValue (processor, "master_eq_low_gain", 6.0f);
    graph->timerCallback();
    ASSERT_TRUE (graph->getSpectrum().isVisible());

    // The changes build on one another: the gain stays at -9 dB during the hover, and the hover
    // lasts while the EQ is switched off, until the last change ends it. The empty first step
    // compares the starting picture.
    const std::vector<std::function<void()>> changes {
        [] {},
        [&] { setPlainValue (processor, "master_eq_high_gain", -9.0f); },
        [&] { graph->mouseMove (mouse (graph->pointPosition (2))); },
        [&] { setPlainValue (processor, "master_eq_enabled", 0.0f); },
        [&] { graph->mouseExit (mouse ({})); },
    };

    for (const auto scale : { 0.8f, 1.5f })
    {
        // Undoes the gain and the switch that the round before left behind; its last step has
        // already ended the hover.
        setPlainValue (processor, "master_eq_high_gain", 0.0f);
        setPlainValue (processor, "master_eq_enabled", 1.0f);
        // Two spare pixels each way take in edges that end within a pixel: at 0.8 the display
        // measures 211.2 by 89.6, which gives an image of 213 by 92.
        const auto w = juce::roundToInt (264.0f * scale) + 2, h = juce::roundToInt (112.0f * scale) + 2;
        const auto render = [&] (bool cached) {
            juce::Image image (juce::Image::ARGB, w, h, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (cached)
                graph->paint (g);
            else
                graph->paintUncached (g);
            return image;
        };

        for (size_t step = 0; step < changes.size(); ++step)
        {
            changes[step]();
            graph->timerCallback();
            // Twice cached: the second one copies the layer made by the first.
            render (true);
            const auto actual = render (true);
            const auto expected = render (false);

            int differing = 0, largest = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto a = expected.getPixelAt (x, y), b = actual.getPixelAt (x, y);
                    const auto d = std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                                               std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                               std::abs ((int) a.getBlue() - (int) b.getBlue()),
                                               std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
                    differing += d > 16 ? 1 : 0;
                    largest = std::max (largest, d);
                }

            // Blending through a layer can round differently from direct drawing, so small gaps
            // are allowed: fewer than 2 percent of the pixels may differ by more than 16, at most
            // 391 of 213 * 92, and none by 64 or more.
            EXPECT_LT (differing * 50, w * h) << scale << " step " << step;
            EXPECT_LT (largest, 64) << scale << " step " << step;
        }
    }
}

// The spectrum is drawn into a copy of the screen's pixels: at each window scale its line must
// sit where the geometry puts the loudest band, above the same screen drawn without a spectrum.
TEST_F (EqFixture, TheSpectrumSitsOnItsLoudestBandAtEveryScale)
{
    // Quiet enough for the peak to stay inside the plot.
    fillRing (processor.analyserRing, sine (1000.0f, 0.01f), 100);
    graph->timerCallback();
    ASSERT_TRUE (graph->getSpectrum().isVisible());

    const auto& bands = graph->getSpectrum().getBandsDb();
    const auto peak = (int) (std::max_element (bands.begin(), bands.end()) - bands.begin());
    const auto geo = graph->geometry();
    const auto peakX = geo.frequencyToX (SpectrumAnalyser::bandCentre (peak));
    // A sine of amplitude 0.5 reads 0 dB, so 0.01, 50 times less, reads about -34 dB and the peak
    // lies near y 40.
    const auto peakY = geo.spectrumDbToY (bands[(size_t) peak]);

    // Shares the processor and therefore the curve, but is never ticked, so its analyser has not
    // read the ring and the spectrum is all that sets the two pictures apart.
    MasterEqGraph silent (processor);
    silent.setSize (graph->getWidth(), graph->getHeight());
    ASSERT_FALSE (silent.getSpectrum().isVisible());

    for (const auto scale : { 0.8f, 1.5f })
    {
        const auto render = [&] (MasterEqGraph& display) {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (264.0f * scale) + 2, juce::roundToInt (112.0f * scale) + 2, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            display.paint (g);
            return image;
        };

        // The topmost pixel the spectrum changes is the loudest band's.
        const auto withSpectrum = render (*graph), without = render (silent);
        // A negative y means nothing found yet, and it ends both loops at the first difference.
        // Rows are scanned from the top, so that pixel is the highest one.
        juce::Point<int> top { -1, -1 };

        for (int y = 0; y < withSpectrum.getHeight() && top.y < 0; ++y)
            for (int x = 0; x < withSpectrum.getWidth() && top.y < 0; ++x)
                if (withSpectrum.getPixelAt (x, y) != without.getPixelAt (x, y))
                    top = { x, y };

        EXPECT_NEAR ((float) top.x, peakX * scale, 2.0f) << scale;
        // A greater y is lower on the screen. A peak held at the plot's upper edge would say
        // nothing about the mapping, so the test stops in that case.
        ASSERT_GT (peakY, geo.dbToY (18.0f));
        EXPECT_NEAR ((float) top.y, peakY * scale, 1.5f) << scale;
    }
}
