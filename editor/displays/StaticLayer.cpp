#include "editor/displays/StaticLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillmere
{
namespace
{
// Where the display's origin falls between device pixels, found from its position in the
// top-level component: the window paints the top level at whole-pixel offsets. A guess that misses
// (a snapshot of the display alone) only costs a filtered copy instead of a plain one.
juce::Point<float> subPixelOffset (const juce::Component& display, float physicalScale)
{
    const auto* top = display.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&display, juce::Point<float>());
    const auto unit = top->getLocalPoint (&display, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (origin);
    const auto topScale = unit > 0.0f ? physicalScale / unit : physicalScale;
    const auto device = origin * topScale;
    return { device.x - std::floor (device.x), device.y - std::floor (device.y) };
}
} // namespace

void StaticLayer::repaintContent (juce::Component& display)
{
    display.repaint (display.getLocalBounds().reduced (contentInset));
}

void StaticLayer::draw (juce::Graphics& g, juce::Component& display, int key,
                        const std::function<void (juce::Graphics&)>& paintStatic)
{
    if (! prepare (g, display, key, paintStatic).isValid())
        return;

    if (base == Base::parent)
    {
        drawPixels (g, image);
    }
    else if (! usedArea.isEmpty())
    {
        // Only the part that holds any painting: blending the transparent rest would change nothing.
        drawPixels (g, image.getClippedImage (usedArea), usedArea.getPosition());
    }
}

namespace
{
// The smallest rectangle holding every pixel that is not fully transparent.
juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    auto left = pixels.width, right = -1, top = pixels.height, bottom = -1;

    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x)
        {
            if (line[x].getAlpha() == 0)
                continue;

            left = std::min (left, x);
            right = std::max (right, x);
            top = std::min (top, y);
            bottom = std::max (bottom, y);
        }
    }

    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}
} // namespace

const juce::Image& StaticLayer::prepare (juce::Graphics& g, juce::Component& display, int key,
                                         const std::function<void (juce::Graphics&)>& paintStatic)
{
    const auto width = display.getWidth();
    const auto height = display.getHeight();

    if (width <= 0 || height <= 0)
    {
        invalidate();
        return image;
    }

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto offset = subPixelOffset (display, scale);
    auto* parent = display.getParentComponent();

    if (! image.isValid() || scale != madeScale || offset != madeOffset || key != madeKey
        || display.getBounds() != madeBounds || parent != madeParent)
    {
        // Over the parent's painting the layer is opaque: without an alpha channel it is copied
        // to the window more cheaply.
        image = juce::Image (base == Base::parent ? juce::Image::RGB : juce::Image::ARGB,
                             (int) std::ceil ((float) width * scale + offset.x) + 1,
                             (int) std::ceil ((float) height * scale + offset.y) + 1, true);
        madeScale = scale;
        madeOffset = offset;
        madeKey = key;
        madeBounds = display.getBounds();
        madeParent = parent;

        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::scale (scale).translated (offset));
        layer.reduceClipRegion (display.getLocalBounds());

        if (parent != nullptr && base == Base::parent)
        {
            // Only the parent's own painting: the display and its siblings are not drawn into it.
            juce::Graphics::ScopedSaveState state (layer);
            layer.setOrigin (-display.getPosition());
            parent->paint (layer);
        }

        paintStatic (layer);
        usedArea = base == Base::parent ? image.getBounds() : paintedArea (image);
    }

    return image;
}

void StaticLayer::copyInto (juce::Image& frame) const
{
    if (frame.getBounds() != image.getBounds() || frame.getFormat() != image.getFormat())
        frame = juce::Image (image.getFormat(), image.getWidth(), image.getHeight(), false);

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < pixels.height; ++y)
        std::memcpy (pixels.getLinePointer (y), source.getLinePointer (y), (size_t) (pixels.width * pixels.pixelStride));
}

void StaticLayer::drawPixels (juce::Graphics& g, const juce::Image& pixels, juce::Point<int> position) const
{
    // The copy lands on whole device pixels. The small bias keeps the framework's test for a plain
    // copy on the safe side of its rounding.
    constexpr float bias = 0.02f;
    g.drawImageTransformed (pixels, juce::AffineTransform::translation ((float) position.x + bias - madeOffset.x,
                                                                        (float) position.y + bias - madeOffset.y)
                                        .scaled (1.0f / madeScale));
}
} // namespace quillmere
