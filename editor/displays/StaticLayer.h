#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillmere
{
// The unchanging part of a display's picture (the panel showing through its rounded rim, the
// screen, the grid, the scale), painted once into an image at the physical resolution and sub-pixel
// offset of the window and copied pixel for pixel at each repaint. The displays are opaque, so that
// their frequent repaints never repaint the panel beneath them; the copy of the parent's painting
// is what lets the panel show through the rim.
class StaticLayer
{
public:
    // What lies under the layer's own painting: the parent's painting (an opaque background) or
    // nothing (a transparent layer drawn over what changes every frame, such as the EQ's curve
    // and points over its spectrum).
    enum class Base { parent, transparent };

    explicit StaticLayer (Base baseToUse = Base::parent) noexcept : base (baseToUse) {}

    // Draws the layer, painting it again first when the display's size, position, scale or `key`
    // (a state the static painting depends on) changed since it was made.
    void draw (juce::Graphics& g, juce::Component& display, int key,
               const std::function<void (juce::Graphics&)>& paintStatic);

    // The same in two steps, for a display that draws its changing picture into a copy of the
    // layer's pixels: `prepare` paints the layer if needed and returns it (invalid for an empty
    // display; RGB over the parent's painting, ARGB when transparent); `drawPixels` draws that
    // image, or one of its size, where the layer goes.
    const juce::Image& prepare (juce::Graphics& g, juce::Component& display, int key,
                                const std::function<void (juce::Graphics&)>& paintStatic);
    // `position`: where the image's top left lies in the layer's pixels.
    void drawPixels (juce::Graphics& g, const juce::Image& pixels, juce::Point<int> position = {}) const;
    // Copies the prepared layer's pixels into `frame` (made again when its size or format differs),
    // for a display to draw its changing picture into.
    void copyInto (juce::Image& frame) const;
    // The transform from the display's units to the layer's pixels.
    juce::AffineTransform toPixelsTransform() const noexcept { return juce::AffineTransform::scale (madeScale).translated (madeOffset); }
    // Where a point of the display lands in the layer's pixels.
    juce::Point<float> toPixels (juce::Point<float> point) const noexcept { return point * madeScale + madeOffset; }
    float getScale() const noexcept { return madeScale; }
    void invalidate() noexcept { image = {}; }

    // Nothing that changes is drawn within `contentInset` units of a display's edge. Repainting
    // only the area inside keeps the dirty region within whole pixels of the opaque display at
    // any window scale from 0.5, so the panel beneath is never asked to paint.
    static constexpr int contentInset = 2;
    static void repaintContent (juce::Component& display);

private:
    Base base;
    juce::Image image;
    juce::Rectangle<int> usedArea; // the pixels of a transparent layer that hold any painting
    juce::Rectangle<int> madeBounds;
    juce::Point<float> madeOffset;
    float madeScale = 0.0f;
    int madeKey = 0;
    const juce::Component* madeParent = nullptr;
};
} // namespace quillmere
