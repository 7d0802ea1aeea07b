#include "editor/displays/RoundStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The outline must cover what the framework's curved, round-ended stroke covers: compared pixel
// by pixel on a jagged trace (sharp turns both ways, flat runs, a repeated point) at two scales.
TEST (RoundStroke, CoversWhatTheCurvedStrokeCovers)
{
    std::vector<juce::Point<float>> points;
    for (int j = 0; j < 160; ++j)
    {
        const auto t = (float) j / 159.0f;
        const auto y = 60.0f - 45.0f * std::sin (t * 12.566f) - 12.0f * std::sin (t * 150.0f) * (j % 7 == 0 ? -1.0f : 1.0f);
        points.push_back ({ 6.5f + 111.0f * t, j == 80 ? points.back().y : y });
    }
    points.insert (points.begin() + 40, points[40]);

    juce::Path reference;
    reference.startNewSubPath (points[0]);
    for (size_t j = 1; j < points.size(); ++j)
        reference.lineTo (points[j]);

    for (const auto scale : { 0.8f, 1.5f })
    {
        for (const auto width : { 4.0f, 1.3f })
        {
            juce::Image expected (juce::Image::ARGB, 200, 200, true), actual (juce::Image::ARGB, 200, 200, true);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setColour (juce::Colours::white);
                g.strokePath (reference, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            {
                juce::Graphics g (actual);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setColour (juce::Colours::white);
                g.fillPath (quillmere::strokeRoundPolyline (points.data(), (int) points.size(), width, scale));
            }

            int covered = 0, differing = 0, largest = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                {
                    const auto a = (int) expected.getPixelAt (x, y).getAlpha();
                    const auto b = (int) actual.getPixelAt (x, y).getAlpha();
                    covered += a > 0 ? 1 : 0;
                    differing += std::abs (a - b) > 16 ? 1 : 0;
                    largest = std::max (largest, std::abs (a - b));
                }

            ASSERT_GT (covered, 500) << scale << " " << width;
            // Only a few pixels at the sharpest turns of the thinnest line differ, and by less than a
            // fifth of full coverage.
            EXPECT_LT (differing * 50, covered) << scale << " " << width;
            EXPECT_LT (largest, 64) << scale << " " << width;
        }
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
