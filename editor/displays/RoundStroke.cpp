#include "editor/displays/RoundStroke.h"

#include <cmath>
#include <vector>

namespace quillmere
{
namespace
{
float cross (juce::Point<float> a, juce::Point<float> b) noexcept { return a.x * b.y - a.y * b.x; }
float dot (juce::Point<float> a, juce::Point<float> b) noexcept { return a.x * b.x + a.y * b.y; }

// Adds the arc around `centre` that turns the offset `from` by `angle` (radians, signed), in
// pieces of at most `step`; the end point is added too.
void addArc (juce::Path& path, juce::Point<float> centre, juce::Point<float> from, float angle, float step)
{
    const auto pieces = juce::jmax (1, (int) std::ceil (std::abs (angle) / step));
    const auto c = std::cos (angle / (float) pieces);
    const auto s = std::sin (angle / (float) pieces);
    auto offset = from;

    for (int i = 0; i < pieces; ++i)
    {
        offset = { offset.x * c - offset.y * s, offset.x * s + offset.y * c };
        path.lineTo (centre + offset);
    }
}
} // namespace

juce::Path strokeRoundPolyline (const juce::Point<float>* input, int numPoints, float width, float pixelsPerUnit)
{
    juce::Path path;
    const auto radius = width * 0.5f;

    // Repeated points make no segment.
    std::vector<juce::Point<float>> points;
    points.reserve ((size_t) juce::jmax (numPoints, 0));

    for (int i = 0; i < numPoints; ++i)
        if (points.empty() || points.back().getDistanceSquaredFrom (input[i]) > 1.0e-12f)
            points.push_back (input[i]);

    if (points.empty() || radius <= 0.0f)
        return path;

    const auto radiusPixels = juce::jmax (radius * pixelsPerUnit, 0.001f);
    const auto tolerance = juce::jmin (0.05f / radiusPixels, 1.0f);
    const auto step = juce::jmax (2.0f * std::acos (1.0f - tolerance), 0.1f);

    if (points.size() == 1)
    {
        path.addEllipse (points[0].x - radius, points[0].y - radius, width, width);
        return path;
    }

    // Offsets of each segment's left edge: its direction turned by a quarter, times the radius.
    const auto segments = points.size() - 1;
    std::vector<juce::Point<float>> normals (segments);

    for (size_t i = 0; i < segments; ++i)
    {
        const auto d = points[i + 1] - points[i];
        const auto length = std::sqrt (dot (d, d));
        normals[i] = juce::Point<float> (-d.y, d.x) * (radius / length);
    }

    const auto pi = juce::MathConstants<float>::pi;

    // Out along the left edges: an arc round the outside of each joint, a straight cut inside it
    // (the inner corner lies within both segments' bodies, which non-zero winding fills anyway).
    path.startNewSubPath (points[0] + normals[0]);

    for (size_t j = 1; j < segments; ++j)
    {
        path.lineTo (points[j] + normals[j - 1]);
        const auto turn = std::atan2 (cross (normals[j - 1], normals[j]), dot (normals[j - 1], normals[j]));

        if (turn < 0.0f)
            addArc (path, points[j], normals[j - 1], turn, step);
        else
            path.lineTo (points[j] + normals[j]);
    }

    path.lineTo (points.back() + normals.back());
    addArc (path, points.back(), normals.back(), -pi, step);

    // Back along the right edges.
    for (size_t j = segments - 1; j >= 1; --j)
    {
        path.lineTo (points[j] - normals[j]);
        const auto turn = std::atan2 (cross (-normals[j], -normals[j - 1]), dot (normals[j], normals[j - 1]));

        if (turn < 0.0f)
            addArc (path, points[j], -normals[j], turn, step);
        else
            path.lineTo (points[j] - normals[j - 1]);
    }

    path.lineTo (points[0] - normals[0]);
    addArc (path, points[0], -normals[0], -pi, step);
    path.closeSubPath();
    path.setUsingNonZeroWinding (true);
    return path;
}
} // namespace quillmere
