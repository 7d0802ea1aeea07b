/*
 * Keeps a picture of what the parent paints behind a display and draws it along the display's
 * edges. drawRim works from the cached image and calls capture first when the image is missing or
 * its scale, bounds or parent no longer match. capture renders the parent at physical resolution
 * and records those keys.
 */
#include "editor/displays/DisplayBackdrop.h"

#include <cmath>

namespace quillmere
{
void DisplayBackdrop::drawRim (juce::Graphics& g, juce::Component& display, int rimWidth)
{
    auto* parent = display.getParentComponent();

    if (parent == nullptr || display.getWidth() <= 0 || display.getHeight() <= 0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The scales are compared exactly, as the image fits just the one pixel density it was made
    // for.
    if (! image.isValid() || scale != capturedScale || display.getBounds() != capturedBounds || parent != capturedParent)
        capture (display, scale);

    if (! image.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.excludeClipRegion (display.getLocalBounds().reduced (rimWidth));
    g.drawImage (image, display.getLocalBounds().toFloat());
}

void DisplayBackdrop::repaintContent (juce::Component& display)
{
    display.repaint (display.getLocalBounds().reduced (contentInset));
}

void DisplayBackdrop::capture (juce::Component& display, float scale)
{
    auto* parent = display.getParentComponent();
    const auto bounds = display.getBounds();
    const auto width = juce::jmax (1, (int) std::ceil ((float) bounds.getWidth() * scale));
    const auto height = juce::jmax (1, (int) std::ceil ((float) bounds.getHeight() * scale));

    image = juce::Image (juce::Image::ARGB, width, height, true);
    capturedScale = scale;
    capturedBounds = bounds;
    capturedParent = parent;

    // Only the parent's own painting: the display and its siblings are not drawn into it.
    juce::Graphics g (image);
    // The ratios use the rounded-up size: 101 units at scale 1.5 give 152 pixels and a factor of
    // 152/101, so the painting reaches the last pixel.
    g.addTransform (juce::AffineTransform::scale ((float) width / (float) bounds.getWidth(),
                                                  (float) height / (float) bounds.getHeight()));
    g.setOrigin (-bounds.getPosition());
    g.reduceClipRegion (bounds);
    parent->paint (g);
}
} // namespace quillmere
