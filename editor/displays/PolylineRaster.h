#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillmere
{
// Blends a trace (a polyline whose x never decreases, as a scope's) stroked with round joints
// and round ends straight into an image's pixels, covering what the framework's curved stroke
// covers. Building an edge table for a jagged trace of many short segments, sorting its edges and
// filling it costs several times more, thirty times a second.
//
// Within any column the stroke covers one run of pixels (the trace is a function of x, so the
// round pen's positions reaching the column form one connected piece): the run's ends are found
// at a few points across each pixel column, and each pixel takes the share of it they cover.
namespace PolylineRaster
{
// `points` and `width` are in the pixels of the image (RGB or ARGB); only pixels inside `clip` are
// touched.
void blendTrace (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, float width,
                 juce::Colour colour, juce::Rectangle<int> clip);

struct Stroke
{
    float width;
    juce::Colour colour;
};

// Up to four strokes of one trace, each over the ones before it, as one blendTrace after another
// would draw them, in one pass over the pixels.
void blendTraces (juce::Image::BitmapData& pixels, const juce::Point<float>* points, int numPoints, const Stroke* strokes,
                  int numStrokes, juce::Rectangle<int> clip);
} // namespace PolylineRaster
} // namespace quillmere
