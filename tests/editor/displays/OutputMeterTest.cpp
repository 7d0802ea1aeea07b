#include "editor/displays/QuillmereOutputMeter.h"
#include "tests/editor/displays/DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;

namespace
{
struct MeterFixture : ::testing::Test
{
    std::atomic<float> peak { -100.0f };
    std::atomic<bool> clipped { false };
    QuillmereOutputMeter meter { &peak, &clipped };

    void block (float peakDb, bool clip = false)
    {
        peak.store (peakDb);
        clipped.store (clip);
        meter.timerCallback();
    }

    void idle (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            meter.timerCallback();
    }

    void SetUp() override { meter.setSize (45, 182); }
};
} // namespace

TEST_F (MeterFixture, WithoutAudioRestsAtMinus60)
{
    idle (10);
    EXPECT_FLOAT_EQ (meter.getDisplayedDb(), -60.0f);
    EXPECT_EQ (meter.getBallistics().litSegments(), 0);
    EXPECT_EQ (meter.getReadout(), "-60.0 dB");
    EXPECT_EQ (meter.getRepaintRequests(), 0);
}

TEST_F (MeterFixture, PeakShowsAtOnceThenFallsOneDbPerTick)
{
    block (-1.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedDb(), -1.0f);
    EXPECT_EQ (meter.getBallistics().litSegments(), 20);
    EXPECT_EQ (meter.getClipHold(), 0);
    // Taken by exchange: the next tick sees no new block.
    EXPECT_FLOAT_EQ (peak.load(), -100.0f);

    idle (3);
    EXPECT_FLOAT_EQ (meter.getDisplayedDb(), -4.0f);

    // A lower peak than the falling display does not pull it down faster.
    block (-30.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedDb(), -5.0f);
}

TEST_F (MeterFixture, LevelsAreLimitedForDrawing)
{
    struct Case
    {
        float peakDb;
        int lit;
        const char* readout;
    };

    const Case cases[] = {
        { 6.0f, 22, "6.0 dB" },
        { 12.0f, 22, "6.0 dB" },
        { -60.0f, 0, "-60.0 dB" },
        { -27.0f, 11, "-27.0 dB" }, // exactly half way: 11 segments
    };

    for (const auto& c : cases)
    {
        QuillmereOutputMeter fresh (&peak, &clipped);
        peak.store (c.peakDb);
        fresh.timerCallback();
        EXPECT_EQ (fresh.getBallistics().litSegments(), c.lit) << c.peakDb;
        EXPECT_EQ (fresh.getReadout(), c.readout) << c.peakDb;
    }
}

// The readout is formatted without the framework's stream, but reads as the framework formats:
// across the scale, on halves of a tenth that round either way, and at minus zero.
TEST_F (MeterFixture, ReadoutReadsAsTheFrameworkFormats)
{
    std::vector<float> levels { -0.04f, -0.05f, 0.25f, 0.75f, -3.25f, -3.75f, 5.95f, -59.95f };
    for (auto level = -60.0f; level <= 6.0f; level += 0.0137f)
        levels.push_back (level);

    for (const auto level : levels)
    {
        QuillmereOutputMeter fresh (&peak, &clipped);
        peak.store (level);
        fresh.timerCallback();
        EXPECT_EQ (fresh.getReadout(), juce::String (fresh.getBallistics().level(), 1) + " dB") << level;
    }
}

TEST_F (MeterFixture, QuietBlocksLetTheDisplaySinkBelowTheScale)
{
    block (-80.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedDb(), -61.0f);
    for (int i = 0; i < 30; ++i)
        block (-80.0f);
    EXPECT_FLOAT_EQ (meter.getDisplayedDb(), -80.0f);
    EXPECT_EQ (meter.getReadout(), "-60.0 dB");

    // Exactly the floor, or a value that is not a number, is no new value.
    for (const auto v : { -100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() })
    {
        QuillmereOutputMeter fresh (&peak, &clipped);
        peak.store (v);
        fresh.timerCallback();
        EXPECT_FLOAT_EQ (fresh.getDisplayedDb(), -60.0f) << v;
        EXPECT_TRUE (std::isfinite (fresh.getBallistics().level()));
    }
}

