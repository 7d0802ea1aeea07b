#include "editor/paint/PaintHelpers.h"

#include <EditorBinaryData.h>

namespace quillmere
{
void drawWaveformIcon (juce::Graphics&, juce::Rectangle<float>, int, juce::Colour) {}
void drawFilterIcon (juce::Graphics&, juce::Rectangle<float>, int, juce::Colour) {}
int waveformIconIndex (const juce::String&) { return -1; }
int filterIconIndex (const juce::String&) { return -1; }
void drawScrew (juce::Graphics&, juce::Point<float>) {}
void drawWoodGrain (juce::Graphics&, juce::Rectangle<float>, float) {}
void drawSectionPanel (juce::Graphics&, juce::Rectangle<float>) {}
void drawRaisedPanel (juce::Graphics&, juce::Rectangle<float>) {}
juce::Image makeTintedLogo (const juce::Image& source) { return source; }
void drawLogoText (juce::Graphics&, const juce::Image&) {}
juce::Path makeWideGlyphPath (const juce::Font&, juce::juce_wchar) { return {}; }
float unblendFromWhite (float value, float) { return value; }
float logoGapFactor (const juce::String&, int) { return 1.0f; }

juce::Image loadMakerLogo()
{
    return juce::ImageFileFormat::loadFrom (EditorBinaryData::MakerLogo_png, static_cast<size_t> (EditorBinaryData::MakerLogo_pngSize));
}
} // namespace quillmere
