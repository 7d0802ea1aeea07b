#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmere
{
// The displays are opaque, so that their frequent repaints never repaint the panel beneath them.
// Their rounded, anti-aliased rims still let the panel show through, so each display keeps a copy
// of the parent's own painting under its bounds, made at the physical resolution of the first
// paint and made again when the bounds or the scale change.
class DisplayBackdrop
{
public:
    // Draws the parent's painting under the display's rim (the band of `rimWidth` units along the
    // edges); nothing when the display has no parent.
    void drawRim (juce::Graphics& g, juce::Component& display, int rimWidth = 2);
    void invalidate() noexcept { image = {}; }

    // Nothing that changes is drawn within `contentInset` units of a display's edge. Repainting
    // only the area inside keeps the dirty region within whole pixels of the opaque display at
    // any window scale from 0.5, so the panel beneath is never asked to paint.
    static constexpr int contentInset = 2;
    static void repaintContent (juce::Component& display);

private:
    juce::Image image;
    juce::Rectangle<int> capturedBounds;
    float capturedScale = 0.0f;
    const juce::Component* capturedParent = nullptr;

    void capture (juce::Component& display, float scale);
};
} // namespace quillmere
