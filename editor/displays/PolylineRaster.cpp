#include "editor/displays/PolylineRaster.h"

#include <algorithm>
#include <array>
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
constexpr int maxStrokes = 4;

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

// The runs of one stroke at every sample across the columns firstColumn .. lastColumn, widened by
// every round end and band edge that reaches the sample: each shape visits only the samples under it.
void findRuns (std::vector<Run>& runs, const juce::Point<float>* points, int numPoints, float r, int firstColumn,
               int lastColumn)
{
    const auto numSamples = (lastColumn - firstColumn + 1) * samplesPerColumn;
    runs.assign ((size_t) numSamples, Run {});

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
}

// Adds one column's runs to the coverage of its rows (whole rows inside, parts at the ends);
// widens top .. bottom to the rows touched.
void addColumnCoverage (const Run* runs, float* coverage, juce::Rectangle<int> clip, int& top, int& bottom)
{
    for (int k = 0; k < samplesPerColumn; ++k)
    {
        const auto& run = runs[k];

        if (! (run.top < run.bottom))
            continue;

        const auto from = std::max ((float) clip.getY(), run.top);
        const auto to = std::min ((float) clip.getBottom(), run.bottom);

        if (! (from < to))
            continue;

        const auto firstRow = (int) std::floor (from);
        const auto lastRow = std::min ((int) std::ceil (to) - 1, clip.getBottom() - 1);
        auto* cells = coverage + (firstRow - clip.getY());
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
}

// The coverage of a cell as the level it is blended at, as the framework's fills blend it; the
// cell is emptied for the next column.
juce::uint32 takeLevel (float& cell) noexcept
{
    const auto level = (juce::uint32) (cell * (255.0f / (float) samplesPerColumn) + 0.5f);
    cell = 0.0f;
    return level;
}

template <typename Pixel>
void blendLevel (Pixel& pixel, juce::PixelARGB source, juce::uint32 level) noexcept
{
    if (level >= 255)
        pixel.blend (source);
    else if (level > 0)
        pixel.blend (source, level);
}

template <typename Pixel>
void blendTracesInto (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints,
                      const Stroke* strokes, int numStrokes, juce::Rectangle<int> clip)
{
    clip = clip.getIntersection ({ pixels.width, pixels.height });

    jassert (numStrokes <= maxStrokes);
    numStrokes = std::min (numStrokes, maxStrokes);

    if (clip.isEmpty() || numPoints <= 0 || numStrokes <= 0)
        return;

    auto widest = 0.0f;
    for (int i = 0; i < numStrokes; ++i)
        widest = std::max (widest, strokes[i].width);

    if (! (widest > 0.0f))
        return;

    const auto firstColumn = std::max (clip.getX(), (int) std::floor (points[0].x - widest * 0.5f));
    const auto lastColumn = std::min (clip.getRight() - 1, (int) std::ceil (points[numPoints - 1].x + widest * 0.5f));

    if (firstColumn > lastColumn)
        return;

    struct Layer
    {
        std::vector<Run> runs;
        std::vector<float> coverage;
        juce::PixelARGB source;
        bool opaque = false;
    };
    std::vector<Layer> layers ((size_t) numStrokes);

    for (int i = 0; i < numStrokes; ++i)
    {
        auto& layer = layers[(size_t) i];
        layer.coverage.assign ((size_t) clip.getHeight(), 0.0f);
        layer.source = strokes[i].colour.getPixelARGB();
        layer.opaque = strokes[i].colour.isOpaque();

        if (strokes[i].width > 0.0f)
            findRuns (layer.runs, points, numPoints, strokes[i].width * 0.5f, firstColumn, lastColumn);
    }

    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        auto top = clip.getBottom(), bottom = clip.getY() - 1; // the rows touched in this column
        const auto firstSample = (size_t) ((column - firstColumn) * samplesPerColumn);

        for (auto& layer : layers)
            if (! layer.runs.empty())
                addColumnCoverage (layer.runs.data() + firstSample, layer.coverage.data(), clip, top, bottom);

        // Each pixel is read and written once, with every stroke blended over it in order. An
        // opaque stroke covering a pixel wholly replaces what is under it, so the strokes before it
        // are not blended there.
        for (int y = top; y <= bottom; ++y)
        {
            const auto cell = (size_t) (y - clip.getY());
            std::array<juce::uint32, maxStrokes> levels {};
            auto firstVisible = 0;

            for (int i = 0; i < numStrokes; ++i)
            {
                auto& layer = layers[(size_t) i];
                levels[(size_t) i] = takeLevel (layer.coverage[cell]);

                if (layer.opaque && levels[(size_t) i] >= 255)
                    firstVisible = i;
            }

            auto& pixel = *reinterpret_cast<Pixel*> (pixels.getPixelPointer (column, y));

            for (int i = firstVisible; i < numStrokes; ++i)
                blendLevel (pixel, layers[(size_t) i].source, levels[(size_t) i]);
        }
    }
}
} // namespace

void blendTraces (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, const Stroke* strokes,
                  int numStrokes, juce::Rectangle<int> clip)
{
    if (pixels.pixelFormat == juce::Image::RGB)
        blendTracesInto<juce::PixelRGB> (pixels, points, numPoints, strokes, numStrokes, clip);
    else if (pixels.pixelFormat == juce::Image::ARGB)
        blendTracesInto<juce::PixelARGB> (pixels, points, numPoints, strokes, numStrokes, clip);
    else
        jassertfalse;
}

void blendTrace (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, float width,
                 juce::Colour colour, juce::Rectangle<int> clip)
{
    const Stroke stroke { width, colour };
    blendTraces (pixels, points, numPoints, &stroke, 1, clip);
}
} // namespace quillmere::PolylineRaster
