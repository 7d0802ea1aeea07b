#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillmere
{
// The outline of a polyline stroked with round joints and round ends, as the framework's curved
// stroke draws it, with its arcs cut into as few straight pieces as keep them within 0.05 of a
// device pixel. The framework steps every arc by 0.1 radian whatever its size, which makes a
// jagged trace of small width costly to fill thirty times a second; this outline covers the same
// area. `pixelsPerUnit` is the drawing's physical scale. Fill the result with non-zero winding.
juce::Path strokeRoundPolyline (const juce::Point<float>* points, int numPoints, float width, float pixelsPerUnit);
} // namespace quillmere