TEST_F (MeterFixture, ClipHoldsFor45Ticks)
{
    block (0.0f, true);
    EXPECT_EQ (meter.getClipHold(), 45);
    EXPECT_FALSE (clipped.load());

    idle (44);
    EXPECT_EQ (meter.getClipHold(), 1);
    EXPECT_TRUE (meter.getBallistics().clipLit());
    idle (1);
    EXPECT_FALSE (meter.getBallistics().clipLit());
    idle (1);
    EXPECT_EQ (meter.getClipHold(), 0);
}

TEST_F (MeterFixture, RepaintsOnlyWhenThePictureChanges)
{
    block (-1.0f);
    EXPECT_EQ (meter.getRepaintRequests(), 1);
    idle (58); // falls to -59
    EXPECT_EQ (meter.getRepaintRequests(), 59);
    idle (1); // -60: one more change, then rest
    idle (10);
    EXPECT_EQ (meter.getRepaintRequests(), 60);

    block (-80.0f); // below the scale: the picture stays as it is
    EXPECT_EQ (meter.getRepaintRequests(), 60);
}

TEST_F (MeterFixture, SnapshotLightsSegmentsAndTheClipLight)
{
    const auto segmentCentre = [] (int i) {
        const auto barHeight = 182.0f - 27.0f;
        const auto segmentHeight = (barHeight - 31.5f) / 22.0f;
        const auto top = 20.0f + barHeight - segmentHeight - (float) i * (segmentHeight + 1.5f);
        return juce::Point<int> (10, (int) (top + segmentHeight / 2.0f));
    };

    const auto snapshot = [&] { return meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f); };

    block (-1.0f);
    auto image = snapshot();
    const auto unlit = juce::Colour (0xff30302c);
    EXPECT_TRUE (pixelNear (image, segmentCentre (0).x, segmentCentre (0).y, juce::Colour (0xff55b873)));
    EXPECT_TRUE (pixelNear (image, segmentCentre (17).x, segmentCentre (17).y, juce::Colour (0xffe2c64a)));
    EXPECT_TRUE (pixelNear (image, segmentCentre (20).x, segmentCentre (20).y, unlit));
    EXPECT_TRUE (pixelNear (image, 37, 7, juce::Colour (0xff3d2622)));

    // A clip lights the light and both red segments even after the level has fallen.
    block (0.0f, true);
    idle (40);
    image = snapshot();
    EXPECT_TRUE (pixelNear (image, 37, 7, juce::Colour (0xffe14d36)));
    EXPECT_TRUE (pixelNear (image, segmentCentre (21).x, segmentCentre (21).y, juce::Colour (0xffdf4938)));
    EXPECT_TRUE (pixelNear (image, segmentCentre (19).x, segmentCentre (19).y, unlit));
}

TEST_F (MeterFixture, TheReadoutStaysClearOfTheClipLight)
{
    // The light's left edge is at 35 of 45; the columns just left of it must hold no text, while
    // the readout itself is drawn.
    const auto bright = [] (juce::Colour c) { return c.getBrightness() > 0.45f; };

    for (const auto level : { -60.0f, -1.0f, 6.0f })
    {
        block (level);
        const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
        int textPixels = 0;

        for (int y = 2; y < 15; ++y)
        {
            EXPECT_FALSE (bright (image.getPixelAt (34, y))) << meter.getReadout() << " at y " << y;

            for (int x = 2; x < 34; ++x)
                textPixels += bright (image.getPixelAt (x, y)) ? 1 : 0;
        }

        EXPECT_GT (textPixels, 10) << meter.getReadout();
    }
}
