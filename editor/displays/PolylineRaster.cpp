#include "editor/displays/PolylineRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// One edge of a segment's band: the segment moved by the pen's radius to one side.
struct Edge
{
    float left, right; // its x extent
    float y, slope;    // y at `left` and its change per unit of x; a vertical edge spans y .. y + slope
    bool vertical;

    Edge (juce::Point<float> from, juce::Point<float> to) noexcept
        : left (std::min (from.x, to.x)), right (std::max (from.x, to.x)),
          vertical (right - left < 1.0e-6f)
    {
        const auto& first = from.x <= to.x ? from : to;
        const auto& last = from.x <= to.x ? to : from;
        y = vertical ? std::min (from.y, to.y) : first.y;
        slope = vertical ? std::abs (to.y - from.y) : (last.y - first.y) / (right - left);
    }

    void widen (Run& run, float x) const noexcept
    {
        if (x < left || x > right)
            return;

        if (vertical)
        {
            run.include (y);
            run.include (y + slope);
        }
        else
        {
            run.include (y + (x - left) * slope);
        }
    }
};

template <typename Pixel>
void blendTraceInto (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, float width,
                     juce::Colour colour, juce::Rectangle<int> clip)
{
    clip = clip.getIntersection ({ pixels.width, pixels.height });

    if (clip.isEmpty() || numPoints <= 0 || ! (width > 0.0f))
        return;

    const auto r = width * 0.5f;
    const auto source = colour.getPixelARGB();

    const auto firstColumn = std::max (clip.getX(), (int) std::floor (points[0].x - r));
    const auto lastColumn = std::min (clip.getRight() - 1, (int) std::ceil (points[numPoints - 1].x + r));

    if (firstColumn > lastColumn)
        return;

    // The run at each sample across the columns, widened by every round end and band edge that
    // reaches the sample: each shape visits only the samples under it.
    const auto numSamples = (lastColumn - firstColumn + 1) * samplesPerColumn;
    std::vector<Run> runs ((size_t) numSamples);
    const auto sampleX = [firstColumn] (int s) {
        return (float) (firstColumn + s / samplesPerColumn) + ((float) (s % samplesPerColumn) + 0.5f) / (float) samplesPerColumn;
    };
    // The samples whose x lies within from .. to.
    const auto forSamples = [&] (float from, float to, auto&& widen) {
        const auto low = std::max (from, (float) firstColumn - 1.0f), high = std::min (to, (float) lastColumn + 2.0f);

        if (! (low <= high))
            return;

        auto s = std::max (0, (int) std::floor ((low - (float) firstColumn) * (float) samplesPerColumn - 0.5f) - 1);
        const auto end = std::min (numSamples, (int) std::ceil ((high - (float) firstColumn) * (float) samplesPerColumn) + 1);

        for (; s < end; ++s)
            if (const auto x = sampleX (s); x >= from && x <= to)
                widen (runs[(size_t) s], x);
    };

    for (int i = 0; i < numPoints; ++i)
    {
        const auto p = points[i];
        forSamples (p.x - r, p.x + r, [p, r] (Run& run, float x) {
            const auto dx = x - p.x;

            if (std::abs (dx) <= r)
            {
                const auto h = std::sqrt (r * r - dx * dx);
                run.include (p.y - h);
                run.include (p.y + h);
            }
        });
    }

    // The two edges of each segment's band. Where only one edge reaches a sample, the band runs
    // from it to its end, which lies inside the round end at the segment's point.
    for (int i = 1; i < numPoints; ++i)
    {
        const auto a = points[i - 1], b = points[i];
        const auto d = b - a;
        const auto length = std::sqrt (d.x * d.x + d.y * d.y);
        const auto normal = length > 0.0f ? juce::Point<float> (-d.y * r / length, d.x * r / length) : juce::Point<float>();

        for (const auto& edge : { Edge (a - normal, b - normal), Edge (a + normal, b + normal) })
            forSamples (edge.left, edge.right, [&edge] (Run& run, float x) { edge.widen (run, x); });
    }

    std::vector<float> coverage ((size_t) clip.getHeight(), 0.0f);

    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        auto top = clip.getBottom(), bottom = clip.getY() - 1; // the rows touched in this column

        for (int k = 0; k < samplesPerColumn; ++k)
        {
            const auto& run = runs[(size_t) ((column - firstColumn) * samplesPerColumn + k)];

            if (! (run.top < run.bottom))
                continue;

            // The run's share of each row it reaches: whole rows inside, parts at its ends.
            const auto from = std::max ((float) clip.getY(), run.top);
            const auto to = std::min ((float) clip.getBottom(), run.bottom);

            if (! (from < to))
                continue;

            const auto firstRow = (int) std::floor (from);
            const auto lastRow = std::min ((int) std::ceil (to) - 1, clip.getBottom() - 1);
            auto* cells = coverage.data() + (firstRow - clip.getY());
            const auto count = lastRow - firstRow;

            if (count == 0)
            {
                cells[0] += to - from;
            }
            else
            {
                cells[0] += (float) (firstRow + 1) - from;
                for (int i = 1; i < count; ++i)
                    cells[i] += 1.0f;
                cells[count] += to - (float) lastRow;
            }

            top = std::min (top, firstRow);
            bottom = std::max (bottom, lastRow);
        }

        for (int y = top; y <= bottom; ++y)
        {
            auto& cell = coverage[(size_t) (y - clip.getY())];
            // The colour blended at the pixel's coverage, as the framework's fills blend it.
            const auto level = (juce::uint32) (cell * (255.0f / (float) samplesPerColumn) + 0.5f);
            cell = 0.0f;

            if (level == 0)
                continue;

            auto* pixel = reinterpret_cast<Pixel*> (pixels.getPixelPointer (column, y));

            if (level >= 255)
                pixel->blend (source);
            else
                pixel->blend (source, level);
        }
    }
}
} // namespace

void blendTrace (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, float width,
                 juce::Colour colour, juce::Rectangle<int> clip)
{
    if (pixels.pixelFormat == juce::Image::RGB)
        blendTraceInto<juce::PixelRGB> (pixels, points, numPoints, width, colour, clip);
    else if (pixels.pixelFormat == juce::Image::ARGB)
        blendTraceInto<juce::PixelARGB> (pixels, points, numPoints, width, colour, clip);
    else
        jassertfalse;
}
} // namespace quillmere::PolylineRaster
