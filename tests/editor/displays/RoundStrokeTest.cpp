#include "editor/displays/PolylineRaster.h"
#include "editor/displays/RoundStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A jagged trace like the scope's: sharp turns both ways, flat runs, a repeated point.
std::vector<juce::Point<float>> jaggedTrace()
{
    std::vector<juce::Point<float>> points;
    for (int j = 0; j < 160; ++j)
    {
        const auto t = (float) j / 159.0f;
        const auto y = 60.0f - 45.0f * std::sin (t * 12.566f) - 12.0f * std::sin (t * 150.0f) * (j % 7 == 0 ? -1.0f : 1.0f);
        points.push_back ({ 6.5f + 111.0f * t, j == 80 ? points.back().y : y });
    }
    points.insert (points.begin() + 40, points[40]);
    return points;
}

// The framework's curved, round-ended stroke of the points in white, at the scale.
juce::Image referenceStroke (const std::vector<juce::Point<float>>& points, float width, float scale)
{
    juce::Path reference;
    reference.startNewSubPath (points[0]);
    for (size_t j = 1; j < points.size(); ++j)
        reference.lineTo (points[j]);

    juce::Image expected (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (expected);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setColour (juce::Colours::white);
    g.strokePath (reference, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return expected;
}

struct CoverageDifference
{
    int covered = 0, differing = 0, largest = 0;
    // Pixels that one image covers fully and the other not at all: a difference of shape, not of
    // anti-aliasing.
    int opposite = 0;
    // The summed coverage of each image: how much ink the line takes.
    double expectedInk = 0.0, actualInk = 0.0;
};

CoverageDifference compareCoverage (const juce::Image& expected, const juce::Image& actual, int tolerance)
{
    CoverageDifference result;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto a = (int) expected.getPixelAt (x, y).getAlpha();
            const auto b = (int) actual.getPixelAt (x, y).getAlpha();
            result.covered += a > 0 ? 1 : 0;
            result.differing += std::abs (a - b) > tolerance ? 1 : 0;
            result.largest = std::max (result.largest, std::abs (a - b));
            result.expectedInk += a;
            result.actualInk += b;
            result.opposite += (a >= 250 && b <= 5) || (a <= 5 && b >= 250) ? 1 : 0;
        }
    return result;
}

// The outline must cover what the framework's curved, round-ended stroke covers: compared pixel
// by pixel on the jagged trace at two scales.
TEST (RoundStroke, CoversWhatTheCurvedStrokeCovers)
{
    const auto points = jaggedTrace();

    for (const auto scale : { 0.8f, 1.5f })
    {
        for (const auto width : { 4.0f, 1.3f })
        {
            juce::Image actual (juce::Image::ARGB, 200, 200, true);
            {
                juce::Graphics g (actual);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setColour (juce::Colours::white);
                g.fillPath (quillmere::strokeRoundPolyline (points.data(), (int) points.size(), width, scale));
            }

            const auto d = compareCoverage (referenceStroke (points, width, scale), actual, 16);
            ASSERT_GT (d.covered, 500) << scale << " " << width;
            // Only a few pixels at the sharpest turns of the thinnest line differ, and by less than a
            // fifth of full coverage.
            EXPECT_LT (d.differing * 50, d.covered) << scale << " " << width;
            EXPECT_LT (d.largest, 64) << scale << " " << width;
        }
    }
}

// The scope's trace and the EQ's spectrum line cover the same pixels as the framework's stroke,
// up to anti-aliasing: their coverage across each column is sampled rather than exact.
TEST (PolylineRaster, CoversWhatTheCurvedStrokeCovers)
{
    const auto points = jaggedTrace();

    for (const auto scale : { 0.8f, 1.5f })
    {
        std::vector<juce::Point<float>> pixels;
        for (const auto& point : points)
            pixels.push_back (point * scale);

        for (const auto width : { 4.0f, 1.3f, 0.9f })
        {
            juce::Image actual (juce::Image::ARGB, 200, 200, true);
            {
                juce::Image::BitmapData data (actual, juce::Image::BitmapData::readWrite);
                // A clip that cuts the trace's left end: nothing is drawn outside it.
                quillmere::PolylineRaster::blendTrace (data, pixels.data(), (int) pixels.size(), width * scale, juce::Colours::white, { 10, 0, 190, 200 });
            }

            auto expected = referenceStroke (points, width, scale);
            expected.clear ({ 0, 0, 10, 200 });
            const auto d = compareCoverage (expected, actual, 48);
            ASSERT_GT (d.covered, 500) << scale << " " << width;
            EXPECT_EQ (d.opposite, 0) << scale << " " << width;
            EXPECT_NEAR (d.actualInk / d.expectedInk, 1.0, 0.02) << scale << " " << width;
            EXPECT_LT (d.differing * 100, d.covered) << scale << " " << width;
            EXPECT_LT (d.largest, 80) << scale << " " << width;
        }
    }
}

// The scope's glow and trace are blended in one pass; the picture is the one of two passes, bit for
// bit, over a busy background in both pixel formats, with an opaque trace (which hides the glow
// wherever it covers a pixel wholly) and a dimmed one.
TEST (PolylineRaster, StrokesInOnePassEqualOneAfterAnother)
{
    const auto points = jaggedTrace();

    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto scale : { 0.8f, 1.5f })
            for (const auto alpha : { 1.0f, 0.3f })
            {
                std::vector<juce::Point<float>> pixels;
                for (const auto& point : points)
                    pixels.push_back (point * scale);

                const quillmere::PolylineRaster::Stroke strokes[] = { { 4.0f * scale, juce::Colour (0x40e7b969) },
                                                                     { 1.3f * scale, juce::Colour (0xfff5d79a).withAlpha (alpha) } };
                const juce::Rectangle<int> clip { 10, 0, 190, 200 };
                const auto background = [format] {
                    juce::Image image (format, 200, 200, true);
                    juce::Graphics g (image);
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff102030), 0.0f, 0.0f, juce::Colour (0x80c08040), 200.0f, 170.0f, false));
                    g.fillAll();
                    return image;
                };

                auto onePass = background(), twoPasses = background();
                {
                    juce::Image::BitmapData data (onePass, juce::Image::BitmapData::readWrite);
                    quillmere::PolylineRaster::blendTraces (data, pixels.data(), (int) pixels.size(), strokes, 2, clip);
                }
                {
                    juce::Image::BitmapData data (twoPasses, juce::Image::BitmapData::readWrite);
                    for (const auto& stroke : strokes)
                        quillmere::PolylineRaster::blendTrace (data, pixels.data(), (int) pixels.size(), stroke.width, stroke.colour, clip);
                }

                auto differing = 0;
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < 200; ++x)
                        differing += onePass.getPixelAt (x, y) == twoPasses.getPixelAt (x, y) ? 0 : 1;

                EXPECT_EQ (differing, 0) << format << " " << scale << " " << alpha;
            }
}

TEST (RoundStroke, DegenerateInputs)
{
    EXPECT_TRUE (quillmere::strokeRoundPolyline (nullptr, 0, 2.0f, 1.0f).isEmpty());
    const juce::Point<float> dot[] = { { 5.0f, 5.0f }, { 5.0f, 5.0f } };
    const auto path = quillmere::strokeRoundPolyline (dot, 2, 2.0f, 1.0f);
    EXPECT_NEAR (path.getBounds().getWidth(), 2.0f, 0.01f); // a single point is a round dot
}
} // namespace
