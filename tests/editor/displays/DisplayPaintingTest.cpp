#include "editor/displays/MasterEqGraph.h"
#include "editor/displays/QuillmereOscilloscope.h"
#include "editor/displays/QuillmereOutputMeter.h"
#include "tests/editor/displays/DisplayTestSupport.h"

#include <gtest/gtest.h>

using namespace quillmere::test;

namespace
{
// A panel of one flat colour that counts its paints, holding the three displays at their sizes and
// at odd positions, which land between whole pixels at the window scales 0.8 and 1.5.
struct CountingPanel : juce::Component
{
    static constexpr juce::uint32 colour = 0xff2c6f2f;
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colour (colour));
    }
};

template <typename Display>
struct CountingDisplay : Display
{
    using Display::Display;
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        Display::paint (g);
    }
};

struct PanelFixture : ::testing::Test
{
    QuillmereSynthAudioProcessor processor;
    CountingPanel panel;
    CountingDisplay<QuillmereOscilloscope> scope { processor };
    CountingDisplay<MasterEqGraph> eq { processor };
    CountingDisplay<QuillmereOutputMeter> meter { &processor.outputPeakDb, &processor.outputClipped };

    void SetUp() override
    {
        panel.setSize (480, 260);
        for (auto* display : std::initializer_list<juce::Component*> { &scope, &eq, &meter })
            panel.addAndMakeVisible (display);

        scope.setBounds (11, 9, 124, 244);
        eq.setBounds (141, 9, 264, 112);
        meter.setBounds (411, 9, 45, 182);
    }
};
} // namespace

TEST_F (PanelFixture, DisplaysRunAtTheirIntervalsAndAreOpaque)
{
    EXPECT_EQ (scope.getTimerInterval(), 33);
    EXPECT_EQ (eq.getTimerInterval(), 41);
    EXPECT_EQ (meter.getTimerInterval(), 33);

    for (auto* display : std::initializer_list<juce::Component*> { &scope, &eq, &meter })
        EXPECT_TRUE (display->isOpaque());
}

TEST_F (PanelFixture, RoundedRimsShowThePanelBeneath)
{
    const auto image = snapshot (panel);
    const juce::Colour panelColour (CountingPanel::colour);

    for (auto* display : std::initializer_list<juce::Component*> { &scope, &eq, &meter })
    {
        const auto b = display->getBounds();
        // The outermost corner pixel lies outside the rounded screen; one in from the rim is the
        // display's own dark body.
        EXPECT_TRUE (pixelNear (image, b.getX(), b.getY(), panelColour, 12)) << describePixel (image, b.getX(), b.getY());
        EXPECT_TRUE (pixelNear (image, b.getRight() - 1, b.getBottom() - 1, panelColour, 12));
        EXPECT_LT (image.getPixelAt (b.getX() + 8, b.getY() + 40).getBrightness(), 0.12f);
    }
}

namespace
{
// A desktop window that no window server sees: it gathers the areas its components ask to repaint
// and paints exactly those when told, as a real window would on its next frame. Other windows,
// expose events and timers can add no paint of their own, so a count of paints means one thing.
struct RecordingPeer final : juce::ComponentPeer
{
    explicit RecordingPeer (juce::Component& c) : juce::ComponentPeer (c, 0) {}

    // Paints into the window's picture, which keeps what was painted before (as the window's
    // own back buffer does for an opaque window).
    void paintDirtyArea()
    {
        if (dirty.isEmpty())
            return;

        if (picture.getBounds() != component.getLocalBounds())
            picture = juce::Image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

        juce::LowLevelGraphicsSoftwareRenderer context (picture);
        context.clipToRectangleList (dirty);
        dirty.clear();
        handlePaint (context);
    }

    void repaint (const juce::Rectangle<int>& area) override { dirty.add (area.getIntersection (component.getLocalBounds())); }
    void performAnyPendingRepaintsNow() override { paintDirtyArea(); }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>&, bool) override {}
    juce::Rectangle<int> getBounds() const override { return component.getBounds(); }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + component.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - component.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return component.getLocalBounds().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    juce::RectangleList<int> dirty;
    juce::Image picture;

private:
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
};

