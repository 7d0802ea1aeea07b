#include "editor/displays/PolylineRaster.h"

#include <algorithm>
#include <cmath>

namespace quillmere::PolylineRaster
{
namespace
{
// Points across each pixel column at which the run is found: its coverage across the column is
// their average, its coverage along the column exact.
constexpr int samplesPerColumn = 4;
constexpr float far = 1.0e30f;

struct Run
{
    float top = far, bottom = -far;

    void include (float y) noexcept
    {
        top = std::min (top, y);
        bottom = std::max (bottom, y);
    }
};

// Widens the run at column x by what the pen of radius r covers there, swept from a to b: the two
// round ends and the band between the segment's two edges.
void extendBySegment (Run& run, juce::Point<float> a, juce::Point<float> b, float r, float x) noexcept
{
    for (const auto end : { a, b })
    {
        const auto dx = x - end.x;

        if (std::abs (dx) <= r)
        {
            const auto h = std::sqrt (r * r - dx * dx);
            run.include (end.y - h);
            run.include (end.y + h);
        }
    }

    const auto d = b - a;
    const auto length = std::sqrt (d.x * d.x + d.y * d.y);

    if (length <= 0.0f)
        return;

    // Where only one edge reaches the column, the band runs from it to its end, which lies inside
    // the round end already included.
    const juce::Point<float> normal (-d.y * r / length, d.x * r / length);

    for (const auto side : { -1.0f, 1.0f })
    {
        const auto from = a + normal * side;
        const auto to = b + normal * side;

        if (x < std::min (from.x, to.x) || x > std::max (from.x, to.x))
            continue;

        if (std::abs (to.x - from.x) < 1.0e-6f)
        {
            run.include (from.y);
            run.include (to.y);
        }
        else
        {
            run.include (from.y + (x - from.x) / (to.x - from.x) * (to.y - from.y));
        }
    }
}
} // namespace

void blendTrace (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, float width,
                 juce::Colour colour, juce::Rectangle<int> clip)
{
    jassert (pixels.pixelFormat == juce::Image::ARGB);
    clip = clip.getIntersection ({ pixels.width, pixels.height });

    if (clip.isEmpty() || numPoints <= 0 || ! (width > 0.0f))
        return;

    const auto r = width * 0.5f;
    const auto source = colour.getPixelARGB();
    // A single point is a segment of no length.
    const auto segments = std::max (numPoints - 1, 1);
    const auto start = [points] (int i) { return points[i]; };
    const auto end = [points, numPoints] (int i) { return points[std::min (i + 1, numPoints - 1)]; };

    const auto firstColumn = std::max (clip.getX(), (int) std::floor (points[0].x - r));
    const auto lastColumn = std::min (clip.getRight() - 1, (int) std::ceil (points[numPoints - 1].x + r));
    auto firstSegment = 0;

    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        Run runs[samplesPerColumn];
        Run whole;

        for (int k = 0; k < samplesPerColumn; ++k)
        {
            const auto x = (float) column + ((float) k + 0.5f) / (float) samplesPerColumn;

            // x only grows, and the segments are in order of x: those left behind never return.
            while (firstSegment < segments - 1 && end (firstSegment).x + r < x)
                ++firstSegment;

            for (int i = firstSegment; i < segments && start (i).x - r <= x; ++i)
                extendBySegment (runs[k], start (i), end (i), r, x);

            if (runs[k].top < runs[k].bottom)
            {
                whole.include (runs[k].top);
                whole.include (runs[k].bottom);
            }
        }

        if (! (whole.top < whole.bottom))
            continue;

        const auto firstRow = std::max (clip.getY(), (int) std::floor (whole.top));
        const auto lastRow = std::min (clip.getBottom() - 1, (int) std::ceil (whole.bottom) - 1);

        for (int y = firstRow; y <= lastRow; ++y)
        {
            auto covered = 0.0f;

            for (const auto& run : runs)
                covered += std::max (0.0f, std::min (run.bottom, (float) y + 1.0f) - std::max (run.top, (float) y));

            // The colour blended at the pixel's coverage, as the framework's fills blend it.
            const auto level = (juce::uint32) (covered * (255.0f / (float) samplesPerColumn) + 0.5f);

            if (level == 0)
                continue;

            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, y));

            if (level >= 255)
                pixel->blend (source);
            else
                pixel->blend (source, level);
        }
    }
}
} // namespace quillmere::PolylineRaster
