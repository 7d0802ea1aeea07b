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

// The window scales the panel as the editor does, with a transform inside a holder.
TEST_F (PanelFixture, ARepaintedDisplayLeavesThePanelUnpaintedAtEveryScale)
{
    for (const auto scale : { 1.0f, 0.8f, 1.5f })
    {
        juce::Component holder;
        holder.setSize (juce::roundToInt (480 * scale), juce::roundToInt (260 * scale));
        holder.addAndMakeVisible (panel);
        panel.setTransform (juce::AffineTransform::scale (scale));
        holder.addToDesktop (0);
        holder.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return panel.paints > 0 && scope.paints > 0 && eq.paints > 0 && meter.paints > 0; }));
        pumpMessages (100);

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

        EXPECT_TRUE (pumpUntil ([&] { return scope.paints > scopePaints && eq.paints > eqPaints && meter.paints > meterPaints; }))
            << scale;
        pumpMessages (100);
        EXPECT_EQ (panel.paints, panelPaints) << scale;

        holder.removeFromDesktop();
        holder.removeChildComponent (&panel);
        panel.paints = scope.paints = eq.paints = meter.paints = 0;
    }
}