struct RecordingHolder : juce::Component
{
    juce::ComponentPeer* createNewPeer (int, void*) override { return new RecordingPeer (*this); }
    RecordingPeer& peer() { return *static_cast<RecordingPeer*> (getPeer()); }

    // Holds the panel at the scale, on the desktop, painted whole once.
    void show (juce::Component& panel, float scale)
    {
        setSize (juce::roundToInt (480 * scale), juce::roundToInt (260 * scale));
        addAndMakeVisible (panel);
        panel.setTransform (juce::AffineTransform::scale (scale));
        addToDesktop (0);
        setVisible (true);
        repaint();
        peer().paintDirtyArea();
    }
};
} // namespace

// The window scales the panel as the editor does, with a transform inside a holder.
TEST_F (PanelFixture, ARepaintedDisplayLeavesThePanelUnpaintedAtEveryScale)
{
    for (const auto scale : { 1.0f, 0.8f, 1.5f })
    {
        RecordingHolder holder;
        holder.show (panel, scale);
        ASSERT_TRUE (panel.paints > 0 && scope.paints > 0 && eq.paints > 0 && meter.paints > 0) << scale;

        const auto panelPaints = panel.paints;
        const auto scopePaints = scope.paints, eqPaints = eq.paints, meterPaints = meter.paints;

        processor.lowestNoteFrequency.store (220.0f);
        fillRing (processor.scopeRing, sine (220.0f * scale, 0.4f));
        fillRing (processor.analyserRing, sine (1000.0f * scale, 0.4f), 17);
        processor.outputPeakDb.store (-3.0f * scale);
        setPlainValue (processor, "master_eq_low_gain", 6.0f * scale);
        scope.timerCallback();
        eq.timerCallback();
        meter.timerCallback();
        holder.peer().paintDirtyArea();

        EXPECT_TRUE (scope.paints > scopePaints && eq.paints > eqPaints && meter.paints > meterPaints) << scale;
        EXPECT_EQ (panel.paints, panelPaints) << scale;

        holder.removeFromDesktop();
        holder.removeChildComponent (&panel);
        panel.paints = scope.paints = eq.paints = meter.paints = 0;
    }
}

// The meter repaints only the part a tick changed: the readout (with the clip light) or the column
// of segments. What the window shows after any run of such repaints is what one whole repaint
// shows.
TEST_F (PanelFixture, TheMeterRepaintsOnlyWhatChangedAndKeepsTheWholePicture)
{
    for (const auto scale : { 0.8f, 1.5f })
    {
        RecordingHolder holder;
        holder.show (panel, scale);

        const auto inWindow = [&] (juce::Rectangle<int> area) {
            return holder.getLocalArea (&meter, area.toFloat()).getSmallestIntegerContainer();
        };

        // The clip light of the last round goes out and the level sinks away.
        for (int tick = 0; tick < 80; ++tick)
            meter.timerCallback();
        holder.peer().paintDirtyArea();

        // 1 dB down within one segment: the readout alone.
        processor.outputPeakDb.store (-20.0f);
        meter.timerCallback();
        holder.peer().paintDirtyArea();
        processor.outputPeakDb.store (-21.0f);
        meter.timerCallback();
        EXPECT_TRUE (inWindow (meter.getReadoutArea()).contains (holder.peer().dirty.getBounds()))
            << scale << ": " << holder.peer().dirty.getBounds().toString();
        holder.peer().paintDirtyArea();

        // Rises, falls and a clip, each painted as the window would.
        for (const auto& [peakDb, clip] : { std::pair (-3.0f, false), std::pair (-12.0f, false), std::pair (2.0f, true),
                                           std::pair (-40.0f, false), std::pair (-100.0f, false) })
        {
            processor.outputPeakDb.store (peakDb);
            processor.outputClipped.store (clip);
            meter.timerCallback();
            holder.peer().paintDirtyArea();
        }

        const auto afterTicks = holder.peer().picture.createCopy();
        holder.repaint();
        holder.peer().paintDirtyArea();
        const auto& whole = holder.peer().picture;
        const auto area = inWindow (meter.getLocalBounds());
        auto differing = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                differing += afterTicks.getPixelAt (x, y) == whole.getPixelAt (x, y) ? 0 : 1;

        EXPECT_EQ (differing, 0) << scale;

        holder.removeFromDesktop();
        holder.removeChildComponent (&panel);
    }
}
